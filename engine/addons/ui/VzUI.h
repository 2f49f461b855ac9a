#pragma once

#include "engine/addons/ui/XmlAccess.h"
#include "engine/addons/ui/interfaces/IEventGetter.h"
#include "engine/core/VzSpriteGroup.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vudizi::addons::ui {

namespace interfaces {
class IFireTongue;
class IVzUIState;
} // namespace interfaces

// A group of widgets built from an XML layout, which forwards its widgets' events to its owner.
// This is the layout group as the screens use it; the widget loaders fill it from layout nodes.
class VzUI : public group::VzSpriteGroup, public interfaces::IEventGetter {
public:
    using TextFallback =
        std::function<std::string(const std::string& flag, const std::string& context, bool safe)>;
    using Variables = std::map<std::string, std::string>;

    std::string liveFilePath;
    TextFallback getTextFallback;

    VzUI();
    ~VzUI() override;
    // The owner and the parent layout are not owned: they outlive the layout.
    void construct(const XmlAccess& data = {}, interfaces::IEventGetter* ptr = nullptr,
                   VzUI* superIndex = nullptr, const Ref<interfaces::IFireTongue>& tongue = nullptr,
                   const std::string& liveFilePath = "", const Variables* uiVars = nullptr);

    // Builds the widgets of a layout (none without data) and then tells the owner "finish_load".
    void load(const XmlAccess& data);
    // Drops from the bitmap cache every key registered for clean-up.
    void cleanup();
    void addToCleanup(const std::string& key);
    void setVariable(const std::string& key, const std::string& value);
    [[nodiscard]] std::optional<std::string> getVariable(const std::string& key) const;

    [[nodiscard]] const Ref<VzSprite>& get_focus() const noexcept { return _focus; }
    const Ref<VzSprite>& set_focus(const Ref<VzSprite>& widget);
    [[nodiscard]] const Ref<interfaces::IFireTongue>& get_tongue() const noexcept { return _ptr_tongue; }
    [[nodiscard]] const XmlAccess& data() const noexcept { return _data; }

    void getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                  const Dynamic& params) override;
    [[nodiscard]] Dynamic getRequest(const std::string& name, const Dynamic& sender, const Dynamic& data,
                                     const Dynamic& params) override;
    void destroy() override;

    // The current state followed down its open sub-states, when that leaf is a UI state.
    [[nodiscard]] static interfaces::IVzUIState* getLeafUIState();
    // Hands a widget's event to the leaf UI state; nothing happens without one.
    static void event(const std::string& name, const Dynamic& sender, const Dynamic& data,
                      const Dynamic& params = nullptr);
    // The leaf UI state's answer; null without one.
    [[nodiscard]] static Dynamic request(const std::string& name, const Dynamic& sender, const Dynamic& data,
                                         const Dynamic& params = nullptr);
    static void forceFocus(bool on, const Ref<VzSprite>& widget);
    // The leaf UI state's localisation provider; null without one.
    [[nodiscard]] static Ref<interfaces::IFireTongue> __getTongue();
    // The font file of a face and style (U::font), the face first swapped by the leaf UI state's
    // provider when there is one.
    [[nodiscard]] static std::string font(const std::string& face, std::string_view style = "",
                                          std::string_view extension = ".ttf");
    // The provider's size for the font, else the size given.
    [[nodiscard]] static int32_t fontSize(const std::string& font, int32_t size);
    // "assets/fonts/" (unless there already) + the face the provider gives + the style letter:
    // "b" for "b" or "bold"; "z" for "z", "bi", "ib", "boldi", "ibold", "bold-italic",
    // "italic-bold", "bolditalic", "italicbold"; "i" for "i" or "italic"; none otherwise (any case).
    [[nodiscard]] static std::string fontStr(const std::string& face, std::string_view style = "");

private:
    Ref<VzSprite> _focus;
    Ref<interfaces::IFireTongue> _ptr_tongue;
    XmlAccess _data;
    std::optional<Variables> _variable_index;
    interfaces::IEventGetter* _ptr = nullptr;
    VzUI* _superIndexUI = nullptr;
    std::optional<std::vector<std::string>> _assetsToCleanUp;
};

} // namespace vudizi::addons::ui
