/*
 * Applies mods' merge and append files to a game text, and holds the string, path and XML helpers
 * this needs. mergeAndAppendText takes the text through the mod folders in order; for each step a
 * format is chosen from the parse rules, the mod's file is fetched through the caller's reader,
 * and the format does the work. The formats call back into this code for the plain text joins.
 * Positions in the u-named string functions count characters, not bytes, and are converted around
 * the byte searches.
 */
#include "modloader/util/Util.h"

#include "kit/AsciiCase.h"
#include "kit/VzUnicodeUtil.h"
#include "modloader/Modlayer.h"
#include "modloader/format/BaseParseFormat.h"
#include "modloader/format/ParseRules.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace modlayer::util {

using vudizi::util::VzUnicodeUtil;

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The size test must come first: with a suffix longer than the text the subtraction would wrap
// round and compare would throw.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Turns a character index into a byte offset, with a negative index counting as 0; charAtByte goes
// the other way by measuring the text before the byte.
std::size_t byteAt(std::string_view text, int index) {
    return VzUnicodeUtil::byteOffset(text, std::max(index, 0));
}

int charAtByte(std::string_view text, std::size_t byte) {
    return VzUnicodeUtil::uLength(text.substr(0, byte));
}

// The part after "assets/" keeps the pipeline's two lookups apart: rules by path, then by extension.
const format::BaseParseFormat* chooseFormat(const std::string& id, const format::ParseRules& rules,
                                            std::string& stripped, std::string& extension) {
    // Both output strings are filled before the lookups, because mergeText names them in its error
    // when no format is found.
    extension = Util::uExtension(id, true);
    stripped = Util::stripAssetsPrefix(id);
    // A rule for the exact path wins over the rule for its extension.
    if (const auto* byPath = rules.get(stripped)) return byPath;
    return rules.get(extension);
}

bool isXmlBlank(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

// Removes a tag from the very start of the text, up to the first '>', and then the blanks after
// it, so that a following call finds the next tag at the start. Text that begins otherwise comes
// back untouched, leading blanks included. With no '>' only leading blanks are trimmed.
std::string stripHeader(std::string text, std::string_view header) {
    if (!startsWith(text, header)) return text;
    const auto close = text.find('>');
    if (close == std::string::npos) return Util::trimLeadingWhiteSpace(text);
    return Util::trimLeadingWhiteSpace(text.substr(close + 1));
}

} // namespace

// Each folder's result is the input of the next, so the order of modFolders decides which mod has
// the last word. Within one folder the merge runs before the append, so a mod's merge doesn't see
// its own appended text.
std::string Util::mergeAndAppendText(const std::string& baseText, const std::string& id,
                                     const std::vector<std::string>& modFolders,
                                     const ReadModText& readModText, const format::ParseRules& rules) {
    std::string text = baseText;
    for (const std::string& folder : modFolders) {
        if (hasMerge(id, folder)) text = mergeText(text, id, folder, readModText, rules);
        if (hasAppend(id, folder)) text = appendText(text, id, folder, readModText, rules);
    }
    return text;
}

std::string Util::mergeText(const std::string& text, const std::string& id, const std::string& modFolder,
                            const ReadModText& readModText, const format::ParseRules& rules) {
    std::string stripped, extension;
    const format::BaseParseFormat* format = chooseFormat(id, rules, stripped, extension);
    if (!format) {
        Modlayer::error("merge_error", "Could not merge file (" + stripped +
                                           "), no parse format was specified for extension (" + extension +
                                           ").");
        return text;
    }
    // The reader may be an empty function; calling that would throw, so it counts as having no
    // file.
    const auto mergeFile = readModText ? readModText("_merge" + sl() + stripped, modFolder) : std::nullopt;
    if (!mergeFile) return text;
    return format->merge(text, *mergeFile, stripped);
}

std::string Util::appendText(const std::string& text, const std::string& id, const std::string& modFolder,
                             const ReadModText& readModText, const format::ParseRules& rules) {
    std::string stripped, extension;
    const format::BaseParseFormat* format = chooseFormat(id, rules, stripped, extension);
    // No error is reported here, unlike in mergeText; the text just passes through.
    if (!format) return text;
    const auto appendFile =
        readModText ? readModText(pathJoin("_append", stripped), modFolder) : std::nullopt;
    if (!appendFile) return text;
    return format->append(text, *appendFile, stripped);
}

bool Util::hasMerge(const std::string& id, const std::string& modFolder) {
    return hasSpecial(id, "_merge", modFolder);
}

bool Util::hasAppend(const std::string& id, const std::string& modFolder) {
    return hasSpecial(id, "_append", modFolder);
}

// The error_code overload makes a failed query count as no file instead of throwing. The id loses
// its "assets/" prefix, so "assets/data/x.xml" is looked for as "_merge/data/x.xml" in the mod
// folder.
bool Util::hasSpecial(const std::string& id, const std::string& specialFolder, const std::string& modFolder) {
    std::error_code ec;
    return std::filesystem::exists(modFolder + "/" + specialFolder + "/" + stripAssetsPrefix(id), ec);
}

// Only the first '\r' and the first '\n' are looked at. The answer is "\r\n" when they are
// neighbours in that order; a lone '\r' or an earlier bare '\n' gives "\n".
std::string Util::detectEndline(std::string_view text) {
    const auto cr = text.find('\r');
    if (cr == std::string_view::npos) return "\n";
    const auto lf = text.find('\n');
    return lf == cr + 1 ? "\r\n" : "\n";
}

std::string Util::appendCSVOrTSV(const std::string& base, const std::string& appended, const std::string&) {
    const std::string endline = detectEndline(base);
    std::string converted;
    converted.reserve(appended.size());
    for (std::size_t i = 0; i < appended.size(); ++i) {
        const char c = appended[i];
        // Line ends of the appended text are changed to those of the base. With "\n", the '\r' of
        // a pair is left out; with "\r\n", a bare '\n' gets a '\r' before it, and one that already
        // has it is not doubled.
        if (endline == "\n") {
            if (c == '\r' && i + 1 < appended.size() && appended[i + 1] == '\n') continue;
        } else if (c == '\n' && (i == 0 || appended[i - 1] != '\r')) {
            converted += '\r';
        }
        converted += c;
    }
    std::string result = base;
    // Without this line end the first appended row would run on from the last row of the base.
    if (base.empty() || base.back() != '\n') result += endline;
    return result + converted;
}

std::string Util::stripAssetsPrefix(const std::string& id) {
    return startsWith(id, "assets/") ? id.substr(7) : id;
}

std::string Util::pathJoin(const std::string& a, const std::string& b) {
    // An empty first part counts as ending in a slash, so joining "" and "x" gives "x" and not the
    // absolute "/x". When both sides bring a slash, cleanSlashes reduces the two to one.
    const bool aEnds = a.empty() || a.back() == '/' || a.back() == '\\';
    const bool bStarts = !b.empty() && (b.front() == '/' || b.front() == '\\');
    return cleanSlashes(aEnds || bStarts ? a + b : a + "/" + b);
}

std::string Util::cleanSlashes(const std::string& path) {
    std::string forward = path;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    std::string out;
    out.reserve(forward.size());
    for (std::size_t i = 0; i < forward.size(); ++i) {
        out += forward[i];
        if (forward[i] == '/' && i + 1 < forward.size() && forward[i + 1] == '/') ++i;
    }
    return out;
}

std::string Util::uPathPop(const std::string& path) {
    // uSplit with a separator returns at least one piece, so pop_back has something to remove.
    // "a/b/c" gives "a/b", and a name without a slash gives an empty string.
    auto pieces = uSplit(path, "/");
    pieces.pop_back();
    return uJoin(pieces, "/");
}

// Text without a dot comes back whole, so a bare "xml" is its own extension.
std::string Util::uExtension(const std::string& path, bool lowerCase) {
    const auto dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
    return lowerCase ? vudizi::asciiLower(extension) : extension;
}

std::string Util::uCombine(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& piece : list) out += piece;
    return out;
}

std::string Util::uJoin(const std::vector<std::string>& list, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += separator;
        out += list[i];
    }
    return out;
}

// With a separator, empty pieces are kept and there is at least one piece: "a,,b" gives "a", ""
// and "b", and an empty text gives one empty piece. An empty separator splits into characters, and
// then an empty text gives no pieces.
std::vector<std::string> Util::uSplit(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        std::size_t offset = 0;
        // decode moves offset past one character, and the loop depends on that to end. The decoded
        // value is not needed, since the piece is cut from the original bytes.
        while (offset < text.size()) {
            const std::size_t from = offset;
            (void)VzUnicodeUtil::decode(text, offset);
            pieces.push_back(text.substr(from, offset - from));
        }
        return pieces;
    }
    std::size_t from = 0;
    for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

std::string Util::uSplitReplace(const std::string& text, const std::string& find,
                                const std::string& replacement) {
    // An empty find must stop here, as uSplit would split the text into characters and the
    // replacement would land between them.
    if (find.empty()) return text;
    return uJoin(uSplit(text, find), replacement);
}

int Util::uLength(std::string_view text) { return VzUnicodeUtil::uLength(text); }

std::string Util::uCharAt(const std::string& text, int position) {
    if (position < 0 || position >= uLength(text)) return "";
    return VzUnicodeUtil::uSub(text, position, 1);
}

int Util::uIndexOf(const std::string& text, const std::string& piece, int start) {
    const auto at = text.find(piece, byteAt(text, start));
    return at == std::string::npos ? -1 : charAtByte(text, at);
}

// A match may begin at start or before it. Without a start the search begins at the end of the
// text.
int Util::uLastIndexOf(const std::string& text, const std::string& piece, std::optional<int> start) {
    const std::size_t from = start ? byteAt(text, *start) : std::string::npos;
    const auto at = text.rfind(piece, from);
    return at == std::string::npos ? -1 : charAtByte(text, at);
}

// A negative start counts from the end: on "abcdef" a start of -2 gives "ef", and one beyond the
// beginning becomes 0. A length that runs past the end is cut to what is left.
std::string Util::uSubstr(const std::string& text, int start, std::optional<int> length) {
    const int size = uLength(text);
    if (start < 0) start = std::max(0, size + start);
    if (start >= size) return "";
    const int count = length ? *length : size - start;
    if (count <= 0) return "";
    return VzUnicodeUtil::uSub(text, start, std::min(count, size - start));
}

// The second number is an end position, not a length, and negative values become 0 instead of
// counting from the end. Positions in the wrong order are swapped, so 4 and 1 on "abcdef" give
// "bcd".
std::string Util::uSubstring(const std::string& text, int start, std::optional<int> end) {
    const int size = uLength(text);
    int last = end ? *end : size;
    start = std::clamp(start, 0, size);
    last = std::clamp(last, 0, size);
    if (start > last) std::swap(start, last);
    if (start == last) return "";
    return VzUnicodeUtil::uSub(text, start, last - start);
}

// At most one occurrence is removed, and character may be longer than a single character.
std::string Util::uTrimFinalCharIf(const std::string& text, const std::string& character) {
    if (character.empty() || !endsWith(text, character)) return text;
    return text.substr(0, text.size() - character.size());
}

std::string Util::uTrimFirstCharIf(const std::string& text, const std::string& character) {
    if (character.empty() || !startsWith(text, character)) return text;
    return text.substr(character.size());
}

std::string Util::uTrimFinalEndlines(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    return text.substr(0, end);
}

std::string Util::uTrimFirstEndlines(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && (text[begin] == '\n' || text[begin] == '\r')) ++begin;
    return text.substr(begin);
}

// The first text keeps its opening data tag and the second its closing one, so together they form
// a single root.
std::string Util::appendXML(const std::string& a, const std::string& b) {
    return stripXML(a, false, true) + stripXML(b, true, false);
}

// Both texts lose their headers and footers, and a new declaration and data root go around the two
// bodies, so the result has one root whichever wrappers the inputs had.
std::string Util::appendSpecialXML(const std::string& a, const std::string& b,
                                   const std::vector<std::string>& headers,
                                   const std::vector<std::string>& footers) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>" + std::string("<data>") +
           stripXML(a, true, true, headers, footers) + stripXML(b, true, true, headers, footers) + "</data>";
}

std::string Util::stripXML(const std::string& text, bool stripHeaders, bool stripFooters,
                           const std::vector<std::string>& headers, const std::vector<std::string>& footers) {
    // Comments go first, because one at the start would keep the headers from matching and one at
    // the end would hide the closing tag.
    std::string out = stripComments(text);
    if (stripHeaders) {
        // The order follows the document: the declaration, then the data root, then the caller's
        // headers in list order. A header that isn't at the front when its turn comes stays in the
        // text.
        out = stripHeader(std::move(out), "<?xml");
        out = stripHeader(std::move(out), "<data");
        for (const auto& header : headers) out = stripHeader(std::move(out), header);
    }
    if (stripFooters) {
        out = trimTrailingWhiteSpace(out);
        // The closing data tag is 7 characters long. It goes before the caller's footers, which
        // can only match once they are last; blanks are trimmed before each match for the same
        // reason.
        if (endsWith(out, "</data>")) out.resize(out.size() - 7);
        for (const auto& footer : footers) {
            out = trimTrailingWhiteSpace(out);
            if (endsWith(out, footer)) out.resize(out.size() - footer.size());
        }
    }
    return out;
}

std::string Util::stripComments(const std::string& text) {
    std::string out = text;
    for (;;) {
        const auto open = out.find("<!--");
        if (open == std::string::npos) return out;
        // The search starts after the 4 characters of the opening mark, so its own dashes can't
        // serve as part of the closing one. An unclosed comment stays in the text.
        const auto close = out.find("-->", open + 4);
        if (close == std::string::npos) return out;
        out.erase(open, close + 3 - open);
    }
}

std::string Util::trimLeadingWhiteSpace(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && isXmlBlank(text[begin])) ++begin;
    return text.substr(begin);
}

std::string Util::trimTrailingWhiteSpace(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && isXmlBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

// Appends a copy of node under target and returns the copy. For a document the child elements go
// straight into target, which is itself returned; a null node gives a null result. Recursion goes
// as deep as the elements are nested.
pugi::xml_node Util::copyXml(const pugi::xml_node& node, pugi::xml_node target) {
    switch (node.type()) {
    case pugi::node_element: {
        pugi::xml_node copy = target.append_child(node.name());
        // pugixml stores its own copy of the strings, so the new element doesn't depend on the
        // source document staying alive.
        for (const pugi::xml_attribute& attribute : node.attributes())
            copy.append_attribute(attribute.name()) = attribute.value();
        // Only child elements are carried over; text, CDATA and comments inside a copied element
        // are left out. Such a node is copied only when it is passed in directly, through the
        // default case.
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element) copyXml(child, copy);
        return copy;
    }
    case pugi::node_document: {
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element) copyXml(child, target);
        return target;
    }
    case pugi::node_null: return {};
    default: {
        pugi::xml_node copy = target.append_child(node.type());
        copy.set_name(node.name());
        copy.set_value(node.value());
        return copy;
    }
    }
}

} // namespace modlayer::util
