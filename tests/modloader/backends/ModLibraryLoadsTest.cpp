/*
 * Starts asynchronous loads on the mod library that ModlayerAssets::init installs as "default",
 * and checks when, on which thread and with what result they end. The tests register callbacks on
 * the returned loads, then run application frames through frameUntil until the loads are done.
 * Finished loads are handed over inside app->frame(), so a test that stops framing hears nothing
 * more.
 */
#include "modloader/backends/ModlayerAssets.h"
#include "modloader/backends/WindowKitModLibrary.h"
#include "platform/app/Application.h"
#include "platform/display/Assets.h"
#include "platform/display/AsyncLoader.h"
#include "tests/modloader/ModFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using modlayer::backends::ModlayerAssets;
using modlayer::backends::WindowKitModLibrary;
using modtest::ModFolders;
using platform::Assets;
using platform::BitmapData;
using vudizi::Ref;

// The mod library installed over a base library, and frames of a real application loop, which
// hands over the loads that finished before the stage's "enterFrame".
class ModLibraryLoads : public testing::Test {
protected:
    void SetUp() override {
        f.write("assets/data/base.txt", "base words");
        f.base();
        f.write("mods/one/data/intro.txt", "mod words");
        f.write("mods/one/_append/data/intro.txt", "+appended");
        f.png("mods/one/images/pic.png", 0xFF00FF00u);
        f.write("mods/one/sounds/gone.ogg", "soon removed");
        ModlayerAssets::Params params;
        params.dirs = {f.mod("one")};
        ASSERT_TRUE(ModlayerAssets::init(params));
        library = Assets::getLibrary("default");
        // Guards the tests below: without the mod library under "default" they would only be
        // exercising the base library.
        ASSERT_TRUE(dynamic_cast<WindowKitModLibrary*>(library.get()));

        platform::ApplicationConfig config;
        config.name = "test";
        config.window.width = 64;
        config.window.height = 64;
        app = vudizi::make<platform::Application>(config);
    }
    void TearDown() override {
        // Loads still pending are drained while the application exists, because frameUntil calls
        // app->frame(). Only then are the application and the library released.
        EXPECT_TRUE(frameUntil([] { return platform::AsyncLoader::pending() == 0; }));
        app = nullptr;
        library = nullptr;
    }
    // Frames until the condition holds, with a deadline on the worker's reads.
    bool frameUntil(const std::function<bool()>& done) {
        // The condition is tested before the clock and before any frame, so one that already holds
        // runs no frame at all. The steady clock keeps the limit unaffected by changes to the
        // system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
            // Counted before the frame runs, so a callback in the first frame sees 1, and one that
            // fires inside the load call itself would see 0.
            ++frame;
            app->frame();
        }
        return true;
    }

    ModFolders f;
    Ref<platform::AssetLibrary> library;
    Ref<platform::Application> app;
    // The number of the frame running, 0 before the first.
    int frame = 0;
};

TEST_F(ModLibraryLoads, ModFilesArriveOnALaterFrameOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> heard;
    auto image = library->loadImage("assets/images/pic.png");
    auto text = library->loadText("assets/data/intro.txt");
    auto base = library->loadText("assets/data/base.txt");
    image->onComplete([&](const Ref<BitmapData>& bitmap) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        heard.push_back("image " + std::to_string(bitmap->getPixel32(0, 0)) +
                        (frame > 0 ? " in a frame" : ""));
    });
    text->onComplete([&](const std::string& words) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        heard.push_back("text " + words + (frame > 0 ? " in a frame" : ""));
    });
    // Nothing may complete inside the load calls or while the callbacks are being registered,
    // however fast the worker is.
    EXPECT_TRUE(heard.empty());

    ASSERT_TRUE(frameUntil([&] { return image->isDone() && text->isDone() && base->isDone(); }));
    // The results are heard in the order the loads were started. The mod also has "+appended" for
    // this text, but loadText gives the file's own words, unlike the merged text Assets::getText
    // returns.
    EXPECT_EQ(heard, (std::vector<std::string>{"image " + std::to_string(0xFF00FF00u) + " in a frame",
                                               "text mod words in a frame"}))
        << "the mod's own file, its text not merged; " << image->error() << text->error();
    EXPECT_EQ(base->value(), "base words") << "an id the mods lack comes from the base library";
}

TEST_F(ModLibraryLoads, MissingFilesEndInTheLoadersError) {
    // The file was there when SetUp ran init, so this covers a mod file that disappears after the
    // mods were installed.
    std::filesystem::remove(f.dir.path() / "mods/one/sounds/gone.ogg");
    std::vector<std::string> errors;
    auto gone = library->loadAudioBuffer("assets/sounds/gone.ogg");
    auto nowhere = library->loadBytes("assets/data/nowhere.bin");
    auto font = library->loadFont("assets/fonts/none.ttf");
    gone->onError([&](const std::string& why) { errors.push_back("sound: " + why); });
    nowhere->onError([&](const std::string& why) { errors.push_back("bytes: " + why); });
    // The font load has no error callback, so its failure is read from its state alone, and errors
    // holds just the other two, in starting order.
    ASSERT_TRUE(frameUntil([&] { return gone->isDone() && nowhere->isDone() && font->isDone(); }));
    EXPECT_TRUE(font->isError());
    EXPECT_EQ(errors, (std::vector<std::string>{"sound: Cannot load the asset: it names no file",
                                                "bytes: Cannot load the asset: it names no file"}));
}

} // namespace
