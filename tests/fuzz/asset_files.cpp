// Whole-file asset reads through a manifest, over an asset folder that holds the awkward files a
// modder can leave: a FIFO, a link out of the folder, a file over its cap. Loading any manifest
// and reading every asset it lists never hangs, never reads a file outside the root and never
// reads past a cap; a refusal is a vudizi::Error or no asset.
#include "kit/Error.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FileReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::Assets;

namespace {

fs::path& base() {
    static fs::path folder;
    return folder;
}

fs::path root() { return base() / "root"; }

void check(bool holds) {
    if (!holds) std::abort();
}

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

bool under(const fs::path& path, const fs::path& folder) {
    const std::string resolved = fs::weakly_canonical(path).string();
    const std::string prefix = folder.string() + "/";
    return resolved.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/vzfuzz-assets-XXXXXX";
    check(mkdtemp(pattern) != nullptr);
    base() = fs::canonical(pattern);
    std::atexit([] { fs::remove_all(base()); });
    write(base() / "outside" / "secret.txt", "outside the root");
    write(root() / "assets" / "a.txt", "text");
    const auto png = vudizi::make<platform::BitmapData>(2, 2, true, 0xFF112233u)->encodePNG();
    write(root() / "assets" / "i.png", std::string(png.begin(), png.end()));
    check(mkfifo((root() / "assets" / "pipe.txt").c_str(), 0644) == 0);
    fs::create_directory_symlink(base() / "outside", root() / "assets" / "out");
    fs::create_symlink(base() / "outside" / "secret.txt", root() / "assets" / "leak.txt");
    write(root() / "assets" / "big.txt", "");
    fs::resize_file(root() / "assets" / "big.txt", platform::FileReader::SOUND_LIMIT + 1);
    Assets::setRoot(root());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    write(root() / "manifest" / "fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    try {
        Assets::loadLibrary("fuzz");
    } catch (const vudizi::Error&) {
        return 0;
    }
    for (const std::string& id : Assets::list()) {
        try {
            if (const auto path = Assets::getPath(id)) check(under(*path, root()));
            if (const auto bytes = Assets::getBytes(id))
                check(bytes->size() <= platform::FileReader::SOUND_LIMIT);
            (void)Assets::getText(id);
            (void)Assets::getBitmapData(id, false);
            (void)Assets::getFont(id, false);
        } catch (const vudizi::Error&) {
        }
    }
    Assets::unloadLibrary("fuzz");
    return 0;
}
