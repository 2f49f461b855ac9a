#pragma once

#include "engine/addons/effects/chainable/IVzEffect.h"
#include "engine/addons/effects/chainable/VzWaveDirection.h"
#include "engine/addons/effects/chainable/VzWaveMode.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <optional>

namespace vudizi::addons::effects::chainable {

// Shifts the rows (or columns) of a bitmap by a travelling sine wave. The result is wider (or
// taller) by `strength` on both sides of the shifted axis; `offset` compensates for that border.
class VzWaveEffect : public IVzEffect {
public:
    bool active = true;
    Ref<math::VzPoint> offset;
    VzWaveMode mode = VzWaveMode::ALL;
    double speed = 3;
    double center = 0.5;
    VzWaveDirection direction = VzWaveDirection::HORIZONTAL;
    int32_t wavelength = 5;
    int32_t strength = 10;

    VzWaveEffect();
    ~VzWaveEffect() override;
    void construct(std::optional<VzWaveMode> mode = VzWaveMode::ALL, int32_t strength = 10,
                   double center = 0.5, double speed = 3, int32_t wavelength = 5,
                   std::optional<VzWaveDirection> direction = VzWaveDirection::HORIZONTAL,
                   double interlaceOffset = 0);

    void destroy() override;
    void update(double elapsed) override;
    Ref<platform::BitmapData> apply(Ref<platform::BitmapData> bitmap) override;
    [[nodiscard]] double calculateOffset(double position) const;

    [[nodiscard]] double get_interlaceOffset() const { return _interlaceOffset; }
    double set_interlaceOffset(double value);

    [[nodiscard]] bool get_active() const override { return active; }
    [[nodiscard]] const Ref<math::VzPoint>& get_offset() const override { return offset; }

    [[nodiscard]] double get_time() const { return _time; }
    // The amplitude and the number of lines copied together at line p of a length-line bitmap.
    struct Step {
        double amplitude;
        int32_t lines;
    };
    [[nodiscard]] Step stepAt(int32_t p, int32_t length) const;

    double _time = 0;

private:
    double _interlaceOffset = 0;
    platform::Point _flashPoint;
    platform::Rectangle _flashRect;
    Ref<platform::BitmapData> _pixels;
};

} // namespace vudizi::addons::effects::chainable
