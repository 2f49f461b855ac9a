/*
 * Builds check boxes and radio groups from layout elements. Both loaders read sizes, text and
 * parameters first, choose their pictures through chooseGraphic, make the widget at the origin and
 * then apply text format and offsets. The radio loader also has to keep two orders apart: the
 * group holds its choices last first, while the elements stay in document order for the tooltips.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/CheckStyle.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUIRadioGroup.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/core/VzPoint.h"
#include "kit/Numbers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::addons::ui {

namespace {

// A source attribute beats the child: the child's sprite is built only when there is no source.
template <class LoadSprite, class LoadSlice>
VzUICheckBox::Graphic chooseGraphic(const pugi::xml_node& node, const char* sourceAttribute,
                                    const char* childName, LoadSprite loadSprite, LoadSlice loadSlice) {
    if (const std::string source = U::xml_str(node, sourceAttribute, true); !source.empty())
        return U::gfx(source);
    const pugi::xml_node child = node.child(childName);
    if (!child) return {};
    // The child's slice9 attribute picks the loader: without one it is a plain sprite, with one a
    // nine-slice sprite. A loader that returns nothing counts as no graphic given.
    const Ref<VzSprite> sprite = U::xml_str(child, "slice9").empty() ? loadSprite(child) : loadSlice(child);
    if (!sprite) return {};
    return VzUICheckBox::Graphic(sprite);
}

} // namespace

Ref<VzSprite> VzUI::_loadCheckBox(const pugi::xml_node& node) {
    const std::string labelFlag = U::xml_str(node, "label");
    const std::string context = U::xml_str(node, "context", true, "ui");
    const std::string code = U::xml_str(node, "code", true, "");
    const bool checked = U::xml_bool(node, "checked");
    const std::string label = getText(labelFlag, context, true, code);
    // Sizes are cut to whole pixels, so 100.9 becomes 100; 100 is the width when the attribute is
    // absent.
    const int32_t labelWidth = num::truncInt(_loadWidth(node, 100, "label_width"));
    const std::shared_ptr<DynamicArray> params = getParams(node);

    // chooseGraphic is a free function, so the member loaders are handed to it in lambdas that
    // carry this.
    auto sprite = [this](const pugi::xml_node& child) { return _loadSprite(child); };
    auto slice = [this](const pugi::xml_node& child) { return _load9SliceSprite(child); };
    const VzUICheckBox::Graphic box = chooseGraphic(node, "box_src", "box", sprite, slice);
    const VzUICheckBox::Graphic mark = chooseGraphic(node, "check_src", "check", sprite, slice);

    const Ref<VzUICheckBox> checkBox = make<VzUICheckBox>(0, 0, box, mark, label, labelWidth, params);
    (void)formatButtonText(node, checkBox);
    checkBox->set_textX(num::truncInt(_loadWidth(node, 0, "text_x")));
    checkBox->set_textY(num::truncInt(_loadHeight(node, 0, "text_y")));
    // Given again after formatting although the constructor had it: set_text marks the layout as
    // dirty, so the first update measures the text in its final format.
    checkBox->set_text(label);
    // Uses the silent setter, so loading a box that starts checked runs no callback and sends no
    // event.
    checkBox->set_checked(checked);
    return checkBox;
}

Ref<VzSprite> VzUI::_loadRadioGroup(const pugi::xml_node& node) {
    std::vector<std::string> ids;
    std::vector<std::string> labels;
    const int32_t radioWidth = num::truncInt(_loadWidth(node, 11, "radio_width"));
    const int32_t radioHeight = num::truncInt(_loadHeight(node, 11, "radio_height"));
    const int32_t fixedHeight = num::truncInt(_loadHeight(node, 0, "height"));
    const int32_t fixedWidth = num::truncInt(_loadWidth(node, 0, "width"));
    const int32_t labelWidth = num::truncInt(_loadWidth(node, 100, "label_width"));

    std::vector<pugi::xml_node> radioNodes;
    // The three lists grow by one entry per radio element, so equal indices belong to the same
    // radio until two of them are reversed.
    for (const pugi::xml_node& radio : node.children("radio")) {
        radioNodes.push_back(radio);
        ids.push_back(U::xml_name(radio));
        labels.push_back(_loadString(radio, "label"));
    }
    // The group lists its choices last first.
    std::reverse(ids.begin(), ids.end());
    // Ids and labels are reversed together to keep their pairs: a, b, c becomes c, b, a in both.
    // radioNodes keeps the document order.
    std::reverse(labels.begin(), labels.end());

    const double ySpace = _loadHeight(node, 25, "y_space");
    const std::shared_ptr<DynamicArray> params = getParams(node);

    auto sprite = [this](const pugi::xml_node& child) { return _loadSprite(child); };
    auto slice = [this](const pugi::xml_node& child) { return _load9SliceSprite(child); };
    const VzUICheckBox::Graphic circle = chooseGraphic(node, "radio_src", "box", sprite, slice);
    const VzUICheckBox::Graphic dot = chooseGraphic(node, "dot_src", "dot", sprite, slice);

    Ref<math::VzPoint> previousOffset;
    Ref<math::VzPoint> nextOffset;
    for (const pugi::xml_node& button : node.children("button")) {
        const std::string id = U::xml_name(button);
        // When a name occurs twice the later element wins. An offset stays null if there is no
        // matching button element.
        if (id == "previous" || id == "prev")
            previousOffset = math::VzPoint::get(U::xml_f(button, "x"), U::xml_f(button, "y"));
        else if (id == "next")
            nextOffset = math::VzPoint::get(U::xml_f(button, "x"), U::xml_f(button, "y"));
    }

    const Ref<VzUIRadioGroup> group =
        make<VzUIRadioGroup>(0, 0, ids, labels, nullptr, ySpace, radioWidth, radioHeight, labelWidth,
                             "<X> more...", previousOffset, nextOffset);
    group->set_params(params);
    // The circle decides: a dot given without a circle is not passed on, and the group keeps the
    // graphics it was made with.
    if (!circle.asset.isNull() || circle.sprite) group->loadGraphics(circle, dot);

    const int32_t textX = num::truncInt(_loadWidth(node, 0, "text_x"));
    const int32_t textY = num::truncInt(_loadHeight(node, 0, "text_y"));
    // The radios stand last first; visited from the last they meet their elements in order.
    const std::vector<Ref<VzUICheckBox>> radios = group->getRadios();
    bool styled = false;
    std::size_t k = 0;
    // k advances in the loop header, so an empty slot still uses up its index. For radios c, b, a
    // the walk meets a first with k 0, which is the first element.
    for (auto it = radios.rbegin(); it != radios.rend(); ++it, ++k) {
        const Ref<VzUICheckBox>& radio = *it;
        if (!radio) continue;
        // The first radio that yields a label supplies the group's active style; later ones are
        // formatted but do not replace it.
        if (const Ref<VzUIText> label = formatButtonText(node, radio); label && !styled) {
            styled = true;
            group->set_activeStyle(
                make<CheckStyle>(util::argb(0xFFFFFFu), FontDef::copyFromVzText(*label),
                                 label->get_alignment().value, label->color,
                                 make<BorderDef>(label->borderStyle, label->borderColor, label->borderSize,
                                                 label->borderQuality)));
        }
        radio->set_textX(textX);
        radio->set_textY(textY);
        // The bound guards against a group holding more radios than there are elements; the
        // surplus gets no tooltip.
        if (k < radioNodes.size()) _loadTooltip(radio, radioNodes[k]);
    }

    // Zero stands for no fixed size, so an absent attribute and an explicit 0 act alike. Width and
    // height are tested apart, and either one alone switches fixedSize on.
    if (fixedWidth != 0) {
        group->fixedSize = true;
        group->set_width(fixedWidth);
    }
    if (fixedHeight != 0) {
        group->fixedSize = true;
        group->set_height(fixedHeight);
    }
    return group;
}

} // namespace vudizi::addons::ui
