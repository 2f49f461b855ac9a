#include "tools/packgen/PackGenerator.h"

#include "tools/packgen/Art.h"
#include "tools/packgen/ChartMaker.h"
#include "tools/packgen/GameTables.h"
#include "tools/packgen/OggWriter.h"
#include "tools/packgen/SheetMaker.h"
#include "tools/packgen/Synth.h"
#include "tools/packgen/TextPainter.h"
#include "tools/packgen/VideoMaker.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace packgen {

using Json = nlohmann::json;

namespace {

uint32_t colorOf(const Json& entry, uint32_t fallback = 0xFF808080) {
    if (!entry.contains("color")) return fallback;
    const std::string hex = entry["color"].get<std::string>();
    const uint32_t v = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    return hex.size() > 6 ? v : (0xFF000000u | v);
}

std::string libraryFolder(const Json& entry) {
    const std::string lib = entry.value("lib", "");
    return lib.empty() ? "assets/" : "assets/" + lib + "/";
}

std::string imagePath(const Json& entry) {
    return libraryFolder(entry) + "images/" + entry.at("id").get<std::string>();
}

std::string lastPart(const std::string& key) {
    const std::size_t slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

std::string pad4(int n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

// The frames an atlas needs for one frame-name base: how many, and how many distinct drawings.
struct Run {
    std::string base;
    int count = 3;
    int drawings = 3;
    int width = 0, height = 0;
    std::string shape, direction, label;
    uint32_t color = 0;
    bool hasColor = false;
    bool labelled = true;
    Picture picture;
    std::vector<int> box; // x, y, w, h of the art inside the cell; empty for the whole cell
};

// The drawn art a description asks for, over what it inherits.
Picture pictureOf(const Json& entry, Picture p = {}) {
    p.art = entry.value("art", p.art);
    p.text = entry.value("text", p.text);
    p.subject = entry.value("subject", p.subject);
    p.pose = entry.value("pose", p.pose);
    if (entry.contains("dir") && entry["dir"].is_string()) p.direction = entry["dir"].get<std::string>();
    if (entry.contains("color")) p.color = colorOf(entry);
    p.pixel = entry.value("pixel", p.pixel);
    p.bold = entry.value("bold", p.bold);
    p.lit = entry.value("lit", p.lit);
    p.facing = entry.value("facing", p.facing);
    p.level = entry.value("level", p.level);
    return p;
}

// A prefix such as "BF NOTE UP0" asks for frames named "BF NOTE UP0000", "BF NOTE UP0001" ...:
// the frames take the prefix without its closing 0 as their base.
std::string baseOfPrefix(const std::string& prefix) {
    if (prefix.size() > 1 && prefix.back() == '0') return prefix.substr(0, prefix.size() - 1);
    return prefix;
}

// Index lists are written as numbers and [from, to] ranges.
std::vector<int> expandIndices(const Json& list) {
    std::vector<int> out;
    for (const Json& item : list) {
        if (item.is_array()) {
            for (int i = item.at(0).get<int>(); i <= item.at(1).get<int>(); ++i) out.push_back(i);
        } else {
            out.push_back(item.get<int>());
        }
    }
    return out;
}

void addRun(std::vector<Run>& runs, Run run) {
    for (Run& r : runs)
        if (r.base == run.base) {
            r.count = std::max(r.count, run.count);
            r.drawings = std::max(r.drawings, run.drawings);
            return;
        }
    runs.push_back(std::move(run));
}

void writeSheet(PackWriter& writer, const TextPainter* painter, const std::string& path,
                const std::string& name, const std::vector<Run>& runs, int cellW, int cellH,
                const std::string& shape, uint32_t color, bool packer, const std::string& title) {
    SheetMaker sheet;
    for (const Run& run : runs) {
        const int first = static_cast<int>(sheet.cells.size());
        const int drawings = std::clamp(run.drawings, 1, std::max(1, run.count));
        for (int d = 0; d < drawings; ++d) {
            SheetMaker::Cell cell;
            cell.width = run.width ? run.width : cellW;
            cell.height = run.height ? run.height : cellH;
            cell.shape = run.shape.empty() ? shape : run.shape;
            cell.direction = run.direction.empty() ? "up" : run.direction;
            cell.color = run.hasColor ? run.color : color;
            cell.step = d;
            cell.steps = drawings;
            cell.picture = run.picture;
            if (!run.hasColor && run.picture.art.empty()) cell.picture.color = cell.color;
            cell.picture.step = d;
            cell.picture.steps = drawings;
            if (run.box.size() == 4) {
                cell.boxX = run.box[0];
                cell.boxY = run.box[1];
                cell.boxW = run.box[2];
                cell.boxH = run.box[3];
            }
            if (run.labelled) {
                if (!title.empty()) cell.lines.push_back(title);
                cell.lines.push_back(run.label.empty() ? run.base : run.label);
                if (drawings > 1)
                    cell.lines.push_back(std::to_string(d + 1) + "/" + std::to_string(drawings));
            }
            sheet.cells.push_back(cell);
        }
        for (int k = 0; k < run.count; ++k)
            sheet.frames.push_back({run.base + pad4(k), first + k % drawings});
    }
    const Canvas image = sheet.draw(painter);
    writer.write(path + ".png", image.encodePng());
    if (packer)
        writer.write(path + ".txt", sheet.packerText());
    else
        writer.write(path + ".xml", sheet.sparrowXml(name + ".png"));
}

// The samples of a sound description: its recipe with its settings; noise takes the next seed.
Synth::Samples synthesize(const Json& sound, double seconds, uint32_t& seed) {
    const double freq = sound.value("freq", 440.0);
    const std::string recipe = sound.value("recipe", "tone");
    if (recipe == "tone") return Synth::tone(seconds, freq, sound.value("decay", seconds / 3));
    if (recipe == "sweep") return Synth::sweep(seconds, freq, sound.value("to", freq / 2));
    if (recipe == "noise") return Synth::noise(seconds, sound.value("smoothing", 0.9), seed++);
    if (recipe == "loop") return Synth::loop(seconds, sound.value("bpm", 100.0), freq);
    throw std::runtime_error("Unknown sound recipe " + recipe);
}

} // namespace

PackGenerator::PackGenerator(Options options) : _options(std::move(options)) {}
PackGenerator::~PackGenerator() = default;

Json PackGenerator::readJson(const std::string& name) const {
    const auto path = _options.sources / "pack" / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + path.string());
    try {
        return Json::parse(in);
    } catch (const Json::exception& e) {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
}

void PackGenerator::run() {
    const Json pack = readJson("pack.json");
    std::error_code ec;
    std::filesystem::remove_all(_options.output / "assets", ec);
    std::filesystem::remove_all(_options.output / "manifest", ec);
    std::set<std::string> libraries;
    for (const Json& lib : pack.at("libraries")) libraries.insert(lib.get<std::string>());
    _writer = std::make_unique<PackWriter>(_options.output, libraries);
    _painter = std::make_unique<TextPainter>(_options.labelFont);
    SheetMaker::debugLabels = _options.debugLabels;
    Art::setFonts(_options.labelFont, _options.boldFont);
    struct FontRelease {
        ~FontRelease() { Art::releaseFonts(); }
    } releaseFonts;

    // Songs are the slowest part (Vorbis encoding); they run beside the art.
    const Json songs = readJson("songs.json");
    auto audio = std::async(std::launch::async, [&] { return makeSongs(songs, _options.threads); });
    try {
        const Json images = GameTables::images(_options.sources);
        makeImages(images);
        makeCharacters(GameTables::characters());
        makeSounds(readJson("sounds.json"));
        makeVideos(readJson("videos.json"), images);
        copyTexts();
        for (const auto& [path, text] : GameTables::editorLists()) _writer->write(path, text);
        copyFonts();
    } catch (...) {
        audio.wait();
        throw;
    }
    for (const auto& [path, bytes] : audio.get()) _writer->write(path, bytes);
    _writer->finish();
}

void PackGenerator::makeImages(const Json& list) {
    for (const Json& image : list.at("images")) {
        const std::string type = image.value("type", "image");
        if (type == "image")
            makeImage(image);
        else if (type == "sparrow" || type == "packer")
            makeAtlas(image);
        else if (type == "grid")
            makeGrid(image);
        else
            throw std::runtime_error("Unknown image type " + type + " for " +
                                     image.at("id").get<std::string>());
    }
}

void PackGenerator::makeImage(const Json& image) {
    const int w = image.at("size").at(0).get<int>(), h = image.at("size").at(1).get<int>();
    SheetMaker sheet;
    SheetMaker::Cell cell;
    cell.width = w;
    cell.height = h;
    cell.shape = image.value("shape", "fill");
    cell.direction = image.value("dir", "up");
    cell.color = colorOf(image);
    cell.picture = pictureOf(image);
    cell.lines.push_back(image.value("label", lastPart(image.at("id").get<std::string>())));
    sheet.cells.push_back(cell);
    _writer->write(imagePath(image) + ".png", sheet.draw(_painter.get()).encodePng());
}

void PackGenerator::makeAtlas(const Json& atlas) {
    std::vector<Run> runs;
    const Picture shared = pictureOf(atlas);
    for (const Json& a : atlas.at("anims")) {
        Run run;
        run.base = baseOfPrefix(a.at("prefix").get<std::string>());
        run.count = a.value("count", 3);
        run.drawings = a.value("drawings", std::min(run.count, 4));
        if (a.contains("size")) {
            run.width = a["size"].at(0).get<int>();
            run.height = a["size"].at(1).get<int>();
        }
        run.shape = a.value("shape", "");
        run.direction = a.value("dir", "");
        run.label = a.value("label", "");
        // Art the game writes its own text over (a speech bubble) goes without labels.
        run.labelled = a.value("labels", atlas.value("labels", true));
        run.hasColor = a.contains("color");
        run.color = colorOf(a);
        run.picture = pictureOf(a, shared);
        if (a.contains("box"))
            run.box = a["box"].get<std::vector<int>>();
        else if (atlas.contains("box"))
            run.box = atlas["box"].get<std::vector<int>>();
        if (run.picture.art == "glyph" && run.width == 0)
            run.width = Art::glyphWidth(run.picture.text, run.height, run.picture.bold);
        addRun(runs, run);
    }
    const std::string id = atlas.at("id").get<std::string>();
    writeSheet(*_writer, _painter.get(), imagePath(atlas), lastPart(id), runs,
               atlas.at("size").at(0).get<int>(), atlas.at("size").at(1).get<int>(),
               atlas.value("shape", "box"), colorOf(atlas), atlas.value("type", "sparrow") == "packer",
               atlas.value("title", ""));
}

void PackGenerator::makeGrid(const Json& grid) {
    SheetMaker sheet;
    const int w = grid.at("cell").at(0).get<int>(), h = grid.at("cell").at(1).get<int>();
    int columns = 0;
    for (const Json& row : grid.at("rows")) {
        const auto& colors = row.at("colors");
        columns = std::max(columns, static_cast<int>(colors.size()));
        for (std::size_t i = 0; i < colors.size(); ++i) {
            SheetMaker::Cell cell;
            cell.width = w;
            cell.height = h;
            cell.shape = row.value("shape", "box");
            if (row.contains("dirs")) cell.direction = row["dirs"].at(i).get<std::string>();
            const std::string hex = colors.at(i).get<std::string>();
            cell.color =
                static_cast<uint32_t>(std::stoul(hex, nullptr, 16)) | (hex.size() > 6 ? 0u : 0xFF000000u);
            if (row.contains("labels")) cell.lines.push_back(row["labels"].at(i).get<std::string>());
            cell.picture = pictureOf(row);
            cell.picture.color = cell.color;
            cell.picture.direction = cell.direction;
            if (row.contains("subjects")) cell.picture.subject = row["subjects"].at(i).get<std::string>();
            if (row.contains("poses")) cell.picture.pose = row["poses"].at(i).get<std::string>();
            sheet.cells.push_back(cell);
        }
    }
    _writer->write(imagePath(grid) + ".png", sheet.draw(_painter.get(), columns).encodePng());
}

namespace {

// The figure's own box before any animation offset: players shorter, the girlfriend wide enough
// for her speaker, the tall opponents taller; pixel figures at a sixth of their size on screen.
std::pair<int, int> figureBox(const std::string& id, bool pixel) {
    if (pixel) {
        if (id.starts_with("bf")) return {40, 50};
        if (id.starts_with("gf")) return {56, 64};
        return {56, 70};
    }
    if (id.starts_with("bf")) return {400, 430};
    if (id.starts_with("gf")) return {500, 620};
    if (id.starts_with("Vexlin") || id.starts_with("vexlin")) return {470, 680};
    if (id == "parents-christmas") return {640, 620};
    if (id == "spooky") return {400, 500};
    return {440, 620};
}

// Empty room a frame carries around its figure, in atlas pixels.
struct FrameRoom {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// On the school stage the camera turns to the opponent at the middle of its frame (the unscaled
// frame's size from its position), 100 to the left and 430 above it: a frame no larger than the
// pixel figure would send that rest above and left of the stage's sky, so the frame carries
// room. The game scales the frame six times about its middle and then draws it at its position
// less the animation's small offset: every atlas pixel between the figure and the frame's middle
// is six on the screen, while the rest moves by half a pixel for each pixel of room. The room is
// split so the figure's middle stands 17 pixels left of and 64 above the frame's middle: at six
// times that puts the figure just left of the rest and its feet on the school's path, where the
// camera shows it whole.
FrameRoom frameRoom(const std::string& id, bool pixel) {
    if (pixel && id.starts_with("sorvane")) return {187, 104, 213, 226};
    return {};
}

// Animations a figure plays in a song; their offsets decide where the figure sits in its frames.
bool playedInSong(const std::string& name) {
    for (const char* start : {"idle", "sing", "dance", "hey", "scared", "cheer", "sad", "hair", "vexlin"})
        if (name.starts_with(start)) return true;
    return false;
}

// What one frame shows: which figure, in which animation, how far through it.
struct CharacterShot {
    std::string subject, pose;
    int position = 0, length = 1;
};

struct CharacterBase {
    std::string name;
    int count = 0;
    bool byIndices = false;
    std::vector<CharacterShot> shots; // per frame
};

struct CharacterFigure {
    std::string id;
    int facing = 1, boxW = 0, boxH = 0;
    bool mirrored = false; // the game shows the frames flipped
    double scale = 1, minX = 0, maxX = 0, minY = 0, maxY = 0;
    Json offsets;
};

// Characters sharing one atlas get one sheet holding the frames of all of them.
struct CharacterSheet {
    std::string key, lib;
    bool packer = false, pixel = false;
    std::vector<CharacterBase> bases;
    std::vector<CharacterFigure> figures;
};

CharacterSheet& sheetOfCharacter(std::vector<CharacterSheet>& sheets, const Json& ch) {
    const std::string key = ch.at("atlas").get<std::string>();
    const std::string lib = ch.value("lib", "");
    auto it = std::find_if(sheets.begin(), sheets.end(),
                           [&](const CharacterSheet& s) { return s.key == key && s.lib == lib; });
    if (it == sheets.end()) {
        sheets.push_back({key, lib, ch.value("packer", false), ch.value("pixel", false), {}, {}});
        it = sheets.end() - 1;
    }
    return *it;
}

CharacterFigure figureOfCharacter(const Json& ch, bool pixel) {
    CharacterFigure figure;
    figure.id = ch.at("id").get<std::string>();
    figure.scale = ch.value("scale", 1.0);
    figure.offsets = ch.value("offsets", Json::object());
    // The player's side faces left, the opponent's right; the game flips the frames of a
    // player and of every id whose closing steps flip it.
    const bool player = figure.id.starts_with("bf");
    figure.mirrored = ch.value("flipX", false) != player;
    figure.facing = (player ? -1 : 1) * (figure.mirrored ? -1 : 1);
    std::tie(figure.boxW, figure.boxH) = figureBox(figure.id, pixel);
    bool first = true;
    for (const auto& [name, xy] : figure.offsets.items()) {
        if (!playedInSong(name)) continue;
        const double x = xy.at(0).get<double>(), y = xy.at(1).get<double>();
        figure.minX = first ? x : std::min(figure.minX, x);
        figure.maxX = first ? x : std::max(figure.maxX, x);
        figure.minY = first ? y : std::min(figure.minY, y);
        figure.maxY = first ? y : std::max(figure.maxY, y);
        first = false;
    }
    return figure;
}

// The character's animations, a named set standing for the animations it lists.
std::vector<Json> animationsOfCharacter(const Json& ch, const Json& sets) {
    std::vector<Json> anims;
    for (const Json& a : ch.at("anims")) {
        if (a.is_string()) {
            for (const Json& s : sets.at(a.get<std::string>().substr(1))) anims.push_back(s);
        } else {
            anims.push_back(a);
        }
    }
    return anims;
}

// Each animation's frames go to the base its prefix names; a frame another character already
// shows keeps that character's shot.
void addCharacterShots(CharacterSheet& sheet, const std::string& id, const std::vector<Json>& anims) {
    for (const Json& a : anims) {
        const std::string name = a.at(0).get<std::string>(), prefix = a.at(1).get<std::string>();
        const bool byIndices = a.size() > 2;
        const std::string base = byIndices ? prefix : baseOfPrefix(prefix);
        auto b = std::find_if(sheet.bases.begin(), sheet.bases.end(),
                              [&](const CharacterBase& x) { return x.name == base; });
        if (b == sheet.bases.end()) {
            sheet.bases.push_back({base, 0, byIndices, {}});
            b = sheet.bases.end() - 1;
        }
        if (byIndices) {
            const std::vector<int> indices = expandIndices(a.at(2));
            b->count = std::max(b->count, *std::max_element(indices.begin(), indices.end()) + 1);
            b->shots.resize(static_cast<std::size_t>(b->count));
            for (std::size_t j = 0; j < indices.size(); ++j) {
                CharacterShot& shot = b->shots[static_cast<std::size_t>(indices[j])];
                if (shot.subject.empty())
                    shot = {id, name, static_cast<int>(j), static_cast<int>(indices.size())};
            }
        } else if (b->count < 3) {
            b->count = 3;
            b->shots.resize(3);
            for (int k = 0; k < 3; ++k)
                if (b->shots[static_cast<std::size_t>(k)].subject.empty())
                    b->shots[static_cast<std::size_t>(k)] = {id, name, k, 3};
        }
    }
}

std::vector<CharacterSheet> characterSheets(const Json& table) {
    const Json& sets = table.at("sets");
    std::vector<CharacterSheet> sheets;
    for (const Json& ch : table.at("characters")) {
        CharacterSheet& sheet = sheetOfCharacter(sheets, ch);
        sheet.figures.push_back(figureOfCharacter(ch, sheet.pixel));
        addCharacterShots(sheet, sheet.figures.back().id, animationsOfCharacter(ch, sets));
    }
    return sheets;
}

// One frame size for the whole sheet: the figure's box grown by the spread of its animation
// offsets, so every pose stands on the same spot in the world.
struct CharacterFrame {
    int width = 0, height = 0;
    FrameRoom room;
};

CharacterFrame frameOfSheet(const CharacterSheet& s) {
    CharacterFrame frame;
    for (const CharacterFigure& f : s.figures) {
        frame.width =
            std::max(frame.width, f.boxW + static_cast<int>(std::ceil((f.maxX - f.minX) / f.scale)));
        frame.height =
            std::max(frame.height, f.boxH + static_cast<int>(std::ceil((f.maxY - f.minY) / f.scale)));
        const FrameRoom room = frameRoom(f.id, s.pixel);
        frame.room = {std::max(frame.room.left, room.left), std::max(frame.room.top, room.top),
                      std::max(frame.room.right, room.right), std::max(frame.room.bottom, room.bottom)};
    }
    return frame;
}

// The drawing of one moment of a figure's animation, placed in its frame.
SheetMaker::Cell characterCell(const CharacterSheet& s, const CharacterFrame& frame, const CharacterFigure& f,
                               const CharacterShot& shot, const std::string& baseName, int moment,
                               int moments) {
    const int frameW = frame.width, frameH = frame.height;
    SheetMaker::Cell cell;
    cell.width = frame.room.left + frameW + frame.room.right;
    cell.height = frame.room.top + frameH + frame.room.bottom;
    cell.picture.art = "figure";
    cell.picture.subject = f.id;
    cell.picture.pose = shot.pose;
    cell.picture.step = moment;
    cell.picture.steps = moments;
    cell.picture.pixel = s.pixel;
    cell.picture.facing = f.facing;
    // The game draws a frame at the position less the animation's offset: the figure moves by
    // the offset inside its frame to stay put.
    // An animation without an offset keeps the one before it, the resting pose's.
    double ox = 0, oy = 0;
    for (const std::string& name : {std::string("danceRight"), std::string("idle"), shot.pose})
        if (f.offsets.contains(name)) {
            ox = f.offsets[name].at(0).get<double>();
            oy = f.offsets[name].at(1).get<double>();
        }
    ox = std::clamp(ox, f.minX, f.maxX);
    oy = std::clamp(oy, f.minY, f.maxY);
    const int spareX = frameW - f.boxW;
    const int shiftX = static_cast<int>(std::lround((f.mirrored ? f.maxX - ox : ox - f.minX) / f.scale));
    cell.boxX = std::clamp(shiftX + (spareX - static_cast<int>(std::lround((f.maxX - f.minX) / f.scale))) / 2,
                           0, spareX);
    cell.boxY = std::clamp(static_cast<int>(std::lround((oy - f.minY) / f.scale)) +
                               (frameH - f.boxH - static_cast<int>(std::lround((f.maxY - f.minY) / f.scale))),
                           0, frameH - f.boxH);
    cell.boxX += frame.room.left;
    cell.boxY += frame.room.top;
    cell.boxW = f.boxW;
    cell.boxH = f.boxH;
    cell.lines = {f.id, shot.pose + ": " + baseName,
                  std::to_string(moment + 1) + "/" + std::to_string(moments)};
    return cell;
}

SheetMaker layOutCharacterSheet(const CharacterSheet& s) {
    const CharacterFrame frame = frameOfSheet(s);
    SheetMaker sheet;
    for (const CharacterBase& b : s.bases) {
        // Frames showing the same moment share a drawing: four moments per animation played by
        // index, three for the others.
        std::map<std::pair<std::string, int>, int> cellOf;
        for (int k = 0; k < b.count; ++k) {
            CharacterShot shot = b.shots[static_cast<std::size_t>(k)];
            if (shot.subject.empty())
                shot = b.shots.front().subject.empty() ? CharacterShot{s.figures.front().id, "idle", 0, 1}
                                                       : b.shots.front();
            const int moments = b.byIndices ? 4 : 3;
            const int moment = std::min(moments - 1, shot.position * moments / std::max(1, shot.length));
            const auto keyOf = std::make_pair(shot.pose, moment);
            auto found = cellOf.find(keyOf);
            if (found == cellOf.end()) {
                const CharacterFigure& f =
                    *std::find_if(s.figures.begin(), s.figures.end(),
                                  [&](const CharacterFigure& x) { return x.id == shot.subject; });
                found = cellOf.emplace(keyOf, static_cast<int>(sheet.cells.size())).first;
                sheet.cells.push_back(characterCell(s, frame, f, shot, b.name, moment, moments));
            }
            sheet.frames.push_back({b.name + pad4(k), found->second});
        }
    }
    return sheet;
}

} // namespace

void PackGenerator::makeCharacters(const Json& table) {
    for (const CharacterSheet& s : characterSheets(table)) {
        SheetMaker sheet = layOutCharacterSheet(s);
        const std::string path = (s.lib.empty() ? "assets/" : "assets/" + s.lib + "/") + "images/" + s.key;
        const Canvas image = sheet.draw(_painter.get());
        _writer->write(path + ".png", image.encodePng());
        if (s.packer)
            _writer->write(path + ".txt", sheet.packerText());
        else
            _writer->write(path + ".xml", sheet.sparrowXml(lastPart(s.key) + ".png"));
    }
}

void PackGenerator::makeSounds(const Json& list) {
    uint32_t seed = 1;
    for (const Json& sound : list.at("sounds")) {
        const std::string kind = sound.value("kind", "sound");
        const std::string path = libraryFolder(sound) + (kind == "music" ? "music/" : "sounds/") +
                                 sound.at("name").get<std::string>() + ".ogg";
        _writer->write(path, OggWriter::encode(synthesize(sound, sound.at("seconds").get<double>(), seed)));
    }
}

VideoMaker::Spec PackGenerator::videoSpec(const Json& videoEntry, const Json& images) {
    const auto place = [](const Json& xy, double& x, double& y) {
        x = xy.at(0).get<double>();
        y = xy.at(1).get<double>();
    };
    const std::string path = "assets/" + videoEntry.at("path").get<std::string>();
    VideoMaker::Spec video;
    video.title = videoEntry.value("title", lastPart(path));
    if (videoEntry.contains("size")) {
        video.width = videoEntry["size"].at(0).get<int>();
        video.height = videoEntry["size"].at(1).get<int>();
    }
    video.framesPerSecond = videoEntry.value("fps", video.framesPerSecond);
    video.seconds = videoEntry.at("seconds").get<double>();
    video.color = colorOf(videoEntry, video.color);
    // The scenery is the stage's own pictures, found by their image ids.
    for (const Json& layerEntry : videoEntry.value("layers", Json::array())) {
        const std::string id = layerEntry.at("image").get<std::string>();
        const auto image = std::find_if(images.at("images").begin(), images.at("images").end(),
                                        [&](const Json& i) { return i.at("id") == id; });
        if (image == images.at("images").end())
            throw std::runtime_error("The cut-scene " + path + " draws the unknown image " + id);
        VideoMaker::Layer layer;
        layer.picture = pictureOf(*image);
        const Json& rect = layerEntry.at("rect");
        layer.x = rect.at(0).get<double>();
        layer.y = rect.at(1).get<double>();
        layer.w = rect.at(2).get<double>();
        layer.h = rect.at(3).get<double>();
        layer.scroll = layerEntry.value("scroll", 1.0);
        layer.animated = layerEntry.value("animated", false);
        video.layers.push_back(layer);
    }
    for (const Json& who : videoEntry.value("cast", Json::array())) {
        VideoMaker::Actor actor;
        actor.picture.art = "figure";
        actor.picture.subject = who.at("subject").get<std::string>();
        actor.picture.facing = who.value("facing", 1);
        place(who.at("at"), actor.x, actor.floor);
        actor.height = who.value("height", actor.height);
        actor.enterFrom = who.value("enterFrom", 0.0);
        actor.enterSeconds = who.value("enterSeconds", 0.0);
        for (const Json& pose : who.value("poses", Json::array()))
            actor.poses.emplace_back(pose.at(0).get<double>(), pose.at(1).get<std::string>());
        video.cast.push_back(actor);
    }
    if (videoEntry.contains("camera")) {
        const Json& camera = videoEntry["camera"];
        for (const auto& [key, end] : {std::pair{"from", &video.from}, std::pair{"to", &video.to}}) {
            const Json& at = camera.at(key);
            place(at, end->x, end->y);
            end->zoom = at.at(2).get<double>();
        }
    }
    return video;
}

void PackGenerator::makeVideos(const Json& list, const Json& images) {
    uint32_t seed = 1;
    for (const Json& videoEntry : list.at("videos")) {
        const std::string path = "assets/" + videoEntry.at("path").get<std::string>();
        const VideoMaker::Spec video = videoSpec(videoEntry, images);
        const VideoMaker::Made made = VideoMaker::make(video);
        _writer->write(path + ".webm", made.webm);
        // The cut-scene screen keeps the sound in step by the frame count beside the video.
        _writer->write(path + ".txt", std::to_string(made.frames));
        const Json sound = videoEntry.value("sound", Json::object());
        _writer->write(path + ".ogg", OggWriter::encode(synthesize(sound, video.seconds, seed)));
    }
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> PackGenerator::makeSongs(const Json& list,
                                                                                   unsigned threads) {
    static const char* const suffixes[] = {"-easy", "", "-hard"};
    struct Made {
        std::string folder;
        std::vector<std::string> charts;
        std::vector<uint8_t> inst, voices;
    };
    // Each song is synthesised and encoded on its own; the files are written in list order.
    auto makeOne = [](const Json& song) {
        const ChartMaker maker(song);
        Made made;
        made.folder = song.at("folder").get<std::string>();
        for (int d = 0; d < 3; ++d) made.charts.push_back(maker.chartText(d));
        Synth::Samples inst = Synth::silence(maker.seconds());
        Synth::addClicks(inst, maker.beatTimes(), maker.beatAccents());
        made.inst = OggWriter::encode(inst);
        // The hard chart holds every note of the easier ones: its line sounds each note of all three.
        Synth::Samples voices = Synth::silence(maker.seconds());
        for (const ChartMaker::Note& n : maker.notes(2))
            Synth::addNote(voices, n.timeMs, n.holdMs, n.lane, n.player);
        made.voices = OggWriter::encode(voices);
        return made;
    };
    std::vector<Made> results;
    const auto& songs = list.at("songs");
    const std::size_t workers = std::max(1u, threads > 1 ? threads - 1 : 1u);
    for (std::size_t start = 0; start < songs.size(); start += workers) {
        std::vector<std::future<Made>> batch;
        for (std::size_t i = start; i < std::min(songs.size(), start + workers); ++i)
            batch.push_back(std::async(std::launch::async, makeOne, std::cref(songs[i])));
        for (auto& f : batch) results.push_back(f.get());
    }
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (Made& m : results) {
        for (int d = 0; d < 3; ++d)
            files.emplace_back("assets/data/" + m.folder + "/" + m.folder + suffixes[d] + ".json",
                               std::vector<uint8_t>(m.charts[d].begin(), m.charts[d].end()));
        files.emplace_back("assets/songs/" + m.folder + "/Inst.ogg", std::move(m.inst));
        files.emplace_back("assets/songs/" + m.folder + "/Voices.ogg", std::move(m.voices));
    }
    return files;
}

void PackGenerator::copyTexts() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_options.sources)) {
        if (!entry.is_regular_file()) continue;
        const auto rel = std::filesystem::relative(entry.path(), _options.sources);
        if (*rel.begin() == "pack") continue;
        files.push_back(rel);
    }
    // Directory order differs between machines; the manifests must not.
    std::sort(files.begin(), files.end());
    for (const auto& rel : files) {
        std::ifstream in(_options.sources / rel, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        _writer->write("assets/" + rel.generic_string(), bytes);
    }
}

void PackGenerator::copyFonts() {
    for (const auto& [name, file] : _options.fonts) {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("Cannot read the font " + file.string() + " for " + name);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        _writer->write("assets/fonts/" + name, bytes);
    }
}

} // namespace packgen
