#pragma once

#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/FPS.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <functional>

namespace vudizi {
class VzGame;
}

namespace game {

// The program's root display object: it fits the game to the window, creates the engine's game
// object with the title screen first, primes the video player and shows the frame-rate counter.
// Screens reach it as the display root's first child.
class Main : public platform::Sprite {
public:
    static bool watermarks;
    // Makes the hidden display object of the cut-scene video player and registers its handler
    // (WebmHandler::primeMainPlayer); when it gives none, an empty hidden sprite holds its place.
    static std::function<vudizi::Ref<platform::DisplayObject>()> primeVideoPlayer;

    // Creates the root object and adds it to the display root.
    static void main();
    // The display root's first child; throws vudizi::Error when that is no Main.
    [[nodiscard]] static Main& get();
    static void staticInit();

    int32_t gameWidth = 1280;
    int32_t gameHeight = 720;
    const vudizi::ClassInfo* initialState = nullptr;
    double zoom = -1;
    int32_t framerate = 120;
    bool skipSplash = true;
    bool startFullscreen = false;
    vudizi::Ref<vudizi::VzGame> game;
    vudizi::Ref<platform::FPS> fpsCounter;

    Main();
    ~Main() override;
    void construct();

    void init(platform::Event& event);
    void setupGame();

    void toggleFPS(bool fpsEnabled);
    // An ARGB colour; the alpha is the counter's own.
    void changeFPSColor(uint32_t color);
    // A cap that is not above 0 is ignored: the stage would otherwise all but stop its frames.
    void setFPSCap(double cap);
    [[nodiscard]] double getFPSCap() const;
    [[nodiscard]] double getFPS() const;
};

} // namespace game
