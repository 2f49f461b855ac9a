#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/ButtonSkin.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzSpriteGroup.h"
#include "engine/sprites/text/VzTextAlign.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::addons::ui {

namespace {

constexpr const char* TAB_BACK = "vudizi/vudizi-ui/img/tab_back.png";
constexpr const char* TAB = "vudizi/vudizi-ui/img/tab.png";
constexpr const char* TAB_SLICE = "6,6,11,11";

// The slot a "graphic" child's id skins (its toggled slot is 3 further on); -1 for "all", -2
// for an id that names no look.
int32_t lookSlot(const std::string& id) {
    if (id.empty() || id == "up" || id == "normal" || id == "inactive") return 0;
    if (id == "over" || id == "hover" || id == "highlight" || id == "hilight" || id == "active") return 1;
    if (id == "down" || id == "pressed" || id == "pushed") return 2;
    if (id == "all") return -1;
    return -2;
}

struct ButtonElement {
    int32_t width = 0;
    int32_t height = 0;
    double resizeRatio = -1;
    bool toggle = false;
    std::string eventName;
};

template <class T>
void skinButton(VzUI& ui, VzUITypedButton<T>& button, const pugi::xml_node& node, const ButtonElement& e) {
    using AssetList = typename VzUITypedButton<T>::AssetList;
    using SliceList = typename VzUITypedButton<T>::SliceList;
    const pugi::xml_node first = node.child("graphic");
    if (!first) {
        if (e.eventName == "tab_menu") {
            const std::vector<int32_t> slice =
                VzUI9SliceSprite::getRectIntsFromString(TAB_SLICE).value_or(std::vector<int32_t>{});
            button.loadGraphicSlice9(
                AssetList(std::vector<std::string>{TAB_BACK, TAB_BACK, TAB_BACK, TAB, TAB, TAB}), e.width,
                e.height, SliceList(std::vector<std::vector<int32_t>>(6, slice)), 0, e.resizeRatio, e.toggle);
        } else {
            button.loadGraphicSlice9(std::nullopt, e.width < 1 ? ButtonSkin::DEFAULT_WIDTH : e.width,
                                     e.height < 1 ? ButtonSkin::DEFAULT_HEIGHT : e.height, std::nullopt, 0,
                                     e.resizeRatio, e.toggle);
        }
        return;
    }
    if (U::xml_bool(first, "blank")) {
        button.loadGraphicSlice9(AssetList(std::vector<std::string>{"", "", ""}), e.width, e.height,
                                 std::nullopt, 0, e.resizeRatio);
        return;
    }

    int32_t sourceWidth = U::xml_i(first, "src_w");
    int32_t sourceHeight = U::xml_i(first, "src_h");
    int32_t tile = VzUI::_loadTileRule(first);
    const std::optional<std::vector<int32_t>> frames = U::xml_iArray(first, "frames");

    const std::size_t looks = e.toggle ? 6 : 3;
    std::vector<std::string> assets(looks);
    std::vector<std::vector<int32_t>> slices(looks);
    for (const pugi::xml_node& graphic : node.children("graphic")) {
        if (graphic.attribute("tile")) tile = VzUI::_loadTileRule(graphic);
        const std::string image = U::xml_str(graphic, "image");
        const int32_t slot = lookSlot(U::xml_name(graphic));
        if (slot >= 0) {
            const std::size_t index =
                static_cast<std::size_t>(slot) + (e.toggle && U::xml_bool(graphic, "toggle") ? 3 : 0);
            // A stacked image before it left a single entry; the lists grow to hold this look.
            if (index >= assets.size()) {
                assets.resize(index + 1);
                slices.resize(index + 1);
            }
            if (!image.empty()) assets[index] = ui.loadScaledSrc(graphic, "image", "scale_src");
            std::optional<std::vector<int32_t>> slice =
                VzUI9SliceSprite::getRectIntsFromString(U::xml_str(graphic, "slice9"));
            slices[index] = ui.load9SliceSprite_scaleSub(slice, graphic, assets[index], "image")
                                .value_or(std::vector<int32_t>{});
        } else if (slot == -1) {
            int32_t states = e.toggle ? 6 : 3;
            if (sourceHeight != 0) {
                const Ref<platform::BitmapData> named = U::getBmp(U::gfx(image));
                const int32_t imageHeight = named ? named->height() : 0;
                // A frame taller than the image (or of no height the image can hold) still
                // leaves the one frame the image is, never a division by no frames.
                states = std::max(1, num::truncInt(static_cast<double>(imageHeight) / sourceHeight));
            }
            if (!image.empty()) {
                const std::string asset = ui.loadScaledSrc(graphic, "image", "scale_src", 1, states);
                std::optional<std::vector<int32_t>> slice =
                    VzUI9SliceSprite::getRectIntsFromString(U::xml_str(graphic, "slice9"));
                assets = {asset};
                slices = {ui.load9SliceSprite_scaleSub(slice, graphic, asset, "image")
                              .value_or(std::vector<int32_t>{})};
                if (const Ref<platform::BitmapData> used = U::getBmp(asset)) {
                    sourceWidth = used->width();
                    sourceHeight = num::truncInt(static_cast<double>(used->height()) / states);
                }
            }
        }
        if (!assets[0].empty() && assets.size() >= 3) {
            auto fill = [&](std::size_t to, std::size_t from) {
                if (!assets[to].empty()) return;
                assets[to] = assets[from];
                if (slices[to].empty()) slices[to] = slices[from];
            };
            fill(1, 0);
            fill(2, 1);
            if (assets.size() >= 6) {
                fill(3, 0);
                fill(4, 1);
                fill(5, 2);
            }
        }
    }
    button.loadGraphicSlice9(AssetList(assets), e.width, e.height, SliceList(slices), tile, e.resizeRatio,
                             e.toggle, sourceWidth, sourceHeight, frames);
}

// Lowers the drawing offset, which moves the label the other way: right and down.
void shiftLabel(VzSprite* label, int32_t dx, int32_t dy) {
    if (!label || !label->offset) return;
    label->offset->x -= dx;
    label->offset->y -= dy;
}

} // namespace

Ref<VzSprite> VzUI::_loadButton(const pugi::xml_node& node, bool setCallback, bool isToggle,
                                const std::string& eventName) {
    const util::VzColor color = _loadColor(node);
    ButtonElement e;
    e.resizeRatio = U::xml_f(node, "resize_ratio", -1);
    e.toggle = isToggle;
    e.eventName = eventName;
    const Ref<math::VzPoint> resizePoint = _loadCompass(node, "resize_point");
    const bool resizeLabel = U::xml_bool(node, "resize_label");

    Ref<VzSprite> normalSprite;
    Ref<VzSprite> toggleSprite;
    for (const pugi::xml_node& sprite : node.children("sprite")) {
        if (isToggle && U::xml_bool(sprite, "toggle"))
            toggleSprite = _loadThing("sprite", sprite);
        else
            normalSprite = _loadThing("sprite", sprite);
    }
    const std::string label = _loadString(node, "label");
    e.width = num::truncInt(_loadWidth(node, 0, "width"));
    e.height = num::truncInt(_loadHeight(node, 0, "height"));
    const std::shared_ptr<DynamicArray> params = node.child("param") ? getParams(node) : nullptr;
    const bool hasGraphic = static_cast<bool>(node.child("graphic"));

    Ref<VzUIButton> textButton;
    Ref<VzUISpriteButton> spriteButton;
    Ref<group::VzSpriteGroup> labelGroup;
    if (!normalSprite) {
        textButton = make<VzUIButton>(0, 0, label, nullptr, !hasGraphic, false, color);
        // The layout drops the generated skins itself when it is cleaned up.
        textButton->_autoCleanup = false;
    } else if (!label.empty()) {
        const Ref<VzUIText> text = make<VzUIText>(0, 0, 80, label, 8);
        text->setFormat(std::nullopt, 8, util::argb(0x333333u), text::VzTextAlign::CENTER);
        labelGroup = make<group::VzSpriteGroup>(0, 0);
        labelGroup->add(normalSprite);
        labelGroup->add(text);
        spriteButton = make<VzUISpriteButton>(0, 0, labelGroup);
    } else {
        spriteButton = make<VzUISpriteButton>(0, 0, normalSprite);
    }

    auto setUp = [&](auto& button) {
        button.resize_ratio = e.resizeRatio;
        button.resize_point = resizePoint;
        button.autoResizeLabel = resizeLabel;
        if (setCallback) button.params = params;
        skinButton(*this, button, node, e);
    };
    if (textButton)
        setUp(*textButton);
    else
        setUp(*spriteButton);

    const bool hasText = static_cast<bool>(node.child("text"));
    if (textButton) {
        if (hasText) {
            (void)formatButtonText(node, textButton);
        } else if (eventName == "tab_menu") {
            const util::VzColor white = util::argb(0xFFFFFFu);
            textButton->up_color = textButton->down_color = textButton->over_color = white;
            textButton->up_toggle_color = textButton->down_toggle_color = textButton->over_toggle_color =
                white;
        } else {
            textButton->autoCenterLabel();
        }
    } else {
        spriteButton->autoCenterLabel();
        if (!label.empty() && hasText) (void)formatButtonText(node, spriteButton);
    }

    auto shift = [&](const char* primary, const char* fallback, bool horizontal) {
        const char* attribute = node.attribute(primary) ? primary : fallback;
        const double value = horizontal ? _loadWidth(node, 0, attribute) : _loadHeight(node, 0, attribute);
        return num::truncInt(value);
    };
    const int32_t dx = shift("text_x", "label_x", true);
    const int32_t dy = shift("text_y", "label_y", false);
    if (textButton) {
        shiftLabel(textButton->label.get(), dx, dy);
    } else if (labelGroup) {
        for (const Ref<VzSprite>& member : labelGroup->get_members())
            if (dynamic_cast<VzUIText*>(member.get())) {
                shiftLabel(member.get(), dx, dy);
                break;
            }
    } else {
        shiftLabel(spriteButton->label.get(), dx, dy);
        shiftLabel(toggleSprite.get(), dx, dy);
    }

    if (spriteButton && toggleSprite) spriteButton->set_toggle_label(toggleSprite);

    auto cleanup = [this](const auto& button) {
        if (!button._assetsToCleanup) return;
        for (const std::string& key : *button._assetsToCleanup) addToCleanup(key);
    };
    if (textButton) {
        cleanup(*textButton);
        return textButton;
    }
    cleanup(*spriteButton);
    return spriteButton;
}

} // namespace vudizi::addons::ui
