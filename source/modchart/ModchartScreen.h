#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// What the script host reads of the play screen when it opens, and its two ways out: an alert
// over the window and the way back to the main menu. The play screen's own is PlayStateScreen;
// tests put a screen of their own in its place.
class ModchartScreen {
public:
    struct Strum {
        double x = 0;
        double y = 0;
        double angle = 0;
    };

    virtual ~ModchartScreen() = default;

    // The chart's song name as stored in the chart.
    [[nodiscard]] virtual std::string songName() const = 0;
    [[nodiscard]] virtual double chartSpeed() const = 0;
    [[nodiscard]] virtual int32_t storyDifficulty() const = 0;
    [[nodiscard]] virtual double hudZoom() const = 0;
    [[nodiscard]] virtual double cameraZoom() const = 0;
    [[nodiscard]] virtual double cameraAngle() const = 0;
    [[nodiscard]] virtual double hudAngle() const = 0;
    [[nodiscard]] virtual double hudWidth() const = 0;
    [[nodiscard]] virtual double hudHeight() const = 0;
    [[nodiscard]] virtual double strumLineY() const = 0;
    // Both strum lines, the opponent's four lanes then the player's.
    [[nodiscard]] virtual std::vector<Strum> strums() const = 0;

    virtual void alert(std::string_view message, std::string_view title) = 0;
    // Requests the switch; it takes effect at the next engine step.
    virtual void returnToMainMenu() = 0;
};

} // namespace game
