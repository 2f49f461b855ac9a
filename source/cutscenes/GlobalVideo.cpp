/*
 * Holds the one video handler that cut-scenes play through and works out the rectangle a video
 * fills on the stage. A WebM handler set here wins over the stream handler from then on, until
 * staticInit resets the shared state. The handlers read the rectangle and the two alpha values
 * back from here.
 */
#include "source/cutscenes/GlobalVideo.h"

#include "engine/core/VzG.h"
#include "platform/display/Stage.h"
#include "source/cutscenes/VideoHandler.h"
#include "source/cutscenes/WebmHandler.h"
#include "source/rhythm/GameDimensions.h"

namespace game {

vudizi::Ref<VideoHandler> GlobalVideo::video;
vudizi::Ref<WebmHandler> GlobalVideo::webm;
bool GlobalVideo::isWebm = false;
bool GlobalVideo::isAndroid = false;
double GlobalVideo::daAlpha1 = 0.2;
double GlobalVideo::daAlpha2 = 1;

// The handler and its player hold each other (the player's listeners keep the handler), so
// letting go of the handler alone would leave both alive: it is destroyed, which breaks the ring.
void GlobalVideo::staticInit() {
    video = nullptr;
    if (webm) webm->destroy();
    webm = nullptr;
    isWebm = false;
    isAndroid = false;
    daAlpha1 = 0.2;
    daAlpha2 = 1;
}

void GlobalVideo::setVid(const vudizi::Ref<VideoHandler>& vid) { video = vid; }

vudizi::Ref<VideoHandler> GlobalVideo::getVid() { return video; }

void GlobalVideo::setWebm(const vudizi::Ref<WebmHandler>& vid) {
    // Registering the same handler again must not destroy it, since that would dispose the player
    // about to be kept.
    if (webm && webm != vid) webm->destroy();
    webm = vid;
    isWebm = true;
}

vudizi::Ref<WebmHandler> GlobalVideo::getWebm() { return webm; }

vudizi::Ref<VideoHandlerBase> GlobalVideo::get() {
    if (isWebm) return webm;
    return video;
}

std::optional<double> GlobalVideo::calc(int32_t index) {
    const platform::Stage* stage = vudizi::VzG::get_stage();
    const double W = stage ? stage->get_stageWidth() : 0;
    const double H = stage ? stage->get_stageHeight() : 0;
    const double gw = GameDimensions::width;
    const double gh = GameDimensions::height;
    const double fw = gw / gh * H;
    const double fh = gh / gw * W;
    double left = (W - fw) * 0.5;
    double top = (H - fh) * 0.5;
    double width = double(int32_t(fw));
    double height = double(int32_t(fh));
    // At most one side overflows noticeably, and it is cut to the stage with its offset set to 0.
    // Were the game 1280x720 on a 1600x1200 stage, fw is 2133 and fh 900: width becomes 1600 at
    // left 0, and top stays at 150.
    if (height > H) {
        top = 0;
        height = H;
    }
    if (width > W) {
        left = 0;
        width = W;
    }
    switch (index) {
    case 0: return left;
    case 1: return top;
    case 2: return width;
    case 3: return height;
    default: return std::nullopt;
    }
}

} // namespace game
