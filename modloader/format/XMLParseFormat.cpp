/*
 * Combines XML texts in two ways. An append works on the raw strings through Util and builds no
 * tree, while a merge parses both texts, lets XMLMerge change the base tree in place and prints
 * that tree. A std::exception in either merge stage goes to Modlayer::error and the base text is
 * returned.
 */
#include "modloader/format/XMLParseFormat.h"

#include "kit/Xml.h"
#include "modloader/Modlayer.h"
#include "modloader/format/XMLMerge.h"
#include "modloader/util/Util.h"

#include <exception>
#include <sstream>

namespace modlayer::format {

// A list left out becomes an empty one, so both lists are present after construction and append
// takes its special form until a caller resets one of them.
XMLParseFormat::XMLParseFormat(std::optional<bool> prettyPrint,
                               std::optional<std::vector<std::string>> stripHeaders,
                               std::optional<std::vector<std::string>> stripFooters)
    : BaseParseFormat(TextFileFormat::XML), prettyPrint(prettyPrint.value_or(false)),
      stripHeaders(stripHeaders ? std::move(stripHeaders) : std::vector<std::string>{}),
      stripFooters(stripFooters ? std::move(stripFooters) : std::vector<std::string>{}) {}

std::string XMLParseFormat::append(const std::string& baseText, const std::string& appendText,
                                   const std::string&) const {
    if (stripHeaders && stripFooters)
        return util::Util::appendSpecialXML(baseText, appendText, *stripHeaders, *stripFooters);
    return util::Util::appendXML(baseText, appendText);
}

std::unique_ptr<pugi::xml_document> XMLParseFormat::parse(const std::string& text,
                                                          const std::string& id) const {
    return vudizi::xml::parse(text, id, {}, vudizi::xml::Nodes::All);
}

std::string XMLParseFormat::print(const pugi::xml_node& document) const {
    std::ostringstream out;
    // The tab given to print only matters with format_indent; format_raw adds no white space.
    const unsigned flags =
        pugi::format_no_declaration | (prettyPrint ? pugi::format_indent : pugi::format_raw);
    document.print(out, "\t", flags);
    return out.str();
}

std::string XMLParseFormat::merge(const std::string& baseText, const std::string& mergeText,
                                  const std::string& id) const {
    std::unique_ptr<pugi::xml_document> base, changes;
    try {
        base = parse(baseText, id);
        changes = parse(mergeText, id);
    } catch (const std::exception& e) {
        Modlayer::error("merge_error", "Error parsing XML files during merge (" + id + ") " + e.what());
        return baseText;
    }
    // The tree changes in place, so a throw can leave it half merged; the catch therefore returns
    // baseText and not a print of the tree.
    try {
        XMLMerge::mergeXMLNodes(*base, *changes);
    } catch (const std::exception& e) {
        Modlayer::error("merge_error", "Error combining XML files during merge (" + id + ") " + e.what());
        return baseText;
    }
    return print(*base);
}

} // namespace modlayer::format
