#include "tools/packgen/GameTables.h"

#ifdef PACKGEN_GAME_CHARACTERS
#include "source/CharacterTable.h"
#endif

#include <fstream>
#include <stdexcept>
#include <string>

namespace packgen {

using Json = nlohmann::json;

#ifdef PACKGEN_GAME_CHARACTERS
namespace {

// A colour of its own for each id, the same on every run.
std::string colorOf(std::string_view id) {
    uint32_t h = 2166136261u;
    for (const char c : id) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    static const char* const palette[] = {"31B0D1", "A5004D", "7A3FBF", "AF66CE", "D8558E", "F3FF6E",
                                          "FF6A00", "D57E00", "FFAA6F", "FF3C6E", "7BD6F6", "9A00F8"};
    return palette[h % (sizeof(palette) / sizeof(palette[0]))];
}

} // namespace
#endif

bool GameTables::charactersFromGame() {
#ifdef PACKGEN_GAME_CHARACTERS
    return true;
#else
    return false;
#endif
}

Json GameTables::characters(const std::filesystem::path& sources) {
#ifdef PACKGEN_GAME_CHARACTERS
    (void)sources;
    namespace t = game::table;
    Json list = Json::array();
    for (const t::CharacterEntry& entry : t::kCharacters) {
        Json anims = Json::array();
        for (const t::AnimationEntry& a : entry.animations) {
            Json anim = Json::array({std::string(a.name), std::string(a.prefix)});
            if (a.byIndices) anim.push_back(Json(std::vector<int32_t>(a.indices.begin(), a.indices.end())));
            anims.push_back(anim);
        }
        bool pixel = false;
        for (const t::ClosingStep& step : entry.closing) pixel = pixel || step.kind == t::StepKind::SCALE;
        list.push_back({{"id", std::string(entry.id)},
                        {"atlas", std::string(entry.atlas)},
                        {"lib", std::string(entry.library)},
                        {"packer", entry.kind == t::AtlasKind::PACKER},
                        {"pixel", pixel},
                        {"color", colorOf(entry.id)},
                        {"anims", anims}});
    }
    return {{"sets", Json::object()}, {"characters", list}};
#else
    const auto path = sources / "pack" / "characters.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + path.string());
    return Json::parse(in);
#endif
}

} // namespace packgen
