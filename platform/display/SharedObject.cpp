/*
 * Keeps JSON records on disk and hands out one shared object per file path. getLocal builds the
 * path from the data folder, company, localPath and name, looks it up in the process-wide registry
 * and, on a miss, loads the save or its backup. flush checks and serializes the record before
 * writeFile hands the text to AtomicFileWriter. What load could not read decides whether flush may
 * write at all. The company is part of the path, so it has to be set before the first getLocal.
 */
#include "platform/display/SharedObject.h"

#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/AtomicFileWriter.h"
#include "platform/display/FileReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* cannotCreate = "Error #2134: Cannot create SharedObject.";
// 64 << 20 is 67108864 bytes. Reading, parsing and writing share this one limit, so flush cannot
// produce a file that load would reject for its size.
constexpr std::size_t maxSaveBytes = 64u << 20;

// The references held here keep opened objects alive until discardAll. Keys are full file paths,
// so "a/b" and "a//b" reach the same object.
struct SlotRegistry {
    std::map<std::string, vudizi::Ref<SharedObject>> objects;
    std::string company;
};

SlotRegistry& slotRegistry() {
    static SlotRegistry r;
    return r;
}

// The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative there and
// count as control characters.
bool hasControl(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// Appends the '/'-separated parts of a relative path; false for parts that would climb out.
bool appendParts(fs::path& base, std::string_view rel, std::string* last = nullptr) {
    // Everything is checked before base is touched, so a refused path leaves it unchanged.
    if (hasControl(rel) || rel.find('\\') != std::string_view::npos) return false;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The <= gives the text after the last slash its turn. For "a//b" start goes 0, 2, 3, 5 and
    // the parts are "a", "" and "b"; the empty one is skipped, so doubled, leading and trailing
    // slashes do no harm.
    while (start <= rel.size()) {
        const std::size_t slash = std::min(rel.find('/', start), rel.size());
        const std::string_view part = rel.substr(start, slash - start);
        if (part == "." || part == "..") return false;
        if (!part.empty()) parts.push_back(part);
        start = slash + 1;
    }
    // With last given, the final part is held back as the file name: "x/y/z" adds x/y to base and
    // returns "z". A path of slashes alone has no name and fails.
    if (last) {
        if (parts.empty()) return false;
        *last = std::string(parts.back());
        parts.pop_back();
    }
    for (const auto part : parts) base /= std::string(part);
    return true;
}

// Only absolute values count, since a relative one would make the save location depend on the
// current directory. A relative or empty XDG_DATA_HOME falls through to HOME.
std::optional<fs::path> dataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return fs::path(xdg);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".local" / "share";
    return std::nullopt;
}

// A strict UTF-8 check: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length, and least is the smallest code that needs that many
        // bytes. E2 82 AC builds 0x2, 0x82, then 0x20AC, which is at least 0x800 and passes; C0 80
        // builds 0, below 0x80, and is refused as overlong.
        std::size_t length = 0;
        uint32_t code = 0, least = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // Comparing with what remains keeps text[i + k] inside the view when the text ends in the
        // middle of a character.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// The first value JSON text cannot keep as it is, as "where: what", or empty. Written as they
// are, NaN and infinities would come back as null and broken text as replacement characters.
std::string unsavable(const vudizi::Dynamic& value, const std::string& where) {
    // Walks the value depth first and stops at the first problem, extending the path on the way
    // down: the third item of "levels" with a bad "score" is reported as "levels[2].score".
    switch (value.type()) {
    case vudizi::Dynamic::Type::Float:
        if (!std::isfinite(value.asFloat()))
            return "\"" + where + "\" holds " + vudizi::num::toText(value.asFloat()) +
                   ", which a save cannot keep";
        return {};
    case vudizi::Dynamic::Type::String:
        if (!isUtf8(value.asString())) return "\"" + where + "\" holds text that is not UTF-8";
        return {};
    case vudizi::Dynamic::Type::Array: {
        std::size_t index = 0;
        for (const vudizi::Dynamic& item : *value.getArray()) {
            std::string why = unsavable(item, where + "[" + std::to_string(index++) + "]");
            if (!why.empty()) return why;
        }
        return {};
    }
    case vudizi::Dynamic::Type::Record:
        for (const auto& [key, item] : value.getRecord()->entries()) {
            const std::string inner = where.empty() ? key : where + "." + key;
            // The message names the enclosing record and not the key, because the key's own bytes
            // are what cannot be printed.
            if (!isUtf8(key)) return "a key in \"" + where + "\" is not UTF-8 text";
            std::string why = unsavable(item, inner);
            if (!why.empty()) return why;
        }
        return {};
    default: return {};
    }
}

// Moves a bad file out of the way under a name no later write uses.
fs::path moveAside(const fs::path& file) {
    // Tries "x.sol.bad" first, then "x.sol.bad1", "x.sol.bad2" and so on while names are taken. An
    // empty result tells load that the file is still where it was.
    fs::path aside = file;
    aside += ".bad";
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) {
        aside = file;
        aside += ".bad" + std::to_string(n);
    }
    // An error here means it is unknown whether the name is taken, so nothing is renamed.
    if (ec) return {};
    fs::rename(file, aside, ec);
    return ec ? fs::path() : aside;
}

// lstat does not follow links, so a dangling link counts as present. So does any failure other
// than ENOENT: in doubt flush writes the empty record, because skipping it could let old keys
// return.
bool isPresent(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 || errno != ENOENT;
}

// Syncing the directory makes removed names durable, which syncing a file does not. It is best
// effort: a folder that cannot be opened is passed over.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Appends to the whole name, giving "x.sol.bak"; replacing the extension would give "x.bak".
fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

} // namespace

vudizi::Ref<SharedObject> SharedObject::getLocal(std::string_view name,
                                                 std::optional<std::string_view> localPath, bool) {
    // A slash is not refused, so a name may carry folders: "a/b" becomes b.sol inside folder a.
    if (name.empty() || name.find_first_of(" ~%&\\;:\"',<>?#") != std::string_view::npos)
        throw vudizi::Error(cannotCreate);
    const auto root = dataFolder();
    if (!root) throw vudizi::Error(cannotCreate);
    fs::path folder = *root;
    SlotRegistry& reg = slotRegistry();
    if (!reg.company.empty() && !appendParts(folder, reg.company)) throw vudizi::Error(cannotCreate);
    if (localPath && !appendParts(folder, *localPath)) throw vudizi::Error(cannotCreate);
    std::string fileName;
    if (!appendParts(folder, name, &fileName)) throw vudizi::Error(cannotCreate);
    fs::path file = folder / (fileName + ".sol");

    const std::string key = file.string();
    // The lookup comes before any reading, so asking again returns the object with its unsaved
    // changes and not the older data on disk.
    if (const auto it = reg.objects.find(key); it != reg.objects.end()) return it->second;
    auto so = vudizi::make<SharedObject>();
    so->_folder = std::move(folder);
    so->_file = std::move(file);
    so->load();
    // Registered only after load returns, so an exception there leaves no half-filled entry
    // behind.
    reg.objects.emplace(key, so);
    return so;
}

void SharedObject::flushAll() {
    for (const auto& [key, so] : slotRegistry().objects) {
        // The catch sits inside the loop so that one slot refusing to save does not keep the
        // others from being written.
        try {
            // A slot that could not be written has traced why; one that refuses throws.
            (void)so->flush();
        } catch (const vudizi::Error& e) {
            vudizi::trace(e.what());
        }
    }
}

// Objects still referenced elsewhere live on, but flushAll no longer reaches them and getLocal
// makes a new object from disk.
void SharedObject::discardAll() { slotRegistry().objects.clear(); }

// Affects later getLocal calls only; objects already open keep the path they were given.
void SharedObject::setCompany(std::string_view company) { slotRegistry().company = std::string(company); }

void SharedObject::setFailAfterTemporaryFile(bool fail) {
    if (!fail) {
        AtomicFileWriter::setFailureHook({});
        return;
    }
    // Only the replace step of a ".sol" target reports EIO. Other steps and other files get 0 and
    // proceed as usual.
    AtomicFileWriter::setFailureHook([](const fs::path& target, AtomicFileWriter::Step step) {
        return step == AtomicFileWriter::Step::REPLACE && target.extension() == ".sol" ? EIO : 0;
    });
}

std::optional<vudizi::Dynamic> SharedObject::parseSaveText(std::string_view text) {
    if (text.size() > maxSaveBytes) return std::nullopt;
    try {
        vudizi::Dynamic value = vudizi::json::parse(text, "save", {maxSaveBytes, 128});
        if (!value.isRecord()) return std::nullopt;
        return value;
    } catch (const vudizi::Error&) {
        return std::nullopt;
    }
}

// Tries the main save, then the backup. A good main save ends the work at once; a damaged or
// oversized one is moved aside and a missing one is skipped, both leading to the backup. If
// neither yields a record, data stays the empty one set here.
void SharedObject::load() {
    data = vudizi::Dynamic::record();
    _loadReport.clear();
    _unreadable = false;
    const FileReader::Result main = FileReader::read(_file, maxSaveBytes);
    // Only a save read whole that does not parse is damaged, or one larger than any save this
    // slot writes, which no later run reads either: it is moved aside for good.
    const bool tooLarge = main.status == FileReader::Status::TOO_LARGE;
    if (main.read() || tooLarge) {
        if (main.read())
            if (auto value = parseSaveText(
                    std::string_view(reinterpret_cast<const char*>(main.bytes.data()), main.bytes.size()))) {
                data = std::move(*value);
                return;
            }
        // Moving the file frees the main name, so a later flush writes a new save without
        // destroying the damaged one.
        const fs::path aside = moveAside(_file);
        _loadReport = _file.string() +
                      (tooLarge ? " " + main.why(maxSaveBytes)
                                : std::string(" is not a readable save (damaged or cut short)")) +
                      "; " +
                      (aside.empty() ? std::string("it could not be moved aside")
                                     : "it was kept as " + aside.filename().string());
    } else if (main.status != FileReader::Status::MISSING) {
        // A save that could not be read now may read fine later: it stays where it is, and no
        // flush of this run writes over it.
        _unreadable = true;
        _loadReport = _file.string() + " " + main.why(maxSaveBytes) +
                      "; it is left as it is and will not be written over in this run";
        // The backup is not tried here: it would present older data while a newer save may still
        // be intact on disk.
        vudizi::trace(_loadReport);
        return;
    }
    const fs::path bak = withSuffix(_file, ".bak");
    const FileReader::Result backup = FileReader::read(bak, maxSaveBytes);
    std::optional<vudizi::Dynamic> restored;
    if (backup.read())
        restored = parseSaveText(
            std::string_view(reinterpret_cast<const char*>(backup.bytes.data()), backup.bytes.size()));
    if (backup.read() || backup.status == FileReader::Status::TOO_LARGE) {
        if (restored) {
            data = std::move(*restored);
            // After a damaged main save the report already has its first half; for a missing one
            // it starts here, so the appended text always follows a subject.
            if (main.status == FileReader::Status::MISSING) _loadReport = _file.string() + " is missing";
            _loadReport += "; the backup " + bak.filename().string() + " was read instead";
        } else {
            const fs::path aside = moveAside(bak);
            if (_loadReport.empty()) _loadReport = _file.string() + " is missing";
            _loadReport += "; the backup is not readable either" +
                           (aside.empty() ? std::string() : " and was kept as " + aside.filename().string());
        }
    } else if (backup.status != FileReader::Status::MISSING) {
        // Flushing is blocked here even when the main save is merely missing, since writeFile uses
        // this same path for its backup.
        _unreadable = true;
        if (_loadReport.empty()) _loadReport = _file.string() + " is missing";
        _loadReport += "; the backup " + bak.filename().string() + " " + backup.why(maxSaveBytes) +
                       " and will not be written over in this run";
    }
    // A first run finds neither file, leaves the report empty and traces nothing.
    if (!_loadReport.empty()) vudizi::trace(_loadReport);
}

bool SharedObject::writeFile(const std::string& text) {
    std::error_code ec;
    // An existing folder is no error here, so this can run before every write.
    fs::create_directories(_folder, ec);
    if (ec) {
        vudizi::trace(_file.string() + " was not saved: " + _folder.string() + " cannot be created (" +
                      ec.message() + ")");
        return false;
    }
    const AtomicFileWriter::Result result =
        AtomicFileWriter::write(_file, text, {.backup = withSuffix(_file, ".bak")});
    if (!result.written()) {
        vudizi::trace(_file.string() + " was not saved: " + result.why());
        return false;
    }
    return true;
}

SharedObjectFlushStatus SharedObject::flush(int32_t) {
    // The checks run from cheapest to dearest and all precede writeFile, so a refusal leaves the
    // disk untouched. Refusals throw, because the same data would be refused again; PENDING is
    // kept for failures to serialize or write.
    if (!data.isRecord()) data = vudizi::Dynamic::record();
    if (_unreadable) throw vudizi::Error("Cannot save " + _file.string() + ": " + _loadReport);
    // An empty record is written only over a save that holds keys, or they would come back.
    if (data.getRecord()->empty() && !isPresent(_file)) return SharedObjectFlushStatus::FLUSHED;
    if (const std::string why = unsavable(data, {}); !why.empty())
        throw vudizi::Error("Cannot save " + _file.string() + ": " + why + "; nothing was written");
    std::string text;
    try {
        text = vudizi::json::stringify(data, 1);
    } catch (const vudizi::Error& e) {
        vudizi::trace(_file.string() + ": " + e.what());
        return SharedObjectFlushStatus::PENDING;
    }
    // The newline counts towards the limit. A text of exactly maxSaveBytes passes both here and in
    // parseSaveText, as both compare with >.
    text += '\n';
    // A save the next start would refuse to read is not written: the one on disk stays.
    if (text.size() > maxSaveBytes) {
        const std::string why = "Cannot save " + _file.string() + ": it would take " +
                                std::to_string(text.size()) + " bytes, more than the " +
                                std::to_string(maxSaveBytes >> 20) +
                                " MB a save may hold; nothing was written";
        vudizi::trace(why);
        throw vudizi::Error(why);
    }
    return writeFile(text) ? SharedObjectFlushStatus::FLUSHED : SharedObjectFlushStatus::PENDING;
}

void SharedObject::clear() {
    // Both files have to go: with only the main save deleted, the next load would find it missing
    // and bring the cleared data back from the backup.
    data = vudizi::Dynamic::record();
    ::unlink(_file.c_str());
    ::unlink(withSuffix(_file, ".bak").c_str());
    syncFolder(_folder);
}

} // namespace platform
