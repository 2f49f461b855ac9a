#pragma once

#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "tests/common/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace gametest {

// An asset root of the test's own: files written under it, libraries registered over folders.
class AssetFolder {
public:
    AssetFolder() {
        platform::Assets::reset();
        platform::Assets::setRoot(dir.path());
    }
    ~AssetFolder() { platform::Assets::reset(); }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    void write(const std::string& relative, const std::string& text) const {
        const auto path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Registers (again) a library of every file under its folder: "default" is assets/, any
    // other name assets/<name>/.
    void library(const std::string& name) const {
        const std::string folder = name == "default" ? "assets" : "assets/" + name;
        std::filesystem::create_directories(dir.path() / folder);
        platform::Assets::registerLibrary(name, platform::AssetLibrary::fromFolder(name, dir.path(), folder));
    }

    vztest::TempDir dir;
};

} // namespace gametest
