#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzInputText.h"
#include "engine/addons/ui/VzUIInputText.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/sprites/text/VzTextAlign.h"
#include "kit/Error.h"
#include "kit/Numbers.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vudizi::addons::ui {

namespace {

// What every text element reads alike: the displayed text, the field and font, the format.
struct TextElement {
    std::string text;
    int32_t width = 100;
    int32_t height = -1;
    std::optional<std::string> font;
    std::optional<text::VzTextAlign> align;
    int32_t size = 8;
    util::VzColor color = util::argb(0xFFFFFFFFu);
    Ref<BorderDef> border;
};

std::optional<text::VzTextAlign> readAlign(const pugi::xml_node& node) {
    // An empty name would reach the format as an alignment of its own rather than as none.
    std::string align = U::xml_str(node, "align");
    if (align.empty()) return std::nullopt;
    return text::VzTextAlign(std::move(align));
}

// A positive height that differs from the natural one resizes the widget to it.
void fitHeight(VzSprite& widget, int32_t height) {
    if (height <= 0 || widget.get_height() == height) return;
    if (auto* resizable = dynamic_cast<interfaces::IResizable*>(&widget))
        resizable->resize(widget.get_width(), height);
}

} // namespace

Ref<VzSprite> VzUI::_loadText(const pugi::xml_node& node) {
    TextElement e;
    e.text = _loadString(node, "text");
    e.width = num::truncInt(_loadWidth(node, 100));
    e.height = num::truncInt(_loadHeight(node, -1));
    e.font = _loadFontFace(node);
    if (U::xml_bool(node, "input"))
        throw Error("VzUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
    e.align = readAlign(node);
    e.size = num::truncInt(_loadHeight(node, 8, "size", "floor"));
    e.color = _loadColor(node);
    e.border = _loadBorder(node);

    const Ref<VzUIText> text = make<VzUIText>(0, 0, e.width, e.text, e.size);
    text->setFormat(e.font, e.size, e.color, e.align);
    e.border->apply(text.get());
    text->drawFrame(true);
    if (node.child("param")) text->set_params(getParams(node));
    fitHeight(*text, e.height);
    // Setting a different text first makes the bitmap be drawn anew in the final format and size.
    text->set_text(std::string(" "));
    text->set_text(e.text);
    return text;
}

Ref<VzSprite> VzUI::_loadInputText(const pugi::xml_node& node) {
    TextElement e;
    e.text = _loadString(node, "text");
    e.width = num::truncInt(_loadWidth(node, 100));
    e.height = num::truncInt(_loadHeight(node, -1));
    e.font = _loadFontFace(node);
    e.align = readAlign(node);
    e.size = num::truncInt(_loadHeight(node, 8, "size", "floor"));
    e.color = _loadColor(node);
    e.border = _loadBorder(node);
    const util::VzColor background =
        util::VzColor::fromString(U::xml_str(node, "background", true, "0x00000000")).value_or(0);
    const bool password = U::xml_bool(node, "password_mode");

    const Ref<VzUIInputText> field = make<VzUIInputText>(0, 0, e.width, e.text, e.size, e.color, background);
    field->set_passwordMode(password);
    // A refused value leaves a field that listens to the stage and blinks a caret: it is
    // released before the error so that nothing of it outlives the failed load.
    auto refuse = [&field](const char* attribute) {
        field->destroy();
        throw Error(std::string("VzUI._loadInputText(): 1 letter values have been deprecated (") + attribute +
                    " attribute).");
    };

    const std::string forceCaseName = U::xml_str(node, "force_case", true);
    int32_t forceCase = VzInputText::ALL_CASES;
    if (forceCaseName == "upper" || forceCaseName == "upper_case" || forceCaseName == "uppercase")
        forceCase = VzInputText::UPPER_CASE;
    else if (forceCaseName == "lower" || forceCaseName == "lower_case" || forceCaseName == "lowercase")
        forceCase = VzInputText::LOWER_CASE;
    else if (forceCaseName == "u" || forceCaseName == "l")
        refuse("force_case");

    std::string filterName = U::xml_str(node, "filter", true);
    filterName.erase(std::remove(filterName.begin(), filterName.end(), '_'), filterName.end());
    int32_t filterMode = VzInputText::NO_FILTER;
    if (filterName == "alpha" || filterName == "onlyalpha")
        filterMode = VzInputText::ONLY_ALPHA;
    else if (filterName == "num" || filterName == "numeric" || filterName == "onlynumeric")
        filterMode = VzInputText::ONLY_NUMERIC;
    else if (filterName == "alphanum" || filterName == "alphanumeric" || filterName == "onlyalphanumeric")
        filterMode = VzInputText::ONLY_ALPHANUMERIC;
    else if (filterName == "a" || filterName == "n" || filterName == "an")
        refuse("filter");

    field->setFormat(e.font, e.size, e.color, e.align);
    field->set_forceCase(forceCase);
    field->set_filterMode(filterMode);
    e.border->apply(field.get());
    field->drawFrame(true);
    if (node.child("param")) field->set_params(getParams(node));
    fitHeight(*field, e.height);
    return field;
}

} // namespace vudizi::addons::ui
