#include "platform/display/SharedObject.h"

#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "kit/Trace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* cannotCreate = "Error #2134: Cannot create SharedObject.";
constexpr std::size_t maxSaveBytes = 64u << 20;

struct Registry {
    std::map<std::string, vudizi::Ref<SharedObject>> objects;
    std::string company;
    bool failAfterTemporaryFile = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

bool hasControl(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// Appends the '/'-separated parts of a relative path; false for parts that would climb out.
bool appendParts(fs::path& base, std::string_view rel, std::string* last = nullptr) {
    if (hasControl(rel) || rel.find('\\') != std::string_view::npos) return false;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= rel.size()) {
        const std::size_t slash = std::min(rel.find('/', start), rel.size());
        const std::string_view part = rel.substr(start, slash - start);
        if (part == "." || part == "..") return false;
        if (!part.empty()) parts.push_back(part);
        start = slash + 1;
    }
    if (last) {
        if (parts.empty()) return false;
        *last = std::string(parts.back());
        parts.pop_back();
    }
    for (const auto part : parts) base /= std::string(part);
    return true;
}

std::optional<fs::path> dataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return fs::path(xdg);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".local" / "share";
    return std::nullopt;
}

enum class ReadResult { Missing, Read, Bad };

ReadResult readFile(const fs::path& file, std::string& text, std::string& why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return ReadResult::Bad;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return ReadResult::Bad;
        }
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > maxSaveBytes) {
            why = "is too large";
            ::close(fd);
            return ReadResult::Bad;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Read;
}

// Moves a bad file out of the way under a name no later write uses.
fs::path moveAside(const fs::path& file) {
    fs::path aside = file;
    aside += ".bad";
    for (int n = 1; fs::exists(aside) && n < 1000; ++n) {
        aside = file;
        aside += ".bad" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    return ec ? fs::path() : aside;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

} // namespace

vudizi::Ref<SharedObject> SharedObject::getLocal(std::string_view name,
                                                 std::optional<std::string_view> localPath, bool) {
    if (name.empty() || name.find_first_of(" ~%&\\;:\"',<>?#") != std::string_view::npos)
        throw vudizi::Error(cannotCreate);
    const auto root = dataFolder();
    if (!root) throw vudizi::Error(cannotCreate);
    fs::path folder = *root;
    Registry& reg = registry();
    if (!reg.company.empty() && !appendParts(folder, reg.company)) throw vudizi::Error(cannotCreate);
    if (localPath && !appendParts(folder, *localPath)) throw vudizi::Error(cannotCreate);
    std::string fileName;
    if (!appendParts(folder, name, &fileName)) throw vudizi::Error(cannotCreate);
    fs::path file = folder / (fileName + ".sol");

    const std::string key = file.string();
    if (const auto it = reg.objects.find(key); it != reg.objects.end()) return it->second;
    auto so = vudizi::make<SharedObject>();
    so->_folder = std::move(folder);
    so->_file = std::move(file);
    so->load();
    reg.objects.emplace(key, so);
    return so;
}

void SharedObject::flushAll() {
    for (const auto& [key, so] : registry().objects) (void)so->flush();
}

void SharedObject::discardAll() { registry().objects.clear(); }

void SharedObject::setCompany(std::string_view company) { registry().company = std::string(company); }

void SharedObject::setFailAfterTemporaryFile(bool fail) { registry().failAfterTemporaryFile = fail; }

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

void SharedObject::load() {
    data = vudizi::Dynamic::record();
    _loadReport.clear();
    std::string text, why;
    const ReadResult main = readFile(_file, text, why);
    if (main == ReadResult::Read) {
        if (auto value = parseSaveText(text)) {
            data = std::move(*value);
            return;
        }
        why = "is not a readable save (damaged or cut short)";
    }
    if (main != ReadResult::Missing) {
        const fs::path aside = moveAside(_file);
        _loadReport = _file.string() + " " + why + "; " +
                      (aside.empty() ? std::string("it could not be moved aside")
                                     : "it was kept as " + aside.filename().string());
    }
    const fs::path bak = withSuffix(_file, ".bak");
    const ReadResult backup = readFile(bak, text, why);
    if (backup == ReadResult::Read) {
        if (auto value = parseSaveText(text)) {
            data = std::move(*value);
            if (main == ReadResult::Missing) _loadReport = _file.string() + " is missing";
            _loadReport += "; the backup " + bak.filename().string() + " was read instead";
        } else {
            const fs::path aside = moveAside(bak);
            _loadReport += "; the backup is not readable either" +
                           (aside.empty() ? std::string() : " and was kept as " + aside.filename().string());
        }
    }
    if (!_loadReport.empty()) vudizi::trace(_loadReport);
}

bool SharedObject::writeFile(const std::string& text) {
    std::error_code ec;
    fs::create_directories(_folder, ec);
    if (ec) return false;
    const fs::path tmp = withSuffix(_file, ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (registry().failAfterTemporaryFile) return false;

    const fs::path bak = withSuffix(_file, ".bak");
    if (fs::exists(_file, ec)) {
        // A hard link keeps the save in place while the backup is replaced, so there is a
        // complete save under its own name at every moment; file systems without links get
        // the backup by renaming.
        const fs::path bakTmp = withSuffix(_file, ".bak.tmp");
        ::unlink(bakTmp.c_str());
        if (::link(_file.c_str(), bakTmp.c_str()) == 0) {
            if (::rename(bakTmp.c_str(), bak.c_str()) != 0) ::unlink(bakTmp.c_str());
        } else {
            ::rename(_file.c_str(), bak.c_str());
        }
    }
    if (::rename(tmp.c_str(), _file.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolder(_folder);
    return true;
}

SharedObjectFlushStatus SharedObject::flush(int32_t) {
    if (!data.isRecord()) data = vudizi::Dynamic::record();
    if (data.getRecord()->empty()) return SharedObjectFlushStatus::FLUSHED;
    std::string text;
    try {
        text = vudizi::json::stringify(data, 1);
    } catch (const vudizi::Error& e) {
        vudizi::trace(_file.string() + ": " + e.what());
        return SharedObjectFlushStatus::PENDING;
    }
    text += '\n';
    return writeFile(text) ? SharedObjectFlushStatus::FLUSHED : SharedObjectFlushStatus::PENDING;
}

void SharedObject::clear() {
    data = vudizi::Dynamic::record();
    ::unlink(_file.c_str());
    ::unlink(withSuffix(_file, ".bak").c_str());
    syncFolder(_folder);
}

} // namespace platform
