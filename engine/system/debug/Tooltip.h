#pragma once

#include "engine/system/debug/TooltipOverlay.h"
#include "kit/Ref.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

#include <string_view>
#include <vector>

namespace vudizi::system::debug {

// Makes the debugger's tooltips, keeps them in one container and finds them by owner.
class Tooltip {
public:
    Tooltip() = delete;

    // Must run before the first add.
    static void init(const Ref<platform::Sprite>& container);
    static Ref<TooltipOverlay> add(const Ref<platform::DisplayObject>& element, std::string_view text);
    // Destroys the first tooltip of the element; false when it has none.
    static bool remove(const platform::DisplayObject* element);
    // Forgets the container and every tooltip, as at start-up.
    static void reset();

    [[nodiscard]] static const std::vector<Ref<TooltipOverlay>>& get_tooltips() { return _tooltips; }
    [[nodiscard]] static const Ref<platform::Sprite>& get_container() { return _container; }

private:
    static std::vector<Ref<TooltipOverlay>> _tooltips;
    static Ref<platform::Sprite> _container;
};

} // namespace vudizi::system::debug
