#pragma once

#include "kit/Ref.h"
#include "modloader/backends/ModlayerAssetType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modlayer::backends {

class ModlayerAssetLibrary;

// What connects the mod file index to an asset system.
class IBackend : public vudizi::RefCounted {
public:
    // Set by the library built over this backend; it owns the backend, so this does not own it.
    ModlayerAssetLibrary* modlayerLibrary = nullptr;

    // Start serving: put the mod library in the asset system's place.
    virtual void init() = 0;
    // Stop serving and give back what init replaced.
    virtual void destroy() = 0;
    virtual void clearCache() = 0;
    [[nodiscard]] virtual bool exists(const std::string& id) = 0;
    [[nodiscard]] virtual std::optional<std::vector<uint8_t>> getBytes(const std::string& id) = 0;
    // After merging.
    [[nodiscard]] virtual std::optional<std::string> getText(const std::string& id) = 0;
    [[nodiscard]] virtual std::optional<std::string> getPath(const std::string& id) = 0;
    [[nodiscard]] virtual std::vector<std::string> list(std::optional<ModlayerAssetType> type) = 0;
    // The id as a path inside a mod folder.
    [[nodiscard]] virtual std::string stripAssetsPrefix(const std::string& id) = 0;
};

} // namespace modlayer::backends
