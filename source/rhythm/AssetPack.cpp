/*
 * Finds the asset pack by testing a short list of folders for its default manifest, and fails with
 * a message that names the expected place.
 */
#include "source/rhythm/AssetPack.h"

#include "kit/Error.h"

#include <system_error>

namespace game {

namespace fs = std::filesystem;

// Run as build/bin/game from /work, this gives /work, /work/build/bin and /work/build. A folder
// that cannot be determined is left out, so the list can be shorter or empty.
std::vector<fs::path> AssetPack::candidates(std::string_view program) {
    std::vector<fs::path> out;
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (!ec) out.push_back(here);
    if (!program.empty()) {
        const fs::path beside = fs::absolute(fs::path(program), ec).parent_path();
        if (!ec) {
            out.push_back(beside);
            if (beside.has_parent_path()) out.push_back(beside.parent_path());
        }
    }
    return out;
}

fs::path AssetPack::locate(std::string_view program) {
    const std::vector<fs::path> folders = candidates(program);
    std::error_code ec;
    // With the error code overload, an unreadable folder counts as a miss and the search goes on.
    for (const fs::path& folder : folders)
        if (fs::is_regular_file(folder / "manifest" / "default.json", ec)) return folder;
    // The build puts the pack above the program's folder: that is the one to name.
    const fs::path expected = folders.empty() ? fs::path("assets") : folders.back() / "assets";
    throw vudizi::Error("The asset pack is missing: expected it in \"" + expected.generic_string() +
                        "\" with its manifests in \"" +
                        (expected.parent_path() / "manifest").generic_string() +
                        "\". Build it with: cmake --build --preset release");
}

} // namespace game
