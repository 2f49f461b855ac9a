/*
 * Saves a finished play as a one-line JSON file and loads such files back. SaveReplay builds a
 * record from the current song and settings, turns it into text with toJsonText and writes it
 * under a name from freeFileName. LoadReplay goes the other way through LoadFromJSON, which checks
 * the name, the directory entry, the size, the JSON and at last the members before it accepts the
 * record. Both directions find their folder through the bound save slot, so without one neither
 * works.
 */
#include "source/rhythm/Replay.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/AsciiCase.h"
#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/AtomicFileWriter.h"
#include "platform/display/SharedObject.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/VornEngineData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game {

namespace fs = std::filesystem;
using vudizi::Dynamic;

const std::string Replay::version = "1.0";

namespace {

constexpr std::size_t maxSongName = 256;
constexpr std::size_t maxShortText = 64;
constexpr double maxNoteSpeed = 100;
constexpr std::string_view extension = ".vornReplay";

// Local time, such as "2001-02-03 04:05:06". That is 19 characters, which fits the buffer and
// stays below the 64 that validate allows.
std::string timestampText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(buffer, n);
}

void writeValue(std::string& out, const Dynamic& v) {
    switch (v.type()) {
    case Dynamic::Type::Bool: out += v.asBool() ? "true" : "false"; return;
    case Dynamic::Type::Int: out += vudizi::num::toText(v.asInt()); return;
    case Dynamic::Type::Float:
        // JSON has no infinity or NaN. The null written instead keeps the file parseable, but
        // validate refuses it as a hit time or a speed.
        out += std::isfinite(v.asFloat()) ? vudizi::num::toText(v.asFloat()) : "null";
        return;
    case Dynamic::Type::String:
        // The replace handler swaps invalid UTF-8 for the replacement character; the default
        // handler would throw, and a song name may hold any bytes.
        out += nlohmann::json(v.asString()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    case Dynamic::Type::Array: {
        out += '[';
        bool first = true;
        for (const Dynamic& item : *v.getArray()) {
            if (!first) out += ',';
            first = false;
            writeValue(out, item);
        }
        out += ']';
        return;
    }
    // Records end up here too, so a nested object is written as null.
    default: out += "null"; return;
    }
}

// Integers count as well, and asFloat is then used on either kind.
bool isFiniteNumber(const Dynamic& v) { return v.isInt() || (v.isFloat() && std::isfinite(v.asFloat())); }

// Only a plain name that cannot climb out of the folder or name a hidden or temporary file.
bool isBareName(std::string_view name) {
    // front() needs a non-empty name: LoadFromJSON tests for that first, and directory entries
    // always have one.
    return Paths::isSafeName(name) && name.front() != '.' && name.size() <= 255;
}

// One look at the entry itself, links not followed: the browser loads every replay of a folder it
// has just listed, and listing the folder again for each would cost the square of its size.
bool isReplayEntry(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    // A failed lookup gives a type other than regular, so an entry that cannot be examined counts
    // as no replay.
    return fs::symlink_status(folder / name, ec).type() == fs::file_type::regular;
}

// Reads errno, so it must run before another system call can change it.
std::string systemError(std::string_view what) {
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

// Reads a regular file that is no link, refusing one larger than a replay can be.
std::optional<std::string> readCapped(const fs::path& file, std::string& text) {
    // With O_NOFOLLOW the open itself fails on a link, even one put in place after isReplayEntry
    // looked.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return systemError("cannot read " + file.string());
    struct stat info {};
    // Asks the open descriptor rather than the name, so the answer is about the very file that is
    // read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return file.string() + " is not a replay file";
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The message is made before close, which may overwrite errno.
            const std::string why = systemError("cannot read " + file.string());
            ::close(fd);
            return why;
        }
        if (n == 0) break;
        // Counts the bytes really read, so a file that grows meanwhile is caught too. The test
        // comes before the append: text never exceeds maxFileBytes, and a file of exactly that
        // size is accepted.
        if (text.size() + static_cast<std::size_t>(n) > Replay::maxFileBytes) {
            ::close(fd);
            return file.string() + " is too large for a replay";
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return std::nullopt;
}

} // namespace

// Fills in a complete placeholder record, so replay has all its members even before a load or
// after a failed one.
void Replay::construct(std::string path_) {
    path = std::move(path_);
    replay = Dynamic::record();
    auto& r = *replay.getRecord();
    r.set("songName", "Tutorial");
    r.set("songDiff", int32_t(1));
    r.set("songNotes", Dynamic::array());
    r.set("isDownscroll", false);
    r.set("noteSpeed", 1.5);
    r.set("replayGameVer", version);
    r.set("timestamp", timestampText());
}

// Works from PlayState and the settings alone; this object's own path and record are neither read
// nor changed.
std::optional<std::string> Replay::SaveReplay(const std::vector<double>& notearray) const {
    const auto fail = [](const std::string& why) -> std::optional<std::string> {
        vudizi::trace("replay not saved: " + why);
        return std::nullopt;
    };
    const auto& song = PlayState::SONG;
    if (!song) return fail("no song is being played");
    // The spelling is kept for the file name, while the record stores the name in lower case.
    const std::string spelled = song->song.value_or("");

    const double savedSpeed = VornEngineData::getFloat("scrollSpeed");
    vudizi::DynamicArray notes;
    notes.reserve(notearray.size());
    for (const double t : notearray) notes.emplace_back(t);

    Dynamic record = Dynamic::record();
    auto& r = *record.getRecord();
    r.set("songName", vudizi::asciiLower(spelled));
    r.set("songDiff", PlayState::storyDifficulty);
    // The player's scroll speed counts only above 1: a setting of 2.4 is stored as 2.4, while 1
    // stores the song's own speed.
    r.set("noteSpeed", savedSpeed > 1 ? savedSpeed : song->speed);
    r.set("isDownscroll", VornEngineData::getBool("downscroll"));
    r.set("songNotes", Dynamic::array(std::move(notes)));
    r.set("timestamp", timestampText());
    r.set("replayGameVer", version);
    const std::string text = toJsonText(record);

    const auto folder = replayFolder();
    if (!folder) return fail("no save slot is bound");
    std::error_code ec;
    fs::create_directories(*folder, ec);
    // The error code is tested, not the return value, which is false also when the folder already
    // exists.
    if (ec) return fail("cannot create " + folder->string() + " (" + ec.message() + ")");

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // The name was free a moment ago; the write still refuses to replace one taken meanwhile.
    const std::string name = freeFileName(*folder, sanitiseSongName(spelled), ms);
    platform::AtomicFileWriter::Options options;
    options.replace = false;
    if (const auto written = platform::AtomicFileWriter::write(*folder / name, text, options);
        !written.written())
        return fail(written.why());
    return name;
}

bool Replay::LoadFromJSON() {
    const auto folder = replayFolder();
    const std::string shown = (folder ? folder->string() + "/" : std::string()) + path;
    vudizi::trace("loading " + shown + " replay...");
    const auto fail = [this](const std::string& why) {
        vudizi::trace("failed!\n" + why);
        error = why;
        return false;
    };
    // The folder is checked first because the later steps dereference it.
    if (!folder) return fail("no save slot is bound, so there is no replay folder");
    if (path.empty() || !isBareName(path)) return fail("\"" + path + "\" is not a replay file name");
    if (!isReplayEntry(*folder, path)) return fail("no replay file \"" + path + "\" in " + folder->string());

    const fs::path file = *folder / path;
    std::string text;
    if (const auto why = readCapped(file, text)) return fail(*why);

    Dynamic parsed;
    try {
        // Malformed text and broken limits arrive as exceptions, which are turned into the same
        // false result as the other failures.
        parsed = vudizi::json::parse(text, "replay " + path, jsonLimits);
    } catch (const vudizi::Error& e) {
        return fail(e.what());
    }
    // Checked while still in a local variable, so a bad file leaves the earlier record in place.
    if (const auto why = validate(parsed)) return fail("replay " + path + ": " + *why);
    replay = parsed;
    error.clear();
    return true;
}

vudizi::Ref<Replay> Replay::LoadReplay(const std::string& path, std::string* reason) {
    auto rep = vudizi::make<Replay>(path);
    if (!rep->LoadFromJSON()) {
        // Copied out because the failed object is released on return.
        if (reason) *reason = rep->error;
        return nullptr;
    }
    const Dynamic& r = rep->replay;
    // The members are used without tests because validate has already established their types;
    // getArray() would otherwise need a null check.
    vudizi::trace("basic replay data:\nSong Name: " + r["songName"].asString() +
                  "\nSong Diff: " + r["songDiff"].toString() +
                  "\nNotes Length: " + std::to_string(r["songNotes"].getArray()->size()));
    return rep;
}

std::optional<fs::path> Replay::saveFolder() {
    const auto& save = vudizi::VzG::save;
    if (!save || !save->checkBinding() || !save->name) return std::nullopt;
    // The slot's optional path has to be passed on when set, or the lookup would name a different
    // shared object.
    const auto object = save->path
                            ? platform::SharedObject::getLocal(*save->name, std::string_view(*save->path))
                            : platform::SharedObject::getLocal(*save->name);
    return object->filePath().parent_path();
}

std::optional<fs::path> Replay::replayFolder() {
    const auto folder = saveFolder();
    if (!folder) return std::nullopt;
    return *folder / "replays";
}

std::vector<std::string> Replay::listReplays() {
    std::vector<std::string> names;
    const auto folder = replayFolder();
    if (!folder) return names;
    std::error_code ec;
    // The error-code forms do not throw. A folder that does not exist yet gives an empty list, and
    // an error midway ends the loop with the names found so far.
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (isBareName(name) && it->symlink_status(typeError).type() == fs::file_type::regular &&
            name.ends_with(extension))
            names.push_back(name);
    }
    // Sorted by byte value, so capitals come before small letters: "Z" precedes "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::string Replay::freeFileName(const fs::path& folder, std::string_view songPart, long long ms) {
    const std::string stem = "replay-" + std::string(songPart) + "-time" + std::to_string(ms);
    std::string name = stem + std::string(extension);
    // A dangling link or a folder of that name is taken too: the write would replace the one or
    // fail on the other.
    const auto taken = [&folder](const std::string& candidate) {
        std::error_code ec;
        // Anything but a clear "not found" counts as taken.
        return fs::symlink_status(folder / candidate, ec).type() != fs::file_type::not_found;
    };
    for (int n = 2; taken(name); ++n) name = stem + "-" + std::to_string(n) + std::string(extension);
    return name;
}

// Works byte by byte: "a.b/c" becomes "a_b_c", and a two-byte UTF-8 letter becomes "__". With 64
// bytes here and a 13-digit time the whole file name has 100 bytes, well within isBareName's 255.
std::string Replay::sanitiseSongName(std::string_view name) {
    std::string out;
    for (const char ch : name) {
        if (out.size() == 64) break;
        const auto c = static_cast<unsigned char>(ch);
        // The cast is needed because isalnum is undefined for negative values; the 0x80 test keeps
        // out bytes that some locales count as letters.
        out += (std::isalnum(c) && c < 0x80) || ch == '-' || ch == '_' || ch == ' ' ? ch : '_';
    }
    return out.empty() ? "song" : out;
}

// Tests run kind first, then value, and the first failure decides the message. Members beyond the
// seven named here are ignored.
std::optional<std::string> Replay::validate(const Dynamic& record) {
    if (!record.isRecord()) return "the file holds no JSON object";
    const Dynamic& songName = record["songName"];
    if (!songName.isString()) return "songName is missing or not a string";
    if (songName.asString().size() > maxSongName || !Paths::isSafeName(songName.asString()))
        return "songName is not a song name";
    const Dynamic& songDiff = record["songDiff"];
    if (!songDiff.isInt()) return "songDiff is missing or not an integer";
    if (songDiff.asInt() < 0 || songDiff.asInt() > 2) return "songDiff is not 0, 1 or 2";
    const vudizi::DynamicArray* notes = record["songNotes"].getArray();
    if (!notes) return "songNotes is missing or not a list";
    // Checked before the loop, so an overlong list is refused without visiting its entries.
    if (notes->size() > maxNotes)
        return "songNotes holds more than " + std::to_string(maxNotes) + " hit times";
    for (const Dynamic& t : *notes)
        if (!isFiniteNumber(t) || t.asFloat() < 0) return "songNotes holds an entry that is no time";
    if (!record["isDownscroll"].isBool()) return "isDownscroll is missing or not true or false";
    const Dynamic& speed = record["noteSpeed"];
    if (!isFiniteNumber(speed)) return "noteSpeed is missing or not a number";
    // Zero is refused and 100 still passes; NaN and infinity were already turned away above.
    if (!(speed.asFloat() > 0 && speed.asFloat() <= maxNoteSpeed)) return "noteSpeed is out of range";
    const Dynamic& ver = record["replayGameVer"];
    // Only the form is checked; the text is not compared with version.
    if (!ver.isString() || ver.asString().size() > maxShortText)
        return "replayGameVer is missing or not a version";
    const Dynamic& stamp = record["timestamp"];
    if (!stamp.isString() || stamp.asString().size() > maxShortText)
        return "timestamp is missing or not a date";
    return std::nullopt;
}

// Takes its members from the fixed list, not from the record, so extra ones are left out. The keys
// need no escaping; string values get theirs in writeValue.
std::string Replay::toJsonText(const Dynamic& record) {
    std::string out = "{";
    bool first = true;
    for (const char* key :
         {"timestamp", "noteSpeed", "replayGameVer", "songNotes", "isDownscroll", "songDiff", "songName"}) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += key;
        out += "\":";
        writeValue(out, record[key]);
    }
    return out + "}";
}

} // namespace game
