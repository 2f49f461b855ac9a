/*
 * Couples a set of wave settings to the shader that draws them. Each setter stores the value in
 * its field and writes it to the matching shader parameter, so assigning a field directly leaves
 * the shader as it was. Time has no field: it is kept in the shader's uTime parameter alone.
 */
#include "source/play/WiggleEffect.h"

#include <cstddef>

namespace game {

// The four settings are exposed with their setters, so writing one by name also reaches the
// shader; the shader itself is registered without a setter.
const vudizi::ClassInfo& WiggleEffect::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<WiggleEffect>("WiggleEffect", nullptr)
            .prop(
                "shader", [](const WiggleEffect& e) { return e.shader; }, nullptr)
            .prop(
                "effectType", [](const WiggleEffect& e) { return e.effectType; },
                &WiggleEffect::set_effectType)
            .prop(
                "waveSpeed", [](const WiggleEffect& e) { return e.waveSpeed; }, &WiggleEffect::set_waveSpeed)
            .prop(
                "waveFrequency", [](const WiggleEffect& e) { return e.waveFrequency; },
                &WiggleEffect::set_waveFrequency)
            .prop(
                "waveAmplitude", [](const WiggleEffect& e) { return e.waveAmplitude; },
                &WiggleEffect::set_waveAmplitude)
            .done();
    return info;
}

namespace {

// Skips a missing parameter and sizes the array to one element first, because an empty array has
// no element 0 to assign.
void write(const vudizi::Ref<platform::ShaderParameter>& parameter, double value) {
    if (!parameter) return;
    if (parameter->value.size() != 1) parameter->value.resize(1);
    parameter->value[0] = value;
}

} // namespace

void WiggleEffect::construct() {
    shader = vudizi::make<WiggleShader>();
    effectType = WiggleEffectType::DREAMY;
    waveSpeed = 0;
    waveFrequency = 0;
    waveAmplitude = 0;
    write(shader->uTime, 0);
}

void WiggleEffect::update(double delta) {
    if (!shader || !shader->uTime) return;
    // An empty array counts as time 0. A stored 1.5 with a delta of 0.25 becomes 1.75.
    const double now = shader->uTime->value.empty() ? 0 : shader->uTime->value[0];
    write(shader->uTime, now + delta);
}

// HEAT_WAVE_VERTICAL gives 3. The -1 for an out-of-range value matches no branch of the shader,
// which then leaves the coordinate undisplaced.
int32_t WiggleEffect::codeOf(WiggleEffectType value) {
    const auto code = static_cast<std::size_t>(value);
    return code < kWiggleEffectTypeNames.size() ? static_cast<int32_t>(code) : -1;
}

WiggleEffectType WiggleEffect::set_effectType(WiggleEffectType value) {
    effectType = value;
    if (shader) write(shader->effectType, codeOf(value));
    return value;
}

double WiggleEffect::set_waveSpeed(double value) {
    waveSpeed = value;
    if (shader) write(shader->uSpeed, value);
    return value;
}

double WiggleEffect::set_waveFrequency(double value) {
    waveFrequency = value;
    if (shader) write(shader->uFrequency, value);
    return value;
}

double WiggleEffect::set_waveAmplitude(double value) {
    waveAmplitude = value;
    if (shader) write(shader->uWaveAmplitude, value);
    return value;
}

} // namespace game
