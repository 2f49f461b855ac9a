#pragma once

#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modlayer::format {
class ParseRules;
}

namespace modlayer::util {

// Paths, special folders, character strings and line breaks of the mod loader, and the pipeline
// that passes every text asset through the mods' "_merge" and "_append" files.
// Positions and lengths count characters (code points), not bytes.
class Util {
public:
    Util() = delete;

    // (path inside a mod folder, mod folder) -> that file's text, or none.
    using ReadModText = std::function<std::optional<std::string>(const std::string&, const std::string&)>;

    [[nodiscard]] static std::string mergeAndAppendText(const std::string& baseText, const std::string& id,
                                                        const std::vector<std::string>& modFolders,
                                                        const ReadModText& readModText,
                                                        const format::ParseRules& rules);
    [[nodiscard]] static std::string mergeText(const std::string& text, const std::string& id,
                                               const std::string& modFolder, const ReadModText& readModText,
                                               const format::ParseRules& rules);
    [[nodiscard]] static std::string appendText(const std::string& text, const std::string& id,
                                                const std::string& modFolder, const ReadModText& readModText,
                                                const format::ParseRules& rules);
    [[nodiscard]] static bool hasMerge(const std::string& id, const std::string& modFolder);
    [[nodiscard]] static bool hasAppend(const std::string& id, const std::string& modFolder);
    [[nodiscard]] static bool hasSpecial(const std::string& id, const std::string& specialFolder,
                                         const std::string& modFolder);

    // The base text's line break: CR LF when its first LF directly follows its first CR, else LF.
    [[nodiscard]] static std::string detectEndline(std::string_view text);
    [[nodiscard]] static std::string appendCSVOrTSV(const std::string& base, const std::string& appended,
                                                    const std::string& id);

    [[nodiscard]] static std::string sl() { return "/"; }
    [[nodiscard]] static std::string stripAssetsPrefix(const std::string& id);
    [[nodiscard]] static std::string pathJoin(const std::string& a, const std::string& b);
    [[nodiscard]] static std::string cleanSlashes(const std::string& path);
    [[nodiscard]] static std::string uPathPop(const std::string& path);
    [[nodiscard]] static std::string uExtension(const std::string& path, bool lowerCase = false);
    [[nodiscard]] static std::string uCat(const std::string& a, const std::string& b) { return a + b; }
    [[nodiscard]] static std::string uCombine(const std::vector<std::string>& list);
    [[nodiscard]] static std::string uJoin(const std::vector<std::string>& list,
                                           const std::string& separator);
    // An empty separator splits into characters; an empty text gives one empty piece.
    [[nodiscard]] static std::vector<std::string> uSplit(const std::string& text,
                                                         const std::string& separator);
    [[nodiscard]] static std::string uSplitReplace(const std::string& text, const std::string& find,
                                                   const std::string& replacement);
    [[nodiscard]] static int uLength(std::string_view text);
    [[nodiscard]] static std::string uCharAt(const std::string& text, int position);
    [[nodiscard]] static int uIndexOf(const std::string& text, const std::string& piece, int start = 0);
    // A start of none searches from the end.
    [[nodiscard]] static int uLastIndexOf(const std::string& text, const std::string& piece,
                                          std::optional<int> start = std::nullopt);
    // A negative start counts from the end; no length runs to the end; a negative length gives "".
    [[nodiscard]] static std::string uSubstr(const std::string& text, int start,
                                             std::optional<int> length = std::nullopt);
    // Negative ends count as 0, ends past the text as its length, and reversed ends are swapped.
    [[nodiscard]] static std::string uSubstring(const std::string& text, int start,
                                                std::optional<int> end = std::nullopt);
    [[nodiscard]] static std::string uTrimFinalCharIf(const std::string& text, const std::string& character);
    [[nodiscard]] static std::string uTrimFirstCharIf(const std::string& text, const std::string& character);
    [[nodiscard]] static std::string uTrimFinalEndlines(const std::string& text);
    [[nodiscard]] static std::string uTrimFirstEndlines(const std::string& text);

    // XML texts, worked on as text: nothing here parses.
    [[nodiscard]] static std::string appendXML(const std::string& a, const std::string& b);
    [[nodiscard]] static std::string appendSpecialXML(const std::string& a, const std::string& b,
                                                      const std::vector<std::string>& headers,
                                                      const std::vector<std::string>& footers);
    [[nodiscard]] static std::string stripXML(const std::string& text, bool stripHeaders = true,
                                              bool stripFooters = true,
                                              const std::vector<std::string>& headers = {},
                                              const std::vector<std::string>& footers = {});
    [[nodiscard]] static std::string stripComments(const std::string& text);
    [[nodiscard]] static std::string trimLeadingWhiteSpace(const std::string& text);
    [[nodiscard]] static std::string trimTrailingWhiteSpace(const std::string& text);
    // Copies a node under `target` (appended as its last child): elements keep their name,
    // attributes and element children, but no text; other nodes keep their value.
    static pugi::xml_node copyXml(const pugi::xml_node& node, pugi::xml_node target);
};

} // namespace modlayer::util
