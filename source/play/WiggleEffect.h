#pragma once

#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "source/play/WiggleEffectType.h"
#include "source/play/WiggleShader.h"

namespace game {

// Owns one wave shader, keeps its parameters and advances its time. The parameters can also be
// set by name (scripts do), which runs the setters.
class WiggleEffect : public vudizi::RefCounted {
    VZ_CLASS_INFO()
public:
    WiggleEffect() = default;
    ~WiggleEffect() override = default;
    void construct();

    vudizi::Ref<WiggleShader> shader;
    WiggleEffectType effectType = WiggleEffectType::DREAMY;
    double waveSpeed = 0;
    double waveFrequency = 0;
    double waveAmplitude = 0;

    // Advances the shader's time by delta, in whatever unit the caller counts in.
    void update(double delta);

    WiggleEffectType set_effectType(WiggleEffectType value);
    double set_waveSpeed(double value);
    double set_waveFrequency(double value);
    double set_waveAmplitude(double value);

    // The shader's code of a shape: its position in the list of names; -1 for none of them.
    [[nodiscard]] static int32_t codeOf(WiggleEffectType value);
};

} // namespace game
