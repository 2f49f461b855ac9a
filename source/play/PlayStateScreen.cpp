/*
 * Answers questions about the running song by reading PlayState's statics, its current instance
 * and the global camera afresh on each call, so no answer is cached. Where a pointer on the way is
 * null, zooms and speed read as 1, and angles, sizes and the strum line's height as 0, which
 * leaves a caller's arithmetic harmless. The one piece of state is the main menu factory:
 * staticInit has to fill it before returnToMainMenu can have any effect.
 */
#include "source/play/PlayStateScreen.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "kit/Trace.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "source/menus/MainMenuState.h"
#include "source/play/PlayState.h"

namespace game {

PlayStateLinks::StateFactory PlayStateScreen::mainMenuState;

void PlayStateScreen::staticInit() {
    mainMenuState = [] { return vudizi::Ref<vudizi::VzState>(vudizi::make<MainMenuState>()); };
}

std::string PlayStateScreen::songName() const { return PlayState::songTitle(); }

double PlayStateScreen::chartSpeed() const { return PlayState::SONG ? PlayState::SONG->speed : 1; }

int32_t PlayStateScreen::storyDifficulty() const { return PlayState::storyDifficulty; }

double PlayStateScreen::hudZoom() const {
    return PlayState::instance && PlayState::instance->camHUD ? PlayState::instance->camHUD->zoom : 1;
}

double PlayStateScreen::cameraZoom() const { return vudizi::VzG::camera ? vudizi::VzG::camera->zoom : 1; }

double PlayStateScreen::cameraAngle() const { return vudizi::VzG::camera ? vudizi::VzG::camera->angle : 0; }

double PlayStateScreen::hudAngle() const {
    return PlayState::instance && PlayState::instance->camHUD ? PlayState::instance->camHUD->angle : 0;
}

double PlayStateScreen::hudWidth() const {
    return PlayState::instance && PlayState::instance->camHUD ? PlayState::instance->camHUD->width : 0;
}

double PlayStateScreen::hudHeight() const {
    return PlayState::instance && PlayState::instance->camHUD ? PlayState::instance->camHUD->height : 0;
}

double PlayStateScreen::strumLineY() const {
    return PlayState::instance && PlayState::instance->strumLine ? PlayState::instance->strumLine->y : 0;
}

std::vector<ModchartScreen::Strum> PlayStateScreen::strums() const {
    std::vector<Strum> out;
    if (!PlayState::strumLineNotes) return out;
    // Empty slots are dropped, so a strum's index in the result can be lower than its index in
    // members.
    for (const auto& strum : PlayState::strumLineNotes->members)
        if (strum) out.push_back({strum->x, strum->y, strum->angle});
    return out;
}

void PlayStateScreen::alert(std::string_view message, std::string_view title) {
    platform::Application* application = platform::Application::get_current();
    if (application && application->get_window()) {
        application->get_window()->alert(message, title);
        return;
    }
    // Without a current application or window the alert is not lost: it goes to the trace as
    // "title: message".
    vudizi::trace(std::string(title) + ": " + std::string(message));
}

void PlayStateScreen::returnToMainMenu() {
    if (!mainMenuState) return;
    const vudizi::Ref<vudizi::VzState> menu = mainMenuState();
    // The getNextState hook, when set, may wrap the menu in another state; otherwise the menu is
    // switched to directly.
    vudizi::VzG::switchState(PlayStateLinks::getNextState ? PlayStateLinks::getNextState(menu, false) : menu);
}

} // namespace game
