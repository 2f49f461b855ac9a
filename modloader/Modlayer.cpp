#include "modloader/Modlayer.h"

#include "modloader/util/Util.h"

namespace modlayer {

Modlayer::ErrorCallback Modlayer::onError;

void Modlayer::init(InitParams& params) { onError = params.errorCallback; }

void Modlayer::report(ModlayerErrorType severity, const std::string& code, const std::string& message,
                      const std::optional<std::string>& origin) noexcept {
    if (!onError) return;
    try {
        onError(ModlayerError(severity, code, message, origin.value_or("unknown")));
    } catch (...) {
        // A modder's bad file must never end the game, not even through a throwing reporter.
    }
}

void Modlayer::error(const std::string& code, const std::string& message,
                     const std::optional<std::string>& origin) noexcept {
    report(ModlayerErrorType::ERROR, code, message, origin);
}

void Modlayer::warning(const std::string& code, const std::string& message,
                       const std::optional<std::string>& origin) noexcept {
    report(ModlayerErrorType::WARNING, code, message, origin);
}

void Modlayer::notice(const std::string& code, const std::string& message,
                      const std::optional<std::string>& origin) noexcept {
    report(ModlayerErrorType::NOTICE, code, message, origin);
}

std::vector<std::string> Modlayer::getDefaultIgnoreList() {
    return {"_modlayer_meta.json", "_modlayer_icon.png", "_modlayer_pack.txt",
            "ASSET_LICENSE.txt",   "CODE_LICENSE.txt",   "LICENSE.txt"};
}

std::optional<PackList> Modlayer::getModPack(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    PackList pack;
    pack.mods = util::Util::uSplit(*text, ",");
    if (pack.mods.empty()) return std::nullopt;
    pack.versions.assign(pack.mods.size(), "*.*.*");
    for (std::size_t i = 0; i < pack.mods.size(); ++i) {
        if (pack.mods[i].find(':') == std::string::npos) continue;
        const auto parts = util::Util::uSplit(pack.mods[i], ":");
        if (parts.size() != 2) continue;
        pack.mods[i] = parts[0];
        pack.versions[i] = parts[1];
    }
    return pack;
}

} // namespace modlayer
