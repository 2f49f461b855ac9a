#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vudizi::addons::ui {

// Font files registered under the family names the fonts carry, so that a layout may name a
// font by either.
class FontFixer {
public:
    FontFixer() = delete;

    // Made on first use of any function here; grows for the whole run.
    static std::optional<std::map<std::string, std::string, std::less<>>> name2File;

    static void init();
    // Registers a font asset under the name given, else under its own family name, and answers
    // fix of the file; a name registered already answers its file. A file that is no font
    // asset, or does not read, is answered unchanged.
    static std::string add(std::string_view file, std::string_view name = "");
    // The file registered under a name (a text without ".ttf"); else the text itself.
    [[nodiscard]] static std::string fix(std::string_view text);
};

// Whether the asset libraries hold a font under the id; an id they refuse holds none.
[[nodiscard]] bool fontAssetExists(const std::string& id);

} // namespace vudizi::addons::ui
