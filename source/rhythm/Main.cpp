/*
 * Builds the running program under the display root. The static main adds one Main there, which
 * sets itself up at once when it has a stage and otherwise waits for the added-to-stage event.
 * Setup fits the size and zoom to the stage, then adds the game, the video object and the
 * frame-rate counter, in that order. The later frame-rate calls act on the counter or the stage,
 * and do nothing or return 0 while that is absent.
 */
#include "source/rhythm/Main.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Error.h"
#include "platform/display/Lib.h"
#include "platform/display/Stage.h"
#include "source/cutscenes/WebmHandler.h"
#include "source/menus/TitleState.h"
#include "source/rhythm/VornEngineData.h"

#include <cmath>
#include <cstddef>

namespace game {

using platform::Event;
using platform::EventListener;
using vudizi::make;
using vudizi::Ref;

bool Main::watermarks = true;
std::function<Ref<platform::DisplayObject>()> Main::primeVideoPlayer;

namespace {

// The pixels of pictures let go at a state switch that the graphics cache keeps for the next
// screen: the next song's figures, HUD and notes wait decoded instead of being read again. One
// song's pictures come to some hundreds of megabytes.
constexpr std::size_t KEPT_PICTURE_BYTES = std::size_t{1} << 30;

Ref<platform::DisplayObject> placeholderVideo() {
    auto placeholder = make<platform::Sprite>();
    placeholder->set_visible(false);
    return placeholder;
}

} // namespace

void Main::staticInit() {
    watermarks = true;
    primeVideoPlayer = &WebmHandler::primeMainPlayer;
}

void Main::main() {
    const Ref<platform::Sprite> root = platform::Lib::get_current();
    if (!root) throw vudizi::Error("The program root needs a running display root");
    root->addChild(make<Main>());
}

Main& Main::get() {
    const Ref<platform::Sprite> root = platform::Lib::get_current();
    Main* main = nullptr;
    // The lookup is fixed to index 0, so the program root has to stay the first child; another
    // kind of object there makes the cast null and ends in the error below.
    if (root && root->get_numChildren() > 0) main = dynamic_cast<Main*>(root->getChildAt(0).get());
    if (!main) throw vudizi::Error("The display root's first child is not the program root");
    return *main;
}

Main::Main() = default;

Main::~Main() = default;

void Main::construct() {
    initialState = &TitleState::staticClass();
    if (get_stage())
        setupGame();
    else
        addEventListener(Event::ADDED_TO_STAGE, EventListener(this, &Main::init));
}

void Main::init(Event&) {
    // The listener goes before setup runs, so being added to a stage again does not build a second
    // game.
    if (hasEventListener(Event::ADDED_TO_STAGE))
        removeEventListener(Event::ADDED_TO_STAGE, EventListener(this, &Main::init));
    setupGame();
}

void Main::setupGame() {
    platform::Stage* stage = get_stage();
    const int32_t stageWidth = stage ? stage->get_stageWidth() : 0;
    const int32_t stageHeight = stage ? stage->get_stageHeight() : 0;

    // A window without a size (a display that reports none) would give a zoom of 0 and a game
    // size of nothing: the nominal size at zoom 1 serves instead.
    if (zoom == -1 && stageWidth > 0 && stageHeight > 0) {
        // A zoom of -1 asks for this fit; one chosen beforehand skips both branches and keeps the
        // nominal size.
        const double ratioX = static_cast<double>(stageWidth) / gameWidth;
        const double ratioY = static_cast<double>(stageHeight) / gameHeight;
        // The smaller ratio keeps the whole nominal area in view, and the game size then grows
        // along the other axis to fill the window. A stage of 1920 by 1200 gives ratios 1.5 and
        // about 1.67, so the zoom is 1.5 and the game becomes 1280 by 800.
        zoom = std::min(ratioX, ratioY);
        gameWidth = static_cast<int32_t>(std::ceil(stageWidth / zoom));
        gameHeight = static_cast<int32_t>(std::ceil(stageHeight / zoom));
    } else if (zoom == -1) {
        zoom = 1;
    }

    initialState = &TitleState::staticClass();

    game = make<vudizi::VzGame>(gameWidth, gameHeight, initialState, zoom, framerate, framerate, skipSplash,
                                startFullscreen);
    if (vudizi::VzG::bitmap) vudizi::VzG::bitmap->keptBudget = KEPT_PICTURE_BYTES;
    addChild(game);

    // An unset function and a null result both end in the placeholder, so there is an object to
    // name and add.
    Ref<platform::DisplayObject> video = primeVideoPlayer ? primeVideoPlayer() : placeholderVideo();
    if (!video) video = placeholderVideo();
    video->name = "WEBM SHIT";
    addChild(video);

    fpsCounter = make<platform::FPS>(10, 3, 0xFFFFFF);
    addChild(fpsCounter);
    // The saved setting is applied last because toggleFPS does nothing until the counter exists.
    toggleFPS(VornEngineData::getBool("fps"));
}

void Main::toggleFPS(bool fpsEnabled) {
    if (fpsCounter) fpsCounter->set_visible(fpsEnabled);
}

void Main::changeFPSColor(uint32_t color) {
    if (fpsCounter) fpsCounter->set_textColor(color);
}

void Main::setFPSCap(double cap) {
    // Written as a negated comparison so that NaN is refused along with zero and negative caps;
    // the second test stops infinity.
    if (!(cap > 0) || !std::isfinite(cap)) return;
    if (platform::Stage* stage = get_stage()) stage->set_frameRate(cap);
}

double Main::getFPSCap() const {
    const platform::Stage* stage = get_stage();
    return stage ? stage->get_frameRate() : 0;
}

double Main::getFPS() const { return fpsCounter ? fpsCounter->get_currentFPS() : 0; }

} // namespace game
