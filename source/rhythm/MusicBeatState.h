#pragma once

#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzTimer.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace game {

class Controls;

// The base of every full-screen state: turns the song clock into step and beat numbers each
// update and calls stepHit and, every fourth step, beatHit; keeps the stage frame rate at the
// saved cap and cycles the frame-rate counter through rainbow colours when asked to.
class MusicBeatState : public vudizi::addons::ui::VzUIState {
    VZ_CLASS_INFO()
public:
    using Base = vudizi::addons::ui::VzUIState;

    static int32_t currentColor;
    static void staticInit();

    double lastBeat = 0;
    double lastStep = 0;
    int32_t curStep = 0;
    int32_t curBeat = 0;
    std::array<uint32_t, 7> array = {0xFF9400D3, 0xFF4B0082, 0xFF0000FF, 0xFF00FF00,
                                     0xFFFFFF00, 0xFFFF7F00, 0xFFFF0000};
    int32_t skippedFrames = 0;

    MusicBeatState() = default;
    ~MusicBeatState() override = default;

    void construct(const vudizi::Ref<vudizi::addons::transition::TransitionData>& transIn = nullptr,
                   const vudizi::Ref<vudizi::addons::transition::TransitionData>& transOut = nullptr);

    void create() override;
    void update(double elapsed) override;

    // Player 1's control set; null before the players exist.
    [[nodiscard]] Controls* get_controls() const;

    virtual void stepHit();
    virtual void beatHit();

    void updateCurStep();
    void updateBeat();

    // Opens the address in the system's browser, with "http://" in front when it has no scheme.
    static void fancyOpenURL(std::string_view url);

    void destroy() override;

protected:
    // Runs onComplete once after the delay, unless the screen is destroyed first: a menu's
    // pending switch must not fire over the screen that replaced it.
    void startTimer(double seconds, std::function<void()> onComplete);

private:
    std::vector<vudizi::Ref<vudizi::util::VzTimer>> _timers;
};

} // namespace game
