/*
 * Splits a text into lines at the configured ending and joins them again with getEndl. merge works
 * on the parsed lines and prints the result, while append joins the raw texts without parsing.
 */
#include "modloader/format/LinesParseFormat.h"

#include "modloader/util/Util.h"

namespace modlayer::format {

using util::Util;

std::string LinesParseFormat::getEndl() const {
    switch (endline) {
    case EndLineType::CR: return "\r";
    case EndLineType::CRLF: return "\r\n";
    case EndLineType::LF:
    // ANY names no single ending to write, so it shares "\n" with LF.
    case EndLineType::ANY: break;
    }
    return "\n";
}

std::vector<std::string> LinesParseFormat::parse(const std::string& text) const {
    // merge relies on this empty list to hand back an empty base unchanged.
    if (text.empty()) return {};
    switch (endline) {
    case EndLineType::LF: return Util::uSplit(text, "\n");
    case EndLineType::CR: return Util::uSplit(text, "\r");
    case EndLineType::CRLF: return Util::uSplit(text, "\r\n");
    case EndLineType::ANY: break;
    }
    return Util::uSplit(Util::uSplitReplace(text, "\n", "\r"), "\r");
}

std::string LinesParseFormat::print(const std::vector<std::string>& lines) const {
    return Util::uJoin(lines, getEndl());
}

std::string LinesParseFormat::append(const std::string& baseText, const std::string& appendText,
                                     const std::string&) const {
    return baseText + getEndl() + appendText;
}

std::string LinesParseFormat::merge(const std::string& baseText, const std::string& mergeText,
                                    const std::string&) const {
    if (mergeText.empty()) return baseText;
    const auto baseLines = parse(baseText);
    if (baseLines.empty()) return baseText;
    auto replacement = parse(mergeText);
    // A key with no lines after it leaves the base as it was, instead of deleting the matching
    // lines.
    if (replacement.size() < 2) return baseText;
    const std::string key = replacement.front();
    replacement.erase(replacement.begin());
    std::vector<std::string> merged;
    for (const auto& line : baseLines) {
        // Each matching line receives the whole replacement. With the merge lines "hp=" and
        // "hp=9", the base lines "hp=1", "mp=2" become "hp=9", "mp=2". An empty key matches every
        // line.
        if (line.compare(0, key.size(), key) == 0)
            merged.insert(merged.end(), replacement.begin(), replacement.end());
        else
            merged.push_back(line);
    }
    return print(merged);
}

} // namespace modlayer::format
