#pragma once

#include "engine/addons/transition/EffectStatus.h"
#include "engine/sprites/VzSprite.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::addons::transition {

// One tile of a tile transition: after its own delay it grows ("in") or shrinks ("out") and then
// rests full or empty. The animation shown is named after its status.
class VzTransitionSprite : public VzSprite {
public:
    int32_t status = EffectStatus::FULL;

    VzTransitionSprite();
    ~VzTransitionSprite() override;
    // A null graphic is the diamond sheet, whose tiles are 32 by 32 whatever size is asked.
    void construct(double x = 0, double y = 0, double delay = 0, const graphics::VzGraphicAsset& graphic = {},
                   int32_t frameWidth = 32, int32_t frameHeight = 32, int32_t frameRate = 40);

    void start(int32_t status);
    void startStatus(int32_t status);
    void setStatus(int32_t status);
    void onFinishAnim(const std::optional<std::string>& name);
    void update(double elapsed) override;
    void onTime();

    [[nodiscard]] double delay() const noexcept { return _delay; }
    [[nodiscard]] bool starting() const noexcept { return _starting; }
    [[nodiscard]] int32_t newStatus() const noexcept { return _newStatus; }

private:
    double _delay = 0;
    double _count = 0;
    bool _starting = true;
    bool _finished = false;
    int32_t _newStatus = EffectStatus::UNSET;
};

} // namespace vudizi::addons::transition
