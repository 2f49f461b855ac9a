#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/ButtonSkin.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/interfaces/IVzUIButton.h"
#include "engine/core/VzPoint.h"
#include "engine/sprites/VzSpriteGroup.h"
#include "engine/sprites/text/VzTextAlign.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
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

void loadDefaultSkin(interfaces::IVzUIButton& button, const ButtonElement& e) {
    using AssetList = interfaces::IVzUIButton::AssetList;
    using SliceList = interfaces::IVzUIButton::SliceList;
    if (e.eventName == "tab_menu") {
        const std::vector<int32_t> slice =
            VzUI9SliceSprite::getRectIntsFromString(TAB_SLICE).value_or(std::vector<int32_t>{});
        button.loadGraphicSlice9(
            AssetList(std::vector<std::string>{TAB_BACK, TAB_BACK, TAB_BACK, TAB, TAB, TAB}), e.width,
            e.height, SliceList(std::vector<std::vector<int32_t>>(6, slice)), 0, e.resizeRatio, e.toggle);
        return;
    }
    button.loadGraphicSlice9(std::nullopt, e.width < 1 ? ButtonSkin::DEFAULT_WIDTH : e.width,
                             e.height < 1 ? ButtonSkin::DEFAULT_HEIGHT : e.height, std::nullopt, 0,
                             e.resizeRatio, e.toggle);
}

// The looks of a skin as its "graphic" children give them: an image and a slice per look, the
// toggled looks 3 further on, with the size of one frame of a stacked image.
struct SkinLooks {
    std::vector<std::string> assets;
    std::vector<std::vector<int32_t>> slices;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t tile = 0;
    std::optional<std::vector<int32_t>> frames;
};

void readLook(VzUI& ui, const pugi::xml_node& graphic, const std::string& image, int32_t slot, bool toggle,
              SkinLooks& looks) {
    const std::size_t index =
        static_cast<std::size_t>(slot) + (toggle && U::xml_bool(graphic, "toggle") ? 3 : 0);
    // A stacked image before it left a single entry; the lists grow to hold this look.
    if (index >= looks.assets.size()) {
        looks.assets.resize(index + 1);
        looks.slices.resize(index + 1);
    }
    if (!image.empty()) looks.assets[index] = ui.loadScaledSrc(graphic, "image", "scale_src");
    std::optional<std::vector<int32_t>> slice =
        VzUI9SliceSprite::getRectIntsFromString(U::xml_str(graphic, "slice9"));
    looks.slices[index] = ui.load9SliceSprite_scaleSub(slice, graphic, looks.assets[index], "image")
                              .value_or(std::vector<int32_t>{});
}

// One image holding every look, stacked as frames; it replaces the looks read before it.
void readStackedImage(VzUI& ui, const pugi::xml_node& graphic, const std::string& image, bool toggle,
                      SkinLooks& looks) {
    int32_t states = toggle ? 6 : 3;
    if (looks.sourceHeight != 0) {
        const Ref<platform::BitmapData> named = U::getBmp(U::gfx(image));
        const int32_t imageHeight = named ? named->height() : 0;
        // A frame taller than the image (or of no height the image can hold) still
        // leaves the one frame the image is, never a division by no frames.
        states = std::max(1, num::truncInt(static_cast<double>(imageHeight) / looks.sourceHeight));
    }
    if (image.empty()) return;
    const std::string asset = ui.loadScaledSrc(graphic, "image", "scale_src", 1, states);
    std::optional<std::vector<int32_t>> slice =
        VzUI9SliceSprite::getRectIntsFromString(U::xml_str(graphic, "slice9"));
    looks.assets = {asset};
    looks.slices = {
        ui.load9SliceSprite_scaleSub(slice, graphic, asset, "image").value_or(std::vector<int32_t>{})};
    if (const Ref<platform::BitmapData> used = U::getBmp(asset)) {
        looks.sourceWidth = used->width();
        looks.sourceHeight = num::truncInt(static_cast<double>(used->height()) / states);
    }
}

// A look without an image of its own shows the one before it (a toggled look its plain twin).
void fillMissingLooks(SkinLooks& looks) {
    std::vector<std::string>& assets = looks.assets;
    if (assets[0].empty() || assets.size() < 3) return;
    auto fill = [&](std::size_t to, std::size_t from) {
        if (!assets[to].empty()) return;
        assets[to] = assets[from];
        if (looks.slices[to].empty()) looks.slices[to] = looks.slices[from];
    };
    fill(1, 0);
    fill(2, 1);
    if (assets.size() < 6) return;
    fill(3, 0);
    fill(4, 1);
    fill(5, 2);
}

// The frame size, tiling and frame list come from the first "graphic" child; a later one may
// change the tiling.
SkinLooks readSkinLooks(VzUI& ui, const pugi::xml_node& node, const pugi::xml_node& first, bool toggle) {
    SkinLooks looks;
    looks.sourceWidth = U::xml_i(first, "src_w");
    looks.sourceHeight = U::xml_i(first, "src_h");
    looks.tile = VzUI::_loadTileRule(first);
    looks.frames = U::xml_iArray(first, "frames");
    const std::size_t count = toggle ? 6 : 3;
    looks.assets.resize(count);
    looks.slices.resize(count);
    for (const pugi::xml_node& graphic : node.children("graphic")) {
        if (graphic.attribute("tile")) looks.tile = VzUI::_loadTileRule(graphic);
        const std::string image = U::xml_str(graphic, "image");
        const int32_t slot = lookSlot(U::xml_name(graphic));
        if (slot >= 0)
            readLook(ui, graphic, image, slot, toggle, looks);
        else if (slot == -1)
            readStackedImage(ui, graphic, image, toggle, looks);
        fillMissingLooks(looks);
    }
    return looks;
}

void skinButton(VzUI& ui, interfaces::IVzUIButton& button, const pugi::xml_node& node,
                const ButtonElement& e) {
    using AssetList = interfaces::IVzUIButton::AssetList;
    using SliceList = interfaces::IVzUIButton::SliceList;
    const pugi::xml_node first = node.child("graphic");
    if (!first) {
        loadDefaultSkin(button, e);
        return;
    }
    if (U::xml_bool(first, "blank")) {
        button.loadGraphicSlice9(AssetList(std::vector<std::string>{"", "", ""}), e.width, e.height,
                                 std::nullopt, 0, e.resizeRatio);
        return;
    }
    const SkinLooks looks = readSkinLooks(ui, node, first, e.toggle);
    button.loadGraphicSlice9(AssetList(looks.assets), e.width, e.height, SliceList(looks.slices), looks.tile,
                             e.resizeRatio, e.toggle, looks.sourceWidth, looks.sourceHeight, looks.frames);
}

// Lowers the drawing offset, which moves the label the other way: right and down.
void shiftLabel(VzSprite* label, int32_t dx, int32_t dy) {
    if (!label || !label->offset) return;
    label->offset->x -= dx;
    label->offset->y -= dy;
}

// What a button element says, read in one pass before the button is built.
struct ButtonRead {
    ButtonElement skin;
    util::VzColor color = util::VzColor(0);
    Ref<math::VzPoint> resizePoint;
    bool resizeLabel = false;
    Ref<VzSprite> normalSprite;
    Ref<VzSprite> toggleSprite;
    std::string label;
    std::shared_ptr<DynamicArray> params;
    bool hasGraphic = false;
    bool hasText = false;
};

ButtonRead readButton(VzUI& ui, const pugi::xml_node& node, bool isToggle, const std::string& eventName) {
    ButtonRead read;
    read.color = ui._loadColor(node);
    read.skin.resizeRatio = U::xml_f(node, "resize_ratio", -1);
    read.skin.toggle = isToggle;
    read.skin.eventName = eventName;
    read.resizePoint = VzUI::_loadCompass(node, "resize_point");
    read.resizeLabel = U::xml_bool(node, "resize_label");
    for (const pugi::xml_node& sprite : node.children("sprite")) {
        if (isToggle && U::xml_bool(sprite, "toggle"))
            read.toggleSprite = ui._loadThing("sprite", sprite);
        else
            read.normalSprite = ui._loadThing("sprite", sprite);
    }
    read.label = ui._loadString(node, "label");
    read.skin.width = num::truncInt(ui._loadWidth(node, 0, "width"));
    read.skin.height = num::truncInt(ui._loadHeight(node, 0, "height"));
    read.params = node.child("param") ? VzUI::getParams(node) : nullptr;
    read.hasGraphic = static_cast<bool>(node.child("graphic"));
    read.hasText = static_cast<bool>(node.child("text"));
    return read;
}

// How far the label moves from its centred place: "text_x" and "text_y", else "label_x" and
// "label_y".
std::pair<int32_t, int32_t> labelShift(VzUI& ui, const pugi::xml_node& node) {
    auto shift = [&](const char* primary, const char* fallback, bool horizontal) {
        const char* attribute = node.attribute(primary) ? primary : fallback;
        const double value =
            horizontal ? ui._loadWidth(node, 0, attribute) : ui._loadHeight(node, 0, attribute);
        return num::truncInt(value);
    };
    const int32_t dx = shift("text_x", "label_x", true);
    const int32_t dy = shift("text_y", "label_y", false);
    return {dx, dy};
}

// A button element without a sprite: a text button showing its "label".
struct TextButtonKind {
    Ref<VzUIButton> button;

    void styleLabel(VzUI& ui, const pugi::xml_node& node, const ButtonRead& read) const {
        if (read.hasText) {
            (void)ui.formatButtonText(node, button);
            return;
        }
        if (read.skin.eventName == "tab_menu") {
            const util::VzColor white = util::argb(0xFFFFFFu);
            button->up_color = button->down_color = button->over_color = white;
            button->up_toggle_color = button->down_toggle_color = button->over_toggle_color = white;
            return;
        }
        button->autoCenterLabel();
    }
    void placeLabels(int32_t dx, int32_t dy) const { shiftLabel(button->label.get(), dx, dy); }
};

TextButtonKind makeTextButton(const ButtonRead& read) {
    TextButtonKind kind{make<VzUIButton>(0, 0, read.label, nullptr, !read.hasGraphic, false, read.color)};
    // The layout drops the generated skins itself when it is cleaned up.
    kind.button->_autoCleanup = false;
    return kind;
}

// A button element with a sprite: a sprite button showing it, grouped with a small text of the
// element's "label" when it has one.
struct SpriteButtonKind {
    Ref<VzUISpriteButton> button;
    Ref<group::VzSpriteGroup> labelGroup;
    Ref<VzSprite> toggleSprite;

    void styleLabel(VzUI& ui, const pugi::xml_node& node, const ButtonRead& read) const {
        button->autoCenterLabel();
        if (!read.label.empty() && read.hasText) (void)ui.formatButtonText(node, button);
    }
    // In a group only the text moves, the sprite staying where it was centred.
    void placeLabels(int32_t dx, int32_t dy) const {
        if (labelGroup) {
            for (const Ref<VzSprite>& member : labelGroup->get_members())
                if (dynamic_cast<VzUIText*>(member.get())) {
                    shiftLabel(member.get(), dx, dy);
                    break;
                }
        } else {
            shiftLabel(button->label.get(), dx, dy);
            shiftLabel(toggleSprite.get(), dx, dy);
        }
        if (toggleSprite) button->set_toggle_label(toggleSprite);
    }
};

SpriteButtonKind makeSpriteButton(const ButtonRead& read) {
    SpriteButtonKind kind;
    kind.toggleSprite = read.toggleSprite;
    if (read.label.empty()) {
        kind.button = make<VzUISpriteButton>(0, 0, read.normalSprite);
        return kind;
    }
    const Ref<VzUIText> text = make<VzUIText>(0, 0, 80, read.label, 8);
    text->setFormat(std::nullopt, 8, util::argb(0x333333u), text::VzTextAlign::CENTER);
    kind.labelGroup = make<group::VzSpriteGroup>(0, 0);
    kind.labelGroup->add(read.normalSprite);
    kind.labelGroup->add(text);
    kind.button = make<VzUISpriteButton>(0, 0, kind.labelGroup);
    return kind;
}

// The steps every button element goes through, whichever kind of button it made.
template <class Kind>
Ref<VzSprite> buildButton(VzUI& ui, const Kind& kind, const pugi::xml_node& node, const ButtonRead& read,
                          bool setCallback) {
    auto& button = *kind.button;
    button.resize_ratio = read.skin.resizeRatio;
    button.resize_point = read.resizePoint;
    button.autoResizeLabel = read.resizeLabel;
    if (setCallback) button.params = read.params;
    skinButton(ui, button, node, read.skin);
    kind.styleLabel(ui, node, read);
    const auto [dx, dy] = labelShift(ui, node);
    kind.placeLabels(dx, dy);
    if (button._assetsToCleanup)
        for (const std::string& key : *button._assetsToCleanup) ui.addToCleanup(key);
    return kind.button;
}

} // namespace

Ref<VzSprite> VzUI::_loadButton(const pugi::xml_node& node, bool setCallback, bool isToggle,
                                const std::string& eventName) {
    const ButtonRead read = readButton(*this, node, isToggle, eventName);
    if (!read.normalSprite) return buildButton(*this, makeTextButton(read), node, read, setCallback);
    return buildButton(*this, makeSpriteButton(read), node, read, setCallback);
}

} // namespace vudizi::addons::ui
