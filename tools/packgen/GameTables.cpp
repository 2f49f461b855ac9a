/*
 * Turns the game's tables into the JSON that PackGenerator draws from, so the pack holds the
 * frames the game asks for. Images start from a description on disk, where sheets built from the
 * prop table replace some entries and the icon grid gets its faces; characters and editor lists
 * need no file. The keys written here are a contract with PackGenerator: one it reads with at()
 * throws when absent, while one it reads with value() quietly falls back to a default.
 */
#include "tools/packgen/GameTables.h"

#include "source/play/CharacterTable.h"
#include "source/play/StageTable.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace packgen {

using Json = nlohmann::json;

namespace {

// A colour of its own for each id, the same on every run.
std::string colorOf(std::string_view id) {
    // An FNV-1a hash modulo the twelve palette entries, so two ids can land on the same colour.
    // std::hash would not do here, since its values may differ between standard libraries.
    uint32_t h = 2166136261u;
    // The cast stops bytes above 127 from being sign-extended where char is signed, which would
    // change the hash between platforms.
    for (const char c : id) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    static const char* const palette[] = {"31B0D1", "A5004D", "7A3FBF", "AF66CE", "D8558E", "F3FF6E",
                                          "FF6A00", "D57E00", "FFAA6F", "FF3C6E", "7BD6F6", "9A00F8"};
    return palette[h % (sizeof(palette) / sizeof(palette[0]))];
}

} // namespace

namespace {
// Throws when the file cannot be opened; malformed text leaves as the JSON parser's own exception.
Json readDescription(const std::filesystem::path& sources, const std::string& name) {
    const auto path = sources / "pack" / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + path.string());
    return Json::parse(in);
}
} // namespace

namespace {

namespace t = game::table;

// Props sharing an atlas (the girls and their scared form) make one sheet.
Json propSheets() {
    Json props = Json::array();
    for (const t::PropEntry* prop : t::kProps) {
        // Atlas and library together identify a sheet, the same pair replaceWithProps matches on.
        // The first prop of a sheet settles its subject, pixel look and colour; later ones only
        // add animations.
        auto it = std::find_if(props.begin(), props.end(), [&](const Json& p) {
            return p["id"] == std::string(prop->atlas) && p["lib"] == std::string(prop->library);
        });
        if (it == props.end()) {
            props.push_back({{"id", std::string(prop->atlas)},
                             {"lib", std::string(prop->library)},
                             {"type", "sparrow"},
                             {"size", {80, 100}},
                             {"color", colorOf(prop->atlas)},
                             {"shape", "figure"},
                             {"art", "figure"},
                             {"subject", std::string(prop->library) == "week6" ? "fan" : "dancer"},
                             {"pixel", std::string(prop->library) == "week6"},
                             {"anims", Json::array()}});
            // push_back may move the array's elements, so the iterator has to be taken again.
            it = props.end() - 1;
        }
        for (const t::AnimationEntry& a : prop->animations) {
            Json& anims = (*it)["anims"];
            // An animation without an index list gets last = 2, so three frames; one listing 0 to
            // 14 gets fifteen. When entries share a prefix the larger count wins, so that the
            // highest index of each still finds its frame. The four drawings asked for below are
            // cut down to the count by writeSheet, so three frames give three drawings.
            const int32_t last =
                a.indices.empty() ? 2 : *std::max_element(a.indices.begin(), a.indices.end());
            auto same = std::find_if(anims.begin(), anims.end(),
                                     [&](const Json& x) { return x["prefix"] == std::string(a.prefix); });
            if (same == anims.end()) {
                anims.push_back({{"prefix", std::string(a.prefix)},
                                 {"count", last + 1},
                                 {"drawings", 4},
                                 {"indices", Json::array()}});
                same = anims.end() - 1;
            }
            (*same)["count"] = std::max((*same)["count"].get<int32_t>(), last + 1);
            (*same)["indices"].push_back(std::vector<int32_t>(a.indices.begin(), a.indices.end()));
        }
    }
    return props;
}

// The prop sheets take the place of the description's images of the same atlas, at the end.
void replaceWithProps(Json& images, Json props) {
    for (auto it = images.begin(); it != images.end();) {
        const bool replaced = std::any_of(props.begin(), props.end(), [&](const Json& p) {
            return p["id"] == (*it)["id"] && p["lib"] == it->value("lib", "");
        });
        // erase returns the element after the removed one, so the iterator advances only when
        // nothing was erased.
        it = replaced ? images.erase(it) : it + 1;
    }
    for (Json& p : props) images.push_back(std::move(p));
}

// Per icon cell, the face the game's icon table puts there: its label, subject and pose.
struct IconCells {
    std::vector<std::string> labels, subjects, poses;
};

// A cell's place in an icon's list decides its pose: second is losing, third is winning, the
// others plain. The first icon to name a cell keeps it. For an icon with cells 4 and 5, the
// vectors grow to five and then six entries, and label 5 reads as the name followed by "losing".
// Cells that no icon names stay empty, which drawIconGridFaces takes as spare.
IconCells iconCells() {
    IconCells cells;
    for (const t::IconEntry& icon : t::kIcons)
        for (std::size_t i = 0; i < icon.cells.size(); ++i) {
            const auto cell = static_cast<std::size_t>(icon.cells[i]);
            if (cells.labels.size() <= cell) {
                cells.labels.resize(cell + 1);
                cells.subjects.resize(cell + 1);
                cells.poses.resize(cell + 1);
            }
            if (cells.labels[cell].empty()) {
                const std::string pose = i == 1 ? "losing" : i == 2 ? "winning" : "";
                cells.labels[cell] = std::string(icon.name) + (pose.empty() ? "" : " " + pose);
                cells.subjects[cell] = std::string(icon.name);
                cells.poses[cell] = pose;
            }
        }
    return cells;
}

void drawIconGridFaces(Json& images, const IconCells& cells) {
    for (Json& image : images) {
        if (image["id"] != std::string(t::kIconGrid)) continue;
        // Counts on across the rows without restarting: after a first row of ten colours, the
        // third cell of the next row is number 12.
        std::size_t cell = 0;
        for (Json& row : image["rows"]) {
            Json names = Json::array(), who = Json::array(), how = Json::array();
            // Each list must be as long as the row's colours, because makeGrid looks up labels,
            // subjects and poses with at() for every colour.
            for (std::size_t i = 0; i < row["colors"].size(); ++i, ++cell) {
                const bool used = cell < cells.labels.size() && !cells.labels[cell].empty();
                names.push_back(used ? cells.labels[cell] : "spare");
                who.push_back(used ? cells.subjects[cell] : "face");
                how.push_back(used ? cells.poses[cell] : "");
            }
            row["labels"] = names;
            row["art"] = "icon";
            row["subjects"] = who;
            row["poses"] = how;
        }
    }
}

} // namespace

Json GameTables::images(const std::filesystem::path& sources) {
    Json list = readDescription(sources, "images.json");
    // A reference, so the edits below land in the list that is returned.
    Json& images = list["images"];
    replaceWithProps(images, propSheets());
    // The icon cells show the faces the game's icon table gives them, and are labelled with
    // their names for the debug look.
    drawIconGridFaces(images, iconCells());
    return list;
}

std::vector<std::pair<std::string, std::string>> GameTables::editorLists() {
    std::string characters;
    std::string girlfriends;
    for (const game::table::CharacterEntry& entry : game::table::kCharacters) {
        characters += std::string(entry.id) + "\n";
        // A girlfriend id goes into both lists, not just this one.
        if (entry.id.starts_with("gf")) girlfriends += std::string(entry.id) + "\n";
    }
    std::string stages;
    for (const game::StageCatalogue::Entry& stage : game::table::kStages)
        stages += std::string(stage.id) + "\n";
    return {{"assets/data/characterList.txt", characters},
            {"assets/data/gfVersionList.txt", girlfriends},
            {"assets/data/stageList.txt", stages},
            {"assets/data/noteStyleList.txt", "normal\npixel\n"}};
}

Json GameTables::characters() {
    namespace t = game::table;
    Json list = Json::array();
    // Table order matters: where characters share an atlas, addCharacterShots lets the first one
    // keep a frame both use.
    for (const t::CharacterEntry& entry : t::kCharacters) {
        Json anims = Json::array();
        // The ids starting "bf" play the player's side, the others the opponent's: a side's own
        // entries name the same frames, so the other side's add nothing to draw.
        const t::Side away =
            std::string_view(entry.id).starts_with("bf") ? t::Side::OPPONENT : t::Side::PLAYER;
        for (const t::AnimationEntry& a : entry.animations) {
            if (a.side == away) continue;
            Json anim = Json::array({std::string(a.name), std::string(a.prefix)});
            // The third element is what tells addCharacterShots that the animation plays by index,
            // so it is added only then.
            if (a.byIndices) anim.push_back(Json(std::vector<int32_t>(a.indices.begin(), a.indices.end())));
            anims.push_back(anim);
        }
        // A SCALE step is also what marks a character as pixel art, and the last such step sets
        // the scale. One FLIP_X step anywhere is enough to flip.
        bool pixel = false, flipX = false;
        double scale = 1;
        for (const t::ClosingStep& step : entry.closing) {
            if (step.kind == t::StepKind::SCALE) {
                pixel = true;
                scale = step.amount;
            }
            flipX = flipX || step.kind == t::StepKind::FLIP_X;
        }
        // A later pair for the same name replaces an earlier one, as the game reads them.
        Json offsets = Json::object();
        for (const t::OffsetEntry& o : entry.offsets) offsets[std::string(o.name)] = {o.x, o.y};
        list.push_back({{"id", std::string(entry.id)},
                        {"flipX", flipX},
                        {"scale", scale},
                        {"offsets", offsets},
                        {"atlas", std::string(entry.atlas)},
                        {"lib", std::string(entry.library)},
                        {"packer", entry.kind == t::AtlasKind::PACKER},
                        {"pixel", pixel},
                        {"color", colorOf(entry.id)},
                        {"anims", anims}});
    }
    // The animations are written out in full, so no set is needed, but characterSheets reads
    // "sets" with at() and would throw without the key.
    return {{"sets", Json::object()}, {"characters", list}};
}

} // namespace packgen
