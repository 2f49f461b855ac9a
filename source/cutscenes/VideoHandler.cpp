/*
 * Keeps the state of a stream video without playing one: calls and status codes only raise flags
 * or change an empty sprite. The sprite exists only after init1, so the methods that touch it do
 * nothing before that.
 */
#include "source/cutscenes/VideoHandler.h"

#include "kit/Trace.h"
#include "source/cutscenes/GlobalVideo.h"

namespace game {

void VideoHandler::source(const std::optional<std::string>& path) {
    // A null or empty path keeps the previous one.
    if (path && !path->empty()) vidPath = *path;
}

void VideoHandler::init1() {
    isReady = false;
    video = vudizi::make<platform::Sprite>();
    video->set_visible(false);
}

void VideoHandler::init2() {}

void VideoHandler::play() { vudizi::trace(vidPath); }

// No player reports a stop here, so the handler raises the event itself, and ignoreShit can still
// suppress it.
void VideoHandler::stop() { onStop(); }

void VideoHandler::restart() {
    play();
    restarted = true;
}

void VideoHandler::update(double) {
    if (!video) return;
    // Only the position follows the letterbox; the sprite's size is left alone.
    video->set_x(GlobalVideo::calc(0).value_or(0));
    video->set_y(GlobalVideo::calc(1).value_or(0));
}

void VideoHandler::pause() { paused = true; }

void VideoHandler::resume() { paused = false; }

void VideoHandler::togglePause() { paused = !paused; }

void VideoHandler::clearPause() { paused = false; }

void VideoHandler::onPlay(const std::string& code) {
    if (code == "NetStream.Play.Start") played = true;
}

void VideoHandler::onEnd(const std::string& code) {
    if (code == "NetStream.Play.Complete") ended = true;
}

void VideoHandler::onRestart() { restarted = true; }

void VideoHandler::onStop() {
    if (!ignoreShit) stopped = true;
}

void VideoHandler::alpha() {
    if (video) video->set_alpha(GlobalVideo::daAlpha1);
}

void VideoHandler::unalpha() {
    if (video) video->set_alpha(GlobalVideo::daAlpha2);
}

void VideoHandler::hide() {
    if (video) video->set_visible(false);
}

void VideoHandler::show() {
    if (video) video->set_visible(true);
}

} // namespace game
