#pragma once

#include "source/modchart/ModchartScreen.h"
#include "source/rhythm/PlayStateLinks.h"

namespace game {

// The script host's view of the running play screen (PlayState::instance and its statics), the
// application window's alert, and the way back to the main menu through the loading door.
class PlayStateScreen : public ModchartScreen {
public:
    // The screen a failed script leaves to.
    static PlayStateLinks::StateFactory mainMenuState;

    static void staticInit();

    [[nodiscard]] std::string songName() const override;
    [[nodiscard]] double chartSpeed() const override;
    [[nodiscard]] int32_t storyDifficulty() const override;
    [[nodiscard]] double hudZoom() const override;
    [[nodiscard]] double cameraZoom() const override;
    [[nodiscard]] double cameraAngle() const override;
    [[nodiscard]] double hudAngle() const override;
    [[nodiscard]] double hudWidth() const override;
    [[nodiscard]] double hudHeight() const override;
    [[nodiscard]] double strumLineY() const override;
    [[nodiscard]] std::vector<Strum> strums() const override;
    void alert(std::string_view message, std::string_view title) override;
    void returnToMainMenu() override;
};

} // namespace game
