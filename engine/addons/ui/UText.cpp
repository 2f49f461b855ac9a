/*
 * Helpers for letter case, colours, number lists, JSON and XML. The XML readers and copiers return
 * an XmlAccess that carries a root element together with the document owning it, because a pugi
 * node is only a handle into its document. Copies are therefore placed in documents of their own.
 * A missing file gives an empty or null result; on other read failures readXml throws, while json
 * turns an Error into null.
 */
#include "engine/addons/ui/U.h"

#include "kit/AsciiCase.h"
#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/RegexPattern.h"
#include "kit/VzUnicodeUtil.h"
#include "kit/Xml.h"
#include "platform/display/Assets.h"
#include "platform/display/AtomicFileWriter.h"
#include "platform/display/FileReader.h"

#include <algorithm>
#include <sstream>

namespace vudizi::addons::ui {

namespace {

// The longest number list a text may spell out ("0-2000000000" would otherwise ask for 8 GB).
constexpr std::size_t uIntListLimit = std::size_t(1) << 20;

// Bytes outside a to z pass unchanged, which keeps multi-byte UTF-8 characters whole.
std::string uTextUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The parts are views into text, which must outlive them. Neighbouring separators give empty parts
// ("a,,b" gives three), and even an empty text gives one. The separator must not be empty, or
// start would never advance.
std::vector<std::string_view> uTextSplit(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// The first code point (one character) and what follows it.
std::pair<std::string_view, std::string_view> uTextFirst(std::string_view text) {
    const std::size_t end = util::VzUnicodeUtil::byteOffset(text, 1);
    return {text.substr(0, end), text.substr(end)};
}

std::string uPrintRaw(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// Runs `visit` for every single number a list text spells and `visitRange` for every range
// (first and last included), refusing the text when the numbers would pass the limit. A range is
// counted whole before it is visited, so that a short text spelling a long list is refused before
// any of it is built, and a range within the limit is built in one piece, not a number at a time.
template <class Visit, class VisitRange>
void uIntList(std::string_view text, Visit visit, VisitRange visitRange) {
    std::size_t count = 0;
    // count never passes the limit, so the subtraction cannot wrap, whereas count + numbers could.
    const auto claim = [&](std::size_t numbers) {
        if (numbers > uIntListLimit - count)
            throw Error("U.intStr_to_arr(): the list spells more than " + std::to_string(uIntListLimit) +
                        " numbers");
        count += numbers;
    };
    for (const std::string_view part : uTextSplit(text, ",")) {
        if (part.find('-') == std::string_view::npos) {
            claim(1);
            visit(num::parseInt(part));
            continue;
        }
        const std::vector<std::string_view> ends = uTextSplit(part, "-");
        // Only two ends make a range: "1-2-3" is skipped, as is a reversed "5-3" below. An end
        // that is no number counts as 0.
        if (ends.size() != 2) continue;
        const int32_t start = num::parseInt(ends[0]).value_or(0);
        const int32_t end = num::parseInt(ends[1]).value_or(0);
        if (start < 0 || start > end) continue;
        // Counted in 64 bits, since 0 to INT32_MAX holds one number more than an int32_t can
        // express.
        claim(static_cast<std::size_t>(int64_t(end) - start + 1));
        visitRange(start, end);
    }
}

// append_copy takes a node with everything below it. A document node cannot be appended to another
// document, so its children are copied one by one.
std::shared_ptr<pugi::xml_document> uDocumentHolding(const pugi::xml_node& node) {
    auto document = std::make_shared<pugi::xml_document>();
    if (node.type() == pugi::node_document) {
        for (const pugi::xml_node& child : node.children()) document->append_copy(child);
    } else {
        document->append_copy(node);
    }
    return document;
}

XmlAccess uFirstElementOf(std::shared_ptr<const pugi::xml_document> document) {
    pugi::xml_node root = document->first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root) return {};
    // Moving the shared pointer leaves the document where it is, so root stays valid, and the
    // result keeps it alive.
    return {std::move(document), root};
}

} // namespace

std::string U::strCase(std::string_view text, std::string_view code) {
    if (code == "u") return uTextUpper(text);
    if (code == "l") return asciiLower(text);
    if (code == "fu") return FU(text);
    if (code == "fu_") return FU_(text);
    return std::string(text);
}

// Changes the first letter only, while FUL also lowers the rest: "hELLO" gives "HELLO" here and
// "Hello" there.
std::string U::FU(std::string_view text) {
    const auto [first, rest] = uTextFirst(text);
    return uTextUpper(first) + std::string(rest);
}

std::string U::FUL(std::string_view text) {
    const auto [first, rest] = uTextFirst(text);
    return uTextUpper(first) + asciiLower(rest);
}

// Splitting and joining at single spaces keeps runs of them: "a  b" gives "A  B".
std::string U::FU_(std::string_view text) {
    std::string out;
    bool firstPiece = true;
    for (const std::string_view piece : uTextSplit(text, " ")) {
        if (!firstPiece) out += ' ';
        firstPiece = false;
        out += FU(piece);
    }
    return out;
}

std::string U::padDigits(int32_t number, int32_t digits, std::string_view pad) {
    int32_t count = 0;
    if (number == 0) {
        count = 1;
    } else {
        // Counts digits by dividing: 250, 25 and 2.5 are at least 1, so 250 has three. Zero would
        // count none, hence the case above.
        for (double value = number; value >= 1; value /= 10) ++count;
    }
    std::string out;
    for (int32_t i = count; i < digits; ++i) out += pad;
    return out + num::toText(number);
}

int32_t U::hexChar2dec(std::string_view hexChar) {
    if (hexChar == "10") return 10;
    if (hexChar.size() == 1)
        if (const int digit = num::hexDigit(hexChar[0]); digit >= 0) return digit;
    throw Error("U.hexChar2dec() illegal char(" + std::string(hexChar) + ")");
}

int32_t U::hex2dec(std::string_view hex) {
    int32_t value = 0;
    int32_t weight = 1;
    for (std::size_t i = hex.size(); i-- > 0;) {
        // The rightmost digit has weight 1 and each step to the left 16 times more: "1F" gives 15
        // + 16 = 31. The sum wraps at 32 bits, so "FFFFFFFF" gives -1.
        value = num::wrapAdd(value, num::wrapMul(hexChar2dec(hex.substr(i, 1)), weight));
        weight = num::wrapMul(weight, 16);
    }
    return value;
}

std::array<int32_t, 3> U::hex2rgb(int32_t color) {
    return {(color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF};
}

// Channels are not masked, so each must lie in 0 to 255 or its bits run into the neighbour.
int32_t U::rgb2hex(int32_t red, int32_t green, int32_t blue) {
    return static_cast<int32_t>((static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) |
                                static_cast<uint32_t>(blue));
}

int32_t U::interpolate(int32_t color1, int32_t color2, double amount) {
    amount = std::clamp(amount, 0.0, 1.0);
    const std::array<int32_t, 3> a = hex2rgb(color1);
    const std::array<int32_t, 3> b = hex2rgb(color2);
    std::array<int32_t, 3> mixed{};
    // Fractions are cut off: halfway between 0 and 255 is 127. Alpha takes no part, since hex2rgb
    // drops it.
    for (std::size_t i = 0; i < 3; ++i) mixed[i] = num::truncInt(a[i] * (1 - amount) + b[i] * amount) & 0xFF;
    return rgb2hex(mixed[0], mixed[1], mixed[2]);
}

// "1,3-5" gives 1, 3, 4, 5. A single entry that is no number becomes 0 here, but "null" in
// intStr_to_arrStr.
std::vector<int32_t> U::intStr_to_arr(std::string_view text) {
    std::vector<int32_t> values;
    uIntList(
        text, [&](const std::optional<int32_t>& value) { values.push_back(value.value_or(0)); },
        [&](int32_t first, int32_t last) {
            const std::size_t at = values.size();
            values.resize(at + static_cast<std::size_t>(int64_t(last) - first + 1));
            int32_t* out = values.data() + at;
            for (int64_t value = first; value <= last; ++value) *out++ = static_cast<int32_t>(value);
        });
    return values;
}

std::vector<std::string> U::intStr_to_arrStr(std::string_view text) {
    std::vector<std::string> values;
    uIntList(
        text,
        [&](const std::optional<int32_t>& value) {
            values.push_back(value ? num::toText(*value) : std::string("null"));
        },
        [&](int32_t first, int32_t last) {
            for (int64_t value = first; value <= last; ++value)
                values.push_back(num::toText(static_cast<int32_t>(value)));
        });
    return values;
}

// Puts a marker between neighbouring tags, splits there and writes each piece on a line of its
// own, indented by depth. An element with one empty child takes three lines, the child one tab in.
std::string U::formatXml(const pugi::xml_node& node) {
    static const RegexPattern between(">[^`<]*<", false);
    static constexpr std::string_view marker = "___SPLITHERE___";
    const std::string printed = uPrintRaw(node);
    std::string marked;
    std::size_t copied = 0;
    for (std::size_t at = 0; at <= printed.size();) {
        std::optional<RegexPattern::Span> span;
        try {
            span = between.find(printed, at);
        } catch (const RegexPattern::LimitError&) {
            // When the pattern gives up, the search stops and the rest of the text stays in one
            // piece.
            span.reset();
        }
        if (!span) break;
        marked.append(printed, copied, span->begin - copied).append(">").append(marker).append("<");
        copied = span->end;
        at = span->end;
    }
    marked.append(printed, copied);

    std::string out;
    int32_t depth = 0;
    for (const std::string_view piece : uTextSplit(marked, marker)) {
        for (int32_t i = 0; i < depth; ++i) out += '\t';
        if (piece.starts_with("</")) {
            // The tabs are already written at the depth of the children, so a closing tag takes
            // one back.
            if (!out.empty()) out.pop_back();
            --depth;
        } else if (piece.size() >= 2 && piece.back() == '>' && piece[piece.size() - 2] != '/' &&
                   piece[piece.size() - 2] != '-') {
            // Empty elements end in "/>" and comments in "-->"; neither opens a level.
            ++depth;
        }
        out.append(piece).append("\n");
    }
    return out;
}

Dynamic U::json(const std::string& id, const std::string& extension, const std::string& folder) {
    const std::string path = folder + id + "." + extension;
    std::optional<std::string> text;
    try {
        if (!platform::Assets::exists(path)) return nullptr;
        text = platform::Assets::getText(path);
    } catch (const Error&) {
        return nullptr;
    }
    if (!text || text->empty()) return nullptr;
    // Kept outside the try block, so an Error thrown by the parser reaches the caller, unlike one
    // from reading.
    return vudizi::json::parse(*text, path);
}

XmlAccess U::readXml(const std::string& path) {
    const platform::FileReader::Result file =
        platform::FileReader::read(path, platform::FileReader::TEXT_LIMIT);
    if (file.status == platform::FileReader::Status::MISSING) return {};
    if (!file.read()) throw Error(path + " " + file.why(platform::FileReader::TEXT_LIMIT));
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    return uFirstElementOf(xml::parse(text, path));
}

XmlAccess U::readAccess(const std::string& path) { return readXml(path); }

void U::writeXml(const pugi::xml_node& node, const std::string& path, bool dataWrapper, bool header) {
    std::string text;
    if (header) text += "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
    if (dataWrapper) text += "<data>\n";
    text += uPrintRaw(node);
    if (dataWrapper) text += "</data>";
    const platform::AtomicFileWriter::Result written = platform::AtomicFileWriter::write(path, text);
    if (!written.written()) throw Error("U.writeXml(): " + path + " was not written: " + written.why());
}

XmlAccess U::copyXml(const pugi::xml_node& node) {
    if (!node) return {};
    return uFirstElementOf(uDocumentHolding(node));
}

XmlAccess U::copyAccess(const XmlAccess& access) { return copyXml(access.node); }

XmlAccess U::unparentXML(const pugi::xml_node& node) {
    if (!node) return {};
    // The copy must come first: remove_child destroys the node with its subtree, after which the
    // handle passed in must not be used. Callers go on with the returned access.
    const std::shared_ptr<pugi::xml_document> own = uDocumentHolding(node);
    if (pugi::xml_node parent = node.parent()) parent.remove_child(node);
    return uFirstElementOf(own);
}

Dynamic U::field(const Dynamic& object, std::string_view name, const Dynamic& defaultValue) {
    // A null object gives null, not the default. The default is for a field that is missing or
    // null, or an object that is no record.
    if (object.isNull()) return nullptr;
    if (const DynamicRecord* record = object.getRecord())
        if (const Dynamic* value = record->find(name); value && !value->isNull()) return *value;
    return defaultValue;
}

} // namespace vudizi::addons::ui
