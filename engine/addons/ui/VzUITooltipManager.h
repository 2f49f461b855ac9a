#pragma once

#include "engine/addons/ui/Anchor.h"
#include "engine/addons/ui/TooltipData.h"
#include "engine/addons/ui/TooltipFixedPosition.h"
#include "engine/addons/ui/TooltipStyle.h"
#include "engine/addons/ui/VzUITooltip.h"
#include "engine/addons/ui/VzUITooltipEntry.h"
#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzBasic.h"
#include "kit/Ref.h"

#include <cstdint>
#include <vector>

namespace vudizi {
class VzObject;
class VzSprite;
class VzState;
class VzSubState;
namespace math {
class VzPoint;
}
} // namespace vudizi

namespace vudizi::addons::ui {

class VzUIState;

// The tooltips of one screen: it is made before the screen's layout loads, set up once the
// layout is there, updated every frame and destroyed with its screen. One shared tooltip widget
// shows beside whichever registered thing the pointer has rested on for longer than the delay.
// Every screen has one, and most never show a tooltip: the widget is made the first time one
// shows, and a manager without entries does nothing at all in its screen's frames.
class VzUITooltipManager : public RefCounted, public util::IVzDestroyable {
public:
    bool autoFlipAnchor = true;
    Ref<Anchor> defaultAnchor;
    Ref<TooltipFixedPosition> fixedPosition;
    Ref<TooltipStyle> defaultStyle;
    bool showOnClick = false;
    double delay = 0.1;
    bool showTooltipArrow = false;
    VzCameraListRef cameras;
    bool _init = false;
    std::vector<Ref<VzUITooltipEntry>> list;
    // Null until a tooltip first shows.
    Ref<VzUITooltip> tooltip;
    // The entry whose tooltip shows; -1 for none.
    int32_t current = -1;
    Ref<math::VzPoint> lastPosition;
    // The owner; not owned, it owns this manager.
    VzUIState* state = nullptr;
    VzSubState* subState = nullptr;

    VzUITooltipManager();
    ~VzUITooltipManager() override;
    // The sub-state is kept only when no state is given.
    void construct(VzUIState* state = nullptr, VzSubState* subState = nullptr);

    // Takes the default style from the owner's layout ("default:tooltip").
    void init();
    void destroy() override;
    void clear();
    void hideCurrent();
    [[nodiscard]] bool isVisible() const noexcept { return current >= 0; }
    [[nodiscard]] bool doesCurrentTooltipBelongTo(VzSprite* thing, bool recursive = true) const;
    void stickyTooltipFor(VzObject* thing, bool sticky = true);
    void showTooltipFor(VzObject* thing, bool show = true);
    bool enableTooltipFor(VzObject* thing, bool enabled);
    // A button is registered itself; any other object gets a blank hit button of its size that
    // joins the owner and follows the object. Registering a thing again replaces its data.
    void add(const Ref<VzObject>& thing, const Ref<TooltipData>& data);
    void remove(VzObject* thing);
    void update(double elapsed);

    void hide(int32_t index);
    [[nodiscard]] int32_t findThing(const VzObject* thing) const;
    [[nodiscard]] int32_t findBtn(const interfaces::IVzUIButton* button) const;
    [[nodiscard]] int32_t findObj(const VzObject* object) const;
    const Ref<TooltipFixedPosition>& set_fixedPosition(const Ref<TooltipFixedPosition>& value);
    bool set_showTooltipArrow(bool value);
    const VzCameraListRef& set_cameras(const VzCameraListRef& value);
    void show(int32_t index);
    bool checkAutoFlip(VzUITooltip& tooltip, const Ref<Anchor>& anchor = nullptr);

private:
    void makeTooltip();
    [[nodiscard]] VzState* owner() const;
    void ownerAdd(const Ref<VzBasic>& member) const;
    void ownerRemove(const Ref<VzBasic>& member) const;

    // The layout's default style, once init has found one: the style the widget starts with.
    Ref<TooltipStyle> _layoutStyle;
};

} // namespace vudizi::addons::ui
