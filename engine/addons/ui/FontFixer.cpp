/*
 * Resolves font names to font asset ids through one map shared by the whole program. The add
 * function fills the map and fix reads it. Both call init first, which keeps an existing map, so
 * no set-up call is needed.
 */
#include "engine/addons/ui/FontFixer.h"

#include "kit/Error.h"
#include "platform/display/AssetType.h"
#include "platform/display/Assets.h"

namespace vudizi::addons::ui {

std::optional<std::map<std::string, std::string, std::less<>>> FontFixer::name2File;

void FontFixer::init() {
    if (!name2File) name2File.emplace();
}

std::string FontFixer::add(std::string_view file, std::string_view name) {
    init();
    if (!name.empty())
        if (const auto found = name2File->find(name); found != name2File->end()) return found->second;
    Ref<platform::Font> font;
    try {
        if (!platform::Assets::exists(file, platform::AssetType::FONT)) return std::string(file);
        font = platform::Assets::getFont(file, true);
    } catch (const Error&) {
        return std::string(file);
    }
    if (!font) return std::string(file);
    // A name passed in reaches this point only if it was free; a family name is not checked, so a
    // later file of the same family replaces the earlier one.
    const std::string registered = name.empty() ? font->get_fontName() : std::string(name);
    (*name2File)[registered] = std::string(file);
    return fix(file);
}

std::string FontFixer::fix(std::string_view text) {
    init();
    // Text with ".ttf" in it skips the map, while an ".otf" id is still looked up as a name.
    if (text.find(".ttf") == std::string_view::npos)
        if (const auto found = name2File->find(text); found != name2File->end()) return found->second;
    return std::string(text);
}

bool fontAssetExists(const std::string& id) {
    return platform::Assets::exists(id, platform::AssetType::FONT);
}

} // namespace vudizi::addons::ui
