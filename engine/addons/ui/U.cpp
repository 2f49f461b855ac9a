/*
 * Turns layout text into typed values and asset names into loaded XML, as stateless functions
 * whose only lasting data are constant patterns and tables. The attribute readers share one lookup
 * that tells an absent attribute from an empty one; list readers then split on commas and convert
 * item by item. Image ids pass through gfx for case and dashes, then get_gfx for folder and
 * extension. For layouts, xml builds a path, reads the text and hands it to parseXml, turning a
 * missing asset into an empty result. getXML goes its own way and is stricter, letting errors
 * through to the caller.
 */
#include "engine/addons/ui/U.h"

#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/RegexPattern.h"
#include "kit/Xml.h"
#include "platform/display/AssetType.h"
#include "platform/display/Assets.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace vudizi::addons::ui {

namespace {

// Supplies the type word for getXML's error text. A declaration and a processing instruction share
// one name, and the default covers both the document node and a null node.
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

// None means absent, while an empty view means present but empty; the readers depend on that
// difference to decide on their defaults. The view points into the document's own memory, so it
// must not outlive the document or a change to the attribute.
std::optional<std::string_view> uAttribute(const pugi::xml_node& node, std::string_view name) {
    // pugixml wants a null-terminated name, which a string_view does not promise, hence the copy.
    const pugi::xml_attribute attribute = node.attribute(std::string(name).c_str());
    if (!attribute) return std::nullopt;
    return std::string_view(attribute.value());
}

// Keeps empty parts and always returns at least one: "a,,b" gives "a", "", "b", and an empty text
// gives one empty part. The parts are copies, so the caller may pass a temporary string.
std::vector<std::string> uSplit(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// One wording for the three places that reject a colour, so the message names parseHex even when
// an attribute reader throws it.
std::string uParseHexMessage(std::string_view text) {
    return "U.parseHex() unable to parse hex String " + std::string(text);
}

// The first match starts the text and covers all of it. A text that makes the pattern hit its
// limits is no match.
bool uFirstMatchCovers(const RegexPattern& pattern, std::string_view text) {
    try {
        // The patterns carry no anchors, so both ends are checked here. For "12a" the digits
        // pattern matches 0 to 2 while the size is 3, which is no cover; for "a12" the match
        // begins at 1 and fails as well.
        const std::optional<RegexPattern::Span> span = pattern.find(text, 0);
        return span && span->begin == 0 && span->end == text.size();
    } catch (const RegexPattern::LimitError&) {
        return false;
    }
}

// An unknown operator yields false, the same answer as a failed comparison. With NaN on either
// side, "!=" is the one operator that holds.
template <class T> bool uCompare(const T& a, std::string_view op, const T& b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    return false;
}

// The typed comparison's operators, in the order they are tried.
template <class T> bool uCompareVars(const T& a, std::string_view op, const T& b, bool ordered) {
    if (op == "==" || op == "=") return a == b;
    if (op == "!==" || op == "!=") return a != b;
    // Types without a meaningful order stop here, so "<" on bools or strings is false whatever the
    // values.
    if (!ordered) return false;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    return false;
}

} // namespace

std::string U::xml_str(const pugi::xml_node& node, std::string_view attribute, bool lowerCase,
                       const std::optional<std::string>& defaultValue) {
    const std::optional<std::string_view> text = uAttribute(node, attribute);
    // The default is returned as given; lowerCase applies to attribute text alone.
    if (!text) return defaultValue.value_or("");
    return lowerCase ? asciiLower(*text) : std::string(*text);
}

std::string U::xml_name(const pugi::xml_node& node) {
    std::string name = xml_str(node, "name", true);
    // An empty "name" falls through to "id" just as an absent one does.
    if (name.empty()) name = xml_str(node, "id", true);
    return name;
}

bool U::xml_bool(const pugi::xml_node& node, std::string_view attribute, bool defaultValue) {
    const std::optional<std::string_view> text = uAttribute(node, attribute);
    // A present attribute decides by itself: an empty one reads as false even when the default is
    // true.
    return text ? boolify(*text) : defaultValue;
}

int32_t U::xml_i(const pugi::xml_node& node, std::string_view attribute, int32_t defaultValue) {
    const std::optional<std::string_view> text = uAttribute(node, attribute);
    return text ? num::parseInt(*text).value_or(0) : defaultValue;
}

double U::xml_f(const pugi::xml_node& node, std::string_view attribute, double defaultValue) {
    const std::optional<std::string_view> text = uAttribute(node, attribute);
    return text ? num::parseFloat(*text) : defaultValue;
}

Ref<math::VzPoint> U::xml_pt(const pugi::xml_node& node, std::string_view attribute,
                             const Ref<math::VzPoint>& defaultValue) {
    const std::optional<std::string_view> text = uAttribute(node, attribute);
    // A present text that is not a point gives null rather than the default.
    return text ? pointify(*text) : defaultValue;
}

std::optional<util::VzColor> U::xml_color(const pugi::xml_node& node, std::string_view attribute, bool,
                                          std::optional<util::VzColor> defaultValue) {
    const std::optional<std::string_view> text = uAttribute(node, attribute);
    if (!text || text->empty()) return defaultValue;
    // The text is lower-cased for parsing, but the error below quotes it as the layout wrote it.
    const std::optional<util::VzColor> color = util::VzColor::fromString(asciiLower(*text));
    if (!color) throw Error(uParseHexMessage(*text));
    return color;
}

std::optional<std::vector<std::string>>
U::xml_strArray(const pugi::xml_node& node, std::string_view attribute, bool lowerCase,
                const std::optional<std::vector<std::string>>& defaultValue) {
    const std::optional<std::string_view> text = uAttribute(node, attribute);
    if (!text || text->empty()) return defaultValue;
    // The lower-cased temporary lives until the full expression ends, and uSplit copies its parts
    // out before that.
    return uSplit(lowerCase ? asciiLower(*text) : std::string(*text), ',');
}

std::optional<std::vector<int32_t>> U::xml_iArray(const pugi::xml_node& node, std::string_view attribute) {
    const std::optional<std::vector<std::string>> items = xml_strArray(node, attribute);
    if (!items || items->empty()) return std::nullopt;
    std::vector<int32_t> values;
    values.reserve(items->size());
    // An item without a number becomes 0 instead of being dropped, so positions stay aligned with
    // the text: "1,,3" gives 1, 0, 3.
    for (const std::string& item : *items) values.push_back(num::parseInt(item).value_or(0));
    return values;
}

std::optional<std::vector<double>> U::xml_fArray(const pugi::xml_node& node, std::string_view attribute) {
    const std::optional<std::vector<std::string>> items = xml_strArray(node, attribute);
    if (!items || items->empty()) return std::nullopt;
    std::vector<double> values;
    values.reserve(items->size());
    // An item without a leading number becomes NaN and keeps its place in the list.
    for (const std::string& item : *items) values.push_back(num::parseFloat(item));
    return values;
}

std::optional<std::vector<util::VzColor>> U::xml_colorArray(const pugi::xml_node& node,
                                                            std::string_view attribute, bool) {
    const std::optional<std::vector<std::string>> items = xml_strArray(node, attribute);
    if (!items || items->empty()) return std::nullopt;
    std::vector<util::VzColor> values;
    values.reserve(items->size());
    for (const std::string& item : *items) {
        const std::optional<util::VzColor> color = util::VzColor::fromString(item);
        // One unreadable item fails the whole array. The items were already lower-cased by
        // xml_strArray, so the message shows them that way.
        if (!color) throw Error(uParseHexMessage(item));
        values.push_back(*color);
    }
    return values;
}

platform::BlendMode U::xml_blend(const pugi::xml_node& node, std::string_view attribute) {
    // An absent attribute takes "normal", and an empty or unknown one ends up as NORMAL through
    // the lookup's fallback.
    return blendModeFromString(xml_str(node, attribute, true, "normal"));
}

std::string U::xml_gfx(const pugi::xml_node& node, std::string_view attribute, bool) {
    const std::optional<std::string_view> text = uAttribute(node, attribute);
    return text && !text->empty() ? gfx(*text) : std::string();
}

// Nothing is trimmed and no other word counts as true, so "yes" and " true" are both false.
bool U::boolify(std::string_view text) {
    const std::string lower = asciiLower(text);
    return lower == "true" || lower == "1";
}

Ref<math::VzPoint> U::pointify(std::optional<std::string_view> text) {
    if (!text) return nullptr;
    std::string cleaned;
    cleaned.reserve(text->size());
    for (const char c : *text)
        if (c != '(' && c != ')' && c != ' ' && c != '=' && c != ':') cleaned += c;
    // An "x" acts as the separator only when no comma is present: "(10 x 20)" is stripped to
    // "10x20", then becomes "10,20".
    if (cleaned.find(',') == std::string::npos)
        for (char& c : cleaned)
            if (c == 'x') c = ',';
    const std::vector<std::string> parts = uSplit(cleaned, ',');
    // Exactly two parts make a point; "10" gives one part and "1,2,3" three, and both return null.
    if (parts.size() != 2) return nullptr;
    return make<math::VzPoint>(num::parseFloat(parts[0]), num::parseFloat(parts[1]));
}

// Checks the shape before the "%" and then divides by 100. The pattern has no sign, so for "-5%"
// it matches nothing at position 0, fails to cover "-5" and gives NaN. A bare "%" does pass the
// pattern, as an empty rest, and becomes NaN in the float read.
double U::perc_to_float(std::string_view text) {
    static const RegexPattern pattern("([0-9]+)?(\\.)?([0-9]*)?", false);
    if (text.empty() || text.back() != '%') return std::nan("");
    const std::string_view rest = text.substr(0, text.size() - 1);
    if (!uFirstMatchCovers(pattern, rest)) return std::nan("");
    return num::parseFloat(rest) / 100;
}

bool U::isStrNum(std::string_view text) {
    static const RegexPattern pattern("-?([0-9]+)?(\\.)?([0-9]*)?", false);
    // Every piece of the pattern is optional, so it would also cover an empty text; the explicit
    // test keeps "" from counting as a number. "1e5" fails because the match ends after "1".
    return !text.empty() && uFirstMatchCovers(pattern, text);
}

bool U::isStrInt(std::string_view text) {
    static const RegexPattern pattern("[0-9]+", false);
    return uFirstMatchCovers(pattern, text);
}

bool U::isStrFloat(std::string_view text) {
    static const RegexPattern pattern("[0-9]+\\.[0-9]+", false);
    return uFirstMatchCovers(pattern, text);
}

int32_t U::parseHex(std::string_view text, bool, bool safe, std::optional<int32_t> defaultValue) {
    // A readable colour wins over both the safe flag and the default, which matter only on
    // failure.
    if (const std::optional<util::VzColor> color = util::VzColor::fromString(text)) return *color;
    if (safe) return defaultValue.value_or(0);
    throw Error(uParseHexMessage(text));
}

platform::BlendMode U::blendModeFromString(std::optional<std::string_view> text) {
    using platform::BlendMode;
    // The count must equal the number of rows. A larger one would add rows with an empty name, and
    // an empty text would then match them instead of falling back to NORMAL.
    static const std::array<std::pair<std::string_view, BlendMode>, 14> names{{
        {"add", BlendMode::ADD},
        {"alpha", BlendMode::ALPHA},
        {"darken", BlendMode::DARKEN},
        {"difference", BlendMode::DIFFERENCE},
        {"erase", BlendMode::ERASE},
        {"hardlight", BlendMode::HARDLIGHT},
        {"invert", BlendMode::INVERT},
        {"layer", BlendMode::LAYER},
        {"lighten", BlendMode::LIGHTEN},
        {"multiply", BlendMode::MULTIPLY},
        {"normal", BlendMode::NORMAL},
        {"overlay", BlendMode::OVERLAY},
        {"screen", BlendMode::SCREEN},
        {"subtract", BlendMode::SUBTRACT},
    }};
    if (!text) return BlendMode::NORMAL;
    const std::string lower = asciiLower(*text);
    for (const auto& [name, mode] : names)
        if (name == lower) return mode;
    return BlendMode::NORMAL;
}

bool U::test_float(double value, std::string_view op, double second) {
    // Only the second value is cut to an integer; the first keeps its fraction, so 2.5 compared
    // with 2 is ">" and not "==".
    return uCompare(value, op, static_cast<double>(num::toInt32(second)));
}

bool U::test_int(int32_t value, std::string_view op, int32_t second) { return uCompare(value, op, second); }

// Converts both texts by the named type and then compares. For "bool" and "int" a missing text is
// read as an empty one, giving false or 0; for "float" it gives NaN, which equals nothing, not
// even another NaN. An unknown type is false for every operator.
bool U::compareStringVars(const std::optional<std::string>& first, const std::optional<std::string>& second,
                          std::string_view type, std::string_view op) {
    const std::string_view a = first ? std::string_view(*first) : std::string_view();
    const std::string_view b = second ? std::string_view(*second) : std::string_view();
    if (type == "bool") return uCompareVars(boolify(a), op, boolify(b), false);
    if (type == "float") return uCompareVars(num::parseFloat(a), op, num::parseFloat(b), true);
    if (type == "int")
        return uCompareVars(num::parseInt(a).value_or(0), op, num::parseInt(b).value_or(0), true);
    // Compares the optionals rather than the views, so two missing texts are equal while a missing
    // and an empty one differ.
    if (type == "string") return uCompareVars(first, op, second, false);
    return false;
}

bool U::checkBuildDefine(std::string_view define) {
    // As with the blend names, a count above the number of entries would leave empty names, and an
    // empty define would then test as true.
    static constexpr std::array<std::string_view, 6> defines{"cpp",  "desktop", "lime_next",
                                                             "next", "sys",     "windows"};
    const std::string lower = asciiLower(define);
    for (const std::string_view name : defines)
        if (name == lower) return true;
    return false;
}

// Strips a known extension, places the id in its folder and puts the extension back, so ids with
// and without one meet at the same path. "photo.jpg" becomes "photo", then "assets/gfx/photo.jpg";
// an id already under "assets/gfx/" is not prefixed again.
std::string U::get_gfx(std::string_view id) {
    std::string text(id);
    const std::string extension = text.find(".jpg") != std::string::npos ? ".jpg" : ".png";
    // Both extensions are four characters long, which is what the fixed cut relies on. The size
    // test leaves an id that is nothing but an extension whole.
    if (text.size() > 4 && text.find(extension) != std::string::npos) text.resize(text.size() - 4);
    std::string result;
    if (text.starts_with("raw:") || text.starts_with("RAW:"))
        result = text.substr(4) + extension;
    else if (text.starts_with("assets/gfx/"))
        result = text + extension;
    else
        result = "assets/gfx/" + text + extension;
    // Stitch descriptions are text files, so the image extension just added has to go:
    // "assets/gfx/a.stitch.txt.png" loses its last four characters and ends in ".txt".
    const std::string stitched = ".stitch.txt" + extension;
    if (const std::size_t at = result.find(stitched); at != std::string::npos)
        result.erase(at + stitched.size() - extension.size(), extension.size());
    return result;
}

std::string U::gfx(std::string_view id, std::string_view folder1, std::string_view folder2,
                   std::string_view folder3, std::string_view folder4, bool) {
    std::string prefix;
    for (const std::string_view folder : {folder1, folder2, folder3, folder4}) {
        // The chain ends at the first empty folder, so any folder given after a gap is ignored.
        if (folder.empty()) break;
        prefix.append(folder).append("/");
    }
    std::string text = prefix + asciiLower(id);
    // Lower-casing the id has already turned "RAW:" into "raw:", so one test covers both
    // spellings. It looks at the joined text, so an id behind a folder is not treated as raw, and
    // the dash replacement reaches the folder names too.
    if (!text.starts_with("raw:"))
        for (char& c : text)
            if (c == '-') c = '_';
    return get_gfx(text);
}

std::string U::sfx(std::string_view id) {
    // The prefix test is case-sensitive: "raw:x" stays an ordinary id and its prefix becomes part
    // of the file name.
    if (id.starts_with("RAW:")) return std::string(id.substr(4)) + ".ogg";
    return "assets/sfx/" + std::string(id) + ".ogg";
}

std::string U::xmlPath(const std::string& id, const std::string& extension, const std::string& folder) {
    const bool raw = id.starts_with("raw:") || id.starts_with("RAW:");
    // No slash is inserted between folder and id, so a folder must bring its own trailing one.
    // "raw:ui/menu" gives "ui/menu.xml".
    return (raw ? id.substr(4) : folder + id) + "." + extension;
}

std::optional<std::string> U::xmlText(const std::string& id, const std::string& extension,
                                      const std::string& folder) {
    const std::string path = xmlPath(id, extension, folder);
    // A refused id (one that climbs out of the asset folder) reads as a missing layout.
    try {
        if (!platform::Assets::exists(path, platform::AssetType::TEXT)) return std::nullopt;
        return platform::Assets::getText(path);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Skips whatever precedes the first element, such as declarations and comments. The node is only a
// handle into the document, so the two are returned together.
XmlAccess U::parseXml(const std::string& text, const std::string& path) {
    std::shared_ptr<const pugi::xml_document> document = xml::parse(text, path);
    pugi::xml_node root = document->first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root) return {};
    return {std::move(document), root};
}

XmlAccess U::xml(const std::string& id, const std::string& extension, bool, const std::string& folder) {
    const std::optional<std::string> text = xmlText(id, extension, folder);
    if (!text) return {};
    // The path is built again only to let a parse error name the file; the text itself is already
    // loaded.
    return parseXml(*text, xmlPath(id, extension, folder));
}

XmlAccess U::xmlInFolder(const std::string& id, const std::string& folder) {
    // The id goes behind the folder, so a raw prefix takes effect here only at the start of the
    // folder, or of the id when there is no folder.
    return xml(folder.empty() ? id : folder + "/" + id);
}

// Unlike xml, this does not catch errors from the asset calls, and it rejects a document whose
// first significant node is not an element instead of searching further.
XmlAccess U::getXML(const std::string& id, const std::string& folder, bool getAccess,
                    const std::string& extension) {
    const std::string path = xmlPath(id, extension, folder);
    if (!platform::Assets::exists(path)) return {};
    const std::optional<std::string> text = platform::Assets::getText(path);
    if (!text) return {};
    std::shared_ptr<const pugi::xml_document> document = xml::parse(*text, path);
    // Hands back the document node itself, so the caller sees the top-level declarations and
    // comments that were parsed along with the root.
    if (!getAccess) return {document, *document};
    pugi::xml_node root = document->first_child();
    while (root && (root.type() == pugi::node_declaration || root.type() == pugi::node_pi ||
                    root.type() == pugi::node_comment))
        root = root.next_sibling();
    // Nothing but skipped nodes, or nothing at all, is reported as a "Document" type.
    if (!root) throw Error(std::string("Invalid nodeType ") + nodeTypeName(pugi::node_document));
    if (root.type() != pugi::node_element)
        throw Error(std::string("Invalid nodeType ") + nodeTypeName(root.type()));
    return {document, root};
}

// Replaces forward slashes only, so existing backslashes stay and a second pass changes nothing.
std::string U::fixSlash(std::string_view path) {
    std::string fixed;
    fixed.reserve(path.size());
    const std::string separator = slash();
    for (const char c : path) {
        if (c == '/')
            fixed += separator;
        else
            fixed += c;
    }
    return fixed;
}

} // namespace vudizi::addons::ui
