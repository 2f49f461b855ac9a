/*
 * Drives one WebM player that is built at start-up and reused for each cut-scene. source only
 * stores the path; makePlayer or updatePlayer must follow to open it. Playback calls go down to
 * the player, and its events come back as flags that VideoState reads and clears each step. The
 * listeners tie handler and player together until destroy separates them.
 */
#include "source/cutscenes/WebmHandler.h"

#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"
#include "source/cutscenes/GlobalVideo.h"
#include "video/WebmEvent.h"
#include "video/WebmIoFile.h"

#include <exception>

namespace game {

using platform::EventListener;
using video::WebmEvent;

vudizi::Ref<platform::DisplayObject> WebmHandler::primeMainPlayer() {
    auto handler = vudizi::make<WebmHandler>();
    handler->source(std::string(STARTUP_VIDEO));
    try {
        handler->makePlayer();
    } catch (const std::exception& error) {
        vudizi::trace(std::string("No video player: ") + error.what());
        return nullptr;
    }
    // Registered only once the player exists, so after a failure GlobalVideo does not report a
    // WebM handler.
    GlobalVideo::setWebm(handler);
    return handler->webm;
}

void WebmHandler::source(const std::optional<std::string>& path) {
    if (path && !path->empty()) vidPath = *path;
}

vudizi::Ref<video::WebmIo> WebmHandler::openFile() const {
    // Only files inside the asset roots open: the id resolves through the asset layer.
    const std::optional<std::filesystem::path> file = platform::Assets::getPath(vidPath);
    if (!file) throw vudizi::Error("Missing video \"" + vidPath + "\"");
    return vudizi::make<video::WebmIoFile>(file->string());
}

void WebmHandler::makePlayer() {
    auto file = openFile();
    auto player = vudizi::make<video::WebmPlayer>();
    // The file is opened on a local player first: if this throws, webm stays null and initialized
    // stays false.
    player->fuck(file, false);
    io = file;
    webm = player;
    webm->addEventListener(WebmEvent::PLAY, EventListener(this, &WebmHandler::onPlay));
    webm->addEventListener(WebmEvent::COMPLETE, EventListener(this, &WebmHandler::onEnd));
    webm->addEventListener(WebmEvent::STOP, EventListener(this, &WebmHandler::onStop));
    webm->addEventListener(WebmEvent::RESTART, EventListener(this, &WebmHandler::onRestart));
    webm->set_visible(false);
    // Until this is set, play, stop and restart do nothing.
    initialized = true;
}

void WebmHandler::updatePlayer() {
    if (!webm) throw vudizi::Error("The video player was never made");
    // The same player takes the new file, so its listeners and its place on the display stay. io
    // is set again only after the player accepts the file, and is null if opening fails.
    io = nullptr;
    auto file = openFile();
    webm->fuck(file, false);
    io = file;
}

void WebmHandler::play() {
    if (initialized && webm) webm->play();
}

void WebmHandler::stop() {
    if (initialized && webm) webm->stop();
}

void WebmHandler::restart() {
    if (initialized && webm) webm->restart();
}

void WebmHandler::update(double) {
    if (!webm) return;
    // Read again on each update, so the picture follows a stage that changes size.
    webm->set_x(GlobalVideo::calc(0).value_or(0));
    webm->set_y(GlobalVideo::calc(1).value_or(0));
    webm->set_width(GlobalVideo::calc(2).value_or(0));
    webm->set_height(GlobalVideo::calc(3).value_or(0));
}

void WebmHandler::pause() {
    if (webm) webm->changePlaying(false);
    paused = true;
}

void WebmHandler::resume() {
    if (webm) webm->changePlaying(true);
    paused = false;
}

void WebmHandler::togglePause() {
    // The old flag is the new playing state: when paused is true the player is told to play, and
    // the flag then turns false.
    if (webm) webm->changePlaying(paused);
    paused = !paused;
}

void WebmHandler::clearPause() {
    paused = false;
    if (webm) webm->removePause();
}

// The handlers below only record that something happened; the screen reacts in its next update,
// not inside the player's event.
void WebmHandler::onStop(platform::Event&) { stopped = true; }

void WebmHandler::onRestart(platform::Event&) { restarted = true; }

void WebmHandler::onPlay(platform::Event&) { played = true; }

void WebmHandler::onEnd(platform::Event&) {
    vudizi::trace("IT ENDED!");
    ended = true;
}

void WebmHandler::alpha() {
    if (webm) webm->set_alpha(GlobalVideo::daAlpha1);
}

void WebmHandler::unalpha() {
    if (webm) webm->set_alpha(GlobalVideo::daAlpha2);
}

void WebmHandler::hide() {
    if (webm) webm->set_visible(false);
}

void WebmHandler::show() {
    if (webm) webm->set_visible(true);
}

void WebmHandler::destroy() {
    if (webm) {
        // Listeners go before dispose, so no event it may raise reaches this handler, and the
        // player lets go of its references to it. Clearing initialized then turns later playback
        // calls into no-ops.
        webm->removeAllEventListeners();
        webm->dispose();
    }
    webm = nullptr;
    io = nullptr;
    initialized = false;
}

} // namespace game
