#include "engine/addons/ui/U.h"

#include "kit/Error.h"
#include "kit/Xml.h"
#include "platform/display/Assets.h"

#include <optional>

namespace vudizi::addons::ui {

namespace {

const char* nodeTypeName(pugi::xml_node_type type) {
    switch (type) {
    case pugi::node_element: return "Element";
    case pugi::node_pcdata: return "PCData";
    case pugi::node_cdata: return "CData";
    case pugi::node_comment: return "Comment";
    case pugi::node_doctype: return "DocType";
    case pugi::node_pi:
    case pugi::node_declaration: return "ProcessingInstruction";
    default: return "Document";
    }
}

} // namespace

XmlAccess U::getXML(const std::string& id, const std::string& folder, bool getAccess,
                    const std::string& extension) {
    std::string path;
    if (id.starts_with("raw:") || id.starts_with("RAW:"))
        path = id.substr(4) + "." + extension;
    else
        path = folder + id + "." + extension;
    if (!platform::Assets::exists(path)) return {};
    const std::optional<std::string> text = platform::Assets::getText(path);
    if (!text) return {};
    std::shared_ptr<const pugi::xml_document> document = xml::parse(*text, path);
    if (!getAccess) return {document, *document};
    pugi::xml_node root = document->first_child();
    while (root && (root.type() == pugi::node_declaration || root.type() == pugi::node_pi ||
                    root.type() == pugi::node_comment))
        root = root.next_sibling();
    if (!root) throw Error(std::string("Invalid nodeType ") + nodeTypeName(pugi::node_document));
    if (root.type() != pugi::node_element)
        throw Error(std::string("Invalid nodeType ") + nodeTypeName(root.type()));
    return {document, root};
}

} // namespace vudizi::addons::ui
