/*
 * Turns the text of a mod's metadata file into a record and back. Reading stops at the first
 * problem, reports it through Modlayer::error and gives no record, so callers get either a record
 * with both versions parsed or nothing. Writing uses the same keys that reading looks up, so the
 * two must change together.
 */
#include "modloader/ModMetadata.h"

#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "modloader/Modlayer.h"
#include "modloader/format/JsonHelp.h"

#include <nlohmann/json.hpp>

namespace modlayer {

using format::JsonHelp;
using util::SemanticVersion;

namespace {

// The normal form with "*" for a wildcard, so that a written file reads back: the normal form
// itself writes a wildcard as -1, which does not parse.
std::string writtenVersion(const SemanticVersion& v) {
    // A version of 1, -1, -1 is written as "1.*.*".
    auto part = [](int n) { return n < 0 ? std::string("*") : std::to_string(n); };
    std::string text = part(v.major) + "." + part(v.minor) + "." + part(v.patch);
    // The first pre-release part follows a dash and the others a dot: parts "beta" and "2" after
    // 1.0.0 give "1.0.0-beta.2".
    for (std::size_t i = 0; i < v.preRelease.size(); ++i) text += (i == 0 ? "-" : ".") + v.preRelease[i];
    return text;
}

} // namespace

std::optional<ModMetadata> ModMetadata::fromJsonStr(const std::string& text) {
    vudizi::Dynamic json;
    try {
        json = vudizi::json::parse(text, "_modlayer_meta.json");
    } catch (const vudizi::Error& e) {
        // A modder's broken file costs that mod its record, never the game.
        Modlayer::error("parse_meta", "Error parsing _modlayer_meta.json: (" + std::string(e.what()) + ")");
        return std::nullopt;
    }
    const std::string apiText = JsonHelp::str(json, "api_version");
    const std::string modText = JsonHelp::str(json, "mod_version");
    std::optional<SemanticVersion> api, mod;
    try {
        // Each version has its own try block, so that the report's code tells which of the two was
        // at fault.
        api = SemanticVersion::fromString(apiText);
    } catch (const vudizi::Error& e) {
        Modlayer::error("parse_mod_api_version", "Error parsing api version: (" + std::string(e.what()) +
                                                     ") _modlayer_meta.json was : " + text);
        return std::nullopt;
    }
    try {
        mod = SemanticVersion::fromString(modText);
    } catch (const vudizi::Error& e) {
        Modlayer::error("parse_mod_version", "Error parsing mod version: (" + std::string(e.what()) +
                                                 ") _modlayer_meta.json was : " + text);
        return std::nullopt;
    }
    // Both versions are set here, because each failure above has returned. The id, icon and pack
    // fields keep their defaults; Modlayer::getMetadata and its callers fill them in.
    ModMetadata record(*api, *mod);
    record.title = JsonHelp::str(json, "title");
    record.description = JsonHelp::str(json, "description");
    record.author = JsonHelp::str(json, "author");
    record.license = JsonHelp::str(json, "license");
    record.licenseRef = JsonHelp::str(json, "license_ref");
    record.metaData = JsonHelp::mapStr(json, "metadata");
    return record;
}

std::string ModMetadata::toJsonStr() const {
    // The ordered kind keeps keys in the order they are added, so the file starts with the title
    // and not with the alphabetically first key.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["title"] = title;
    json["description"] = description;
    json["author"] = author;
    json["api_version"] = writtenVersion(apiVersion);
    json["mod_version"] = writtenVersion(modVersion);
    json["license"] = license;
    json["license_ref"] = licenseRef;
    // Created before the loop so that a record without extra metadata still writes an empty
    // object.
    json["metadata"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : metaData) json["metadata"][key] = value;
    // Replaced, not thrown: a title in broken UTF-8 must still write.
    return json.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace modlayer
