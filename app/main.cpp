#include "source/rhythm/Main.h"
#include "app/SlowFrameHook.h"
#include "app/Startup.h"
#include "app/StateReport.h"
#include "kit/Error.h"
#include "kit/Ref.h"
#include "kit/Sanitizers.h"
#include "kit/Trace.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationConfig.h"
#include "platform/app/MessageBox.h"
#include "platform/display/Assets.h"
#include "platform/display/DecodeWorkers.h"
#include "platform/display/SoundSystem.h"
#include "platform/render/GLRenderer.h"
#include "source/menus/DiscordClient.h"
#include "source/menus/UpdateCheck.h"
#include "source/rhythm/AssetPack.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

platform::ApplicationConfig applicationConfig() {
    platform::ApplicationConfig config;
    config.name = "Thrummet";
    config.company = "Thrummet";
    config.version = "0.1.0";
    config.window.title = "Thrummet: V.S. Vexlin";
    config.window.width = 1280;
    config.window.height = 720;
    config.window.resizable = true;
    config.window.fullscreen = false;
    config.window.hardware = true;
    config.window.depthBuffer = true;
    config.window.stencilBuffer = true;
    config.window.vsync = false;
    config.window.background = 0x000000;
    config.window.frameRate = 120;
    return config;
}

// Every library a manifest describes; one that cannot be read is reported and left out, so a
// broken library costs its own assets and nothing else.
void registerLibraries(const fs::path& root) {
    platform::Assets::setRoot(root);
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / "manifest", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        try {
            (void)platform::Assets::loadLibrary(name);
        } catch (const vudizi::Error& e) {
            vudizi::trace(e.what());
        }
    }
}

// Under the leak checker, the GL driver the window's context loaded stays loaded to the end:
// unloaded at exit, its own allocations show as leaks of an unknown module that no suppression
// can name.
void keepGLDriverForTheLeakChecker() {
    if constexpr (!vudizi::ADDRESS_SANITIZER) return;
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            if (path.ends_with("_dri.so")) static_cast<std::vector<std::string>*>(found)->emplace_back(path);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        (void)dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void reportFatal(const std::string& message) {
    // The terminal keeps the message after the box is gone.
    std::fprintf(stderr, "Error: %s\n", message.c_str());
    (void)platform::showErrorBox("Error", message);
}

// Closes the sound device and its context however the program ends: an open device at exit is
// reported by the sound library, and its output may be cut short.
struct SoundDeviceCloser {
    SoundDeviceCloser() = default;
    SoundDeviceCloser(const SoundDeviceCloser&) = delete;
    SoundDeviceCloser& operator=(const SoundDeviceCloser&) = delete;
    ~SoundDeviceCloser() { platform::SoundSystem::shutdown(); }
};

// Decodes the pictures and sounds a screen reads on threads of their own while the game goes on
// (the window shows the screen before until its pictures are done); joined when the run ends.
struct PictureDecoders {
    PictureDecoders() { platform::DecodeWorkers::start(platform::DecodeWorkers::defaultThreads()); }
    PictureDecoders(const PictureDecoders&) = delete;
    PictureDecoders& operator=(const PictureDecoders&) = delete;
    ~PictureDecoders() { platform::DecodeWorkers::stop(); }
};

int run(int argc, char** argv) {
    // First, so that it closes the device after everything else of the run is gone.
    const SoundDeviceCloser soundDevice;
    const PictureDecoders pictureDecoders;
    platform::ApplicationConfig config = applicationConfig();
    const std::span<const char* const> args(const_cast<const char* const*>(argv),
                                            static_cast<std::size_t>(argc));
    for (const std::string& warning :
         config.applyCommandLine(args.subspan(std::min<std::size_t>(1, args.size()))))
        std::fprintf(stderr, "%s\n", warning.c_str());

    Startup::resetStatics();
    game::UpdateCheck::staticInit();
    for (const std::string& warning :
         game::UpdateCheck::applyCommandLine(args.subspan(std::min<std::size_t>(1, args.size()))))
        std::fprintf(stderr, "%s\n", warning.c_str());
    for (const std::string& warning :
         game::DiscordClient::applyCommandLine(args.subspan(std::min<std::size_t>(1, args.size()))))
        std::fprintf(stderr, "%s\n", warning.c_str());
    // Without the pack there is nothing to show: say so before a window opens.
    const fs::path pack = game::AssetPack::locate(argc > 0 ? argv[0] : "");
    const auto app = vudizi::make<platform::Application>(config);
    if (app->get_window()->hasGLContext()) app->setRenderer(vudizi::make<platform::GLRenderer>());
    keepGLDriverForTheLeakChecker();
    registerLibraries(pack);
    const vudizi::Ref<StateReport> report = StateReport::fromEnvironment(*app->get_stage());
    const vudizi::Ref<SlowFrameHook> slowFrames = SlowFrameHook::fromEnvironment(*app->get_stage());
    game::Main::main();
    const int code = app->exec();
    if (slowFrames) slowFrames->destroy();
    if (report) report->destroy();
    Startup::resetStatics();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        reportFatal(e.what());
    } catch (...) {
        reportFatal("unknown failure");
    }
    return -1;
}
