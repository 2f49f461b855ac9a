/*
 * Turns a tooltip's layout node into a TooltipData record. _loadTooltipData merges the node with
 * the default definition and then with a named one, has _loadTooltipText fill the title and body,
 * and leaves the box around them to _loadTooltipStyle. Both helpers write through data.style,
 * which must be set by then. Widths and the border size that the layout leaves out are stored as
 * -1, which VzUITooltip::styleFix later fills in.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/Anchor.h"
#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/addons/ui/TooltipData.h"
#include "engine/addons/ui/U.h"
#include "engine/core/VzPoint.h"
#include "engine/system/VzAssets.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/TextFormat.h"

namespace vudizi::addons::ui {

Ref<TooltipData> VzUI::_loadTooltipData(const pugi::xml_node& node) {
    Ref<TooltipData> data = make<TooltipData>();
    // Each merge hands back a node in a document of its own; the last one must outlive the reads.
    XmlAccess merged;
    pugi::xml_node tooltip = node;
    if (const XmlAccess fallback = getDefinition("default:tooltip", true)) {
        if (XmlAccess consolidated = consolidateData(XmlAccess{merged.document, tooltip}, fallback, true)) {
            merged = std::move(consolidated);
            tooltip = merged.node;
        }
    }
    // Read after the first merge, so this looks at the merged node when there is one, not at the
    // node passed in.
    if (tooltip.attribute("use_def")) {
        if (const XmlAccess named = getDefinition(U::xml_str(tooltip, "use_def", true), true)) {
            if (XmlAccess consolidated = consolidateData(XmlAccess{merged.document, tooltip}, named, true)) {
                merged = std::move(consolidated);
                tooltip = merged.node;
            }
        }
    }
    // Text on a node named tooltip counts as the title. A title child is read afterwards and
    // replaces it if its own text is not empty; its offset, format, width and border replace the
    // earlier ones in either case.
    if (tooltip.attribute("text")) _loadTooltipText(tooltip, "text", *data);
    if (const pugi::xml_node title = tooltip.child("title")) _loadTooltipText(title, "text", *data);
    if (const pugi::xml_node body = tooltip.child("body")) _loadTooltipText(body, "text", *data);
    data->anchor = _loadAnchor(tooltip);
    _loadTooltipStyle(tooltip, *data);
    return data;
}

void VzUI::_loadTooltipText(const pugi::xml_node& source, const std::string& attribute, TooltipData& data) {
    // The element name decides which half of the record is filled. It is taken before the merge
    // below can put another node in place of source.
    const std::string kind = source.type() == pugi::node_document ? "Document" : source.name();
    // Text and offset come from source itself; the definition named by its use_def supplies only
    // border, font, colour and width.
    const std::string text = _loadString(source, attribute);
    const Ref<math::VzPoint> offset =
        make<math::VzPoint>(_loadWidth(source, 0, "x"), _loadHeight(source, 0, "y"));

    XmlAccess merged;
    pugi::xml_node node = source;
    if (node.attribute("use_def")) {
        if (const XmlAccess definition = getDefinition(U::xml_str(node, "use_def", true), true)) {
            if (XmlAccess consolidated = consolidateData(XmlAccess{nullptr, node}, definition, true)) {
                merged = std::move(consolidated);
                node = merged.node;
            }
        }
    }
    const Ref<BorderDef> border = _loadBorder(node);
    const Ref<FontDef> format = _loadFontDef(node);
    // Opaque black when the node gives no colour. The format thus has its colour set, and styleFix
    // does not take the default style's.
    const util::VzColor color = _loadColor(node, "color", util::VzColor(static_cast<int32_t>(0xFF000000)));
    if (format->format) format->format->color = static_cast<uint32_t>(static_cast<int32_t>(color));
    // -1 stands for no width given; styleFix replaces it with the default style's width, or with
    // 100.
    const int32_t width = num::truncInt(_loadWidth(node, -1, "width"));

    TooltipStyle& style = *data.style;
    // A node with any other name than body, title or tooltip stores nothing.
    if (kind == "body") {
        if (!text.empty()) data.body = text;
        style.bodyOffset = offset;
        style.bodyFormat = format;
        style.bodyWidth = width;
        style.bodyBorder = border;
    } else if (kind == "title" || kind == "tooltip") {
        // Empty text keeps a title that was read earlier.
        if (!text.empty()) data.title = text;
        style.titleOffset = offset;
        style.titleFormat = format;
        style.titleWidth = width;
        style.titleBorder = border;
    }
}

void VzUI::_loadTooltipStyle(const pugi::xml_node& node, TooltipData& data) {
    TooltipStyle& style = *data.style;
    style.background = U::xml_color(node, "background");
    style.borderSize = U::xml_i(node, "border", -1);
    style.borderColor = U::xml_color(node, "border_color");
    // Without the attribute the arrow stays unset and styleFix supplies one. An attribute that is
    // present but empty counts as set, so styleFix leaves it alone.
    if (node.attribute("arrow")) {
        const std::string arrow = U::xml_str(node, "arrow");
        if (arrow.empty()) {
            style.arrow = "";
        } else if (const std::string path = U::gfx(arrow); system::VzAssets::getBitmapData(path)) {
            style.arrow = path;
        } else {
            // The tooltip still shows, with the default arrow.
            trace("couldn't load bmp \"arrow\"");
            style.arrow.reset();
        }
    }
    style.autoSizeHorizontal = U::xml_bool(node, "auto_size_horizontal", true);
    style.autoSizeVertical = U::xml_bool(node, "auto_size_vertical", true);
    const int32_t pad = num::truncInt(_loadHeight(node, -1, "pad_all"));
    // A pad_all of 4 gives 4 on all four sides and the single pads are not read. Without it each
    // side is read alone and is 0 when absent, which styleFix takes as a set value.
    if (pad == -1) {
        style.leftPadding = num::truncInt(_loadWidth(node, 0, "pad_left"));
        style.rightPadding = num::truncInt(_loadWidth(node, 0, "pad_right"));
        style.topPadding = num::truncInt(_loadHeight(node, 0, "pad_top"));
        style.bottomPadding = num::truncInt(_loadHeight(node, 0, "pad_bottom"));
    } else {
        style.leftPadding = style.rightPadding = style.topPadding = style.bottomPadding = pad;
    }
}

} // namespace vudizi::addons::ui
