/*
 * Parses XML under limits and hands the caller a document it owns. The size is checked before
 * pugixml sees the text; document types and depth are checked on the finished tree. Every refusal
 * leaves through fail, which puts the source's id in front of the message.
 */
#include "kit/Xml.h"

#include "kit/Error.h"

#include <string>

namespace vudizi::xml {

namespace {

[[noreturn]] void fail(std::string_view sourceId, const std::string& what) {
    throw Error(std::string(sourceId) + ": " + what);
}

// Walks without recursion: the depth is what is being checked.
int depthOf(const pugi::xml_node& root) {
    // The root's children are level 1, and text nodes count as levels too: <a>x</a> has depth 2.
    int depth = 0, deepest = 0;
    pugi::xml_node node = root.first_child();
    if (node) depth = 1;
    while (node) {
        if (depth > deepest) deepest = depth;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        // Climbs until a node has a next sibling; coming back to the root means the whole tree has
        // been seen.
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node == root) return deepest;
        }
        if (node) node = node.next_sibling();
    }
    return deepest;
}

} // namespace

std::unique_ptr<pugi::xml_document> parse(std::string_view text, std::string_view sourceId, Limits limits,
                                          Nodes nodes) {
    if (text.size() > limits.maxBytes)
        fail(sourceId, "XML text of " + std::to_string(text.size()) + " bytes is larger than the limit of " +
                           std::to_string(limits.maxBytes));
    auto doc = std::make_unique<pugi::xml_document>();
    // pugixml drops document types by default. Keeping them as nodes is what lets the loop below
    // find and refuse them.
    unsigned options = pugi::parse_default | pugi::parse_doctype;
    if (nodes == Nodes::All) options |= pugi::parse_pi | pugi::parse_comments | pugi::parse_declaration;
    const pugi::xml_parse_result result =
        doc->load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
    if (!result)
        fail(sourceId, std::string("malformed XML: ") + result.description() + " at offset " +
                           std::to_string(result.offset));
    for (const pugi::xml_node& node : doc->children())
        if (node.type() == pugi::node_doctype) fail(sourceId, "document type declarations are not allowed");
    if (depthOf(*doc) > limits.maxDepth)
        fail(sourceId, "XML nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    return doc;
}

} // namespace vudizi::xml
