/*
 * Writes the input as a song's modchart.lua in a temporary folder, points the asset library at
 * that folder, and drives the script through ModchartState against a screen with fixed answers.
 * The asset root, the screen and the instruction budget are static state, so they are set again
 * for each input before the script's host is created. No exception is caught here, so one that
 * escapes a call ends the run.
 */
#include "kit/Dynamic.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "source/modchart/ModchartScreen.h"
#include "source/modchart/ModchartState.h"
#include "source/rhythm/Paths.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers with constants, so a script sees the same screen on every run, and swallows alerts and
// the return to the menu so that neither needs a real game behind it.
class QuietScreen : public game::ModchartScreen {
public:
    [[nodiscard]] std::string songName() const override { return "Fuzz Song"; }
    [[nodiscard]] double chartSpeed() const override { return 1; }
    [[nodiscard]] int32_t storyDifficulty() const override { return 1; }
    [[nodiscard]] double hudZoom() const override { return 1; }
    [[nodiscard]] double cameraZoom() const override { return 1; }
    [[nodiscard]] double cameraAngle() const override { return 0; }
    [[nodiscard]] double hudAngle() const override { return 0; }
    [[nodiscard]] double hudWidth() const override { return 1280; }
    [[nodiscard]] double hudHeight() const override { return 720; }
    [[nodiscard]] double strumLineY() const override { return 50; }
    [[nodiscard]] std::vector<Strum> strums() const override { return std::vector<Strum>(8); }
    void alert(std::string_view, std::string_view) override {}
    void returnToMainMenu() override {}
};

// The process id keeps fuzzing jobs that run side by side from overwriting each other's script.
const std::filesystem::path& root() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vz-fuzz-modchart-" + std::to_string(getpid()));
    return folder;
}

} // namespace

// A script of any bytes: loaded, its hooks called and its globals read back, as the play screen
// does, under a small instruction budget so that every input ends quickly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(root() / "assets/data/fuzz-song");
    // Opening truncates the file, so no tail of a longer earlier input remains, and the temporary
    // stream closes at the end of this statement, which puts the script on disk before the library
    // is built.
    std::ofstream(root() / "assets/data/fuzz-song/modchart.lua", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    platform::Assets::reset();
    platform::Assets::setRoot(root());
    platform::Assets::registerLibrary("default",
                                      platform::AssetLibrary::fromFolder("default", root(), "assets"));
    game::Paths::staticInit();
    game::ModchartState::staticInit();
    game::ModchartState::screen = std::make_shared<QuietScreen>();
    game::ModchartState::instructionBudget = 200'000;

    const vudizi::Ref<game::ModchartState> host = game::ModchartState::createModchartState();
    (void)host->executeState("start", {vudizi::Dynamic("Fuzz Song")});
    host->setVar("songPos", vudizi::Dynamic(0.0));
    (void)host->executeState("update", {vudizi::Dynamic(1.0 / 120)});
    // The script may have left a value of another type in these globals, or none, so the reads
    // also try the conversion to the type asked for.
    for (const char* name : {"cameraAngle", "showOnlyStrums", "followXOffset"})
        (void)host->getVar(name, "float");
    (void)host->getVar("strumLine1Visible", "bool");
    (void)host->executeState("stepHit", {vudizi::Dynamic(4)});
    host->die();
    return 0;
}
