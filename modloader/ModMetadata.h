#pragma once

#include "modloader/PackList.h"
#include "modloader/util/SemanticVersion.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace modlayer {

// What a mod folder says of itself in "_modlayer_meta.json", with its icon and pack list.
class ModMetadata {
public:
    // None after a report: text that is not JSON ("parse_meta") or a version that does not parse
    // ("parse_mod_api_version", "parse_mod_version").
    [[nodiscard]] static std::optional<ModMetadata> fromJsonStr(const std::string& text);
    // The metadata file's form, indented by four blanks; id, icon and pack are not written.
    [[nodiscard]] std::string toJsonStr() const;

    std::string id;
    std::string title;
    std::string description;
    std::string author;
    util::SemanticVersion apiVersion;
    util::SemanticVersion modVersion;
    std::string license;
    std::string licenseRef;
    std::optional<std::vector<uint8_t>> icon;
    bool isModPack = false;
    std::optional<PackList> modPack;
    std::map<std::string, std::string> metaData;

private:
    ModMetadata(util::SemanticVersion api, util::SemanticVersion mod)
        : apiVersion(std::move(api)), modVersion(std::move(mod)) {}
};

} // namespace modlayer
