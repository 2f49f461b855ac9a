#pragma once

#include "modloader/InitParams.h"
#include "modloader/ModlayerError.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace modlayer {

// The pack file's folder list and the version wanted of each, of equal length.
struct PackList {
    std::vector<std::string> mods;
    std::vector<std::string> versions;
};

// The mod loader's static entry. Every problem goes through error, warning or notice to the one
// callback; while none is set, reports are dropped.
class Modlayer {
public:
    Modlayer() = delete;

    using ErrorCallback = std::function<void(const ModlayerError&)>;

    static ErrorCallback onError;

    // Never throw, whatever the callback does: a failing report must not stop the loader.
    static void error(const std::string& code, const std::string& message,
                      const std::optional<std::string>& origin = std::nullopt) noexcept;
    static void warning(const std::string& code, const std::string& message,
                        const std::optional<std::string>& origin = std::nullopt) noexcept;
    static void notice(const std::string& code, const std::string& message,
                       const std::optional<std::string>& origin = std::nullopt) noexcept;

    // Starts the loader over the listed mod folders. No mod folder is read yet: the game runs on
    // its base assets alone.
    static void init(InitParams& params);

    [[nodiscard]] static std::vector<std::string> getDefaultIgnoreList();
    [[nodiscard]] static std::optional<PackList> getModPack(const std::optional<std::string>& text);

private:
    static void report(ModlayerErrorType severity, const std::string& code, const std::string& message,
                       const std::optional<std::string>& origin) noexcept;
};

} // namespace modlayer
