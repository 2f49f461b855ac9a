#pragma once

#include "engine/graphics/tile/VzGraphicsShader.h"

namespace game {

// Displaces the texture coordinate of whatever it draws with a sine wave of the shape in
// `effectType` (0 DREAMY, 1 WAVY, 2 HEAT_WAVE_HORIZONTAL, 3 HEAT_WAVE_VERTICAL, 4 FLAG; any
// other code leaves it alone) and draws the plain sample there: the quad's alpha and colour
// transform are not applied.
class WiggleShader : public vudizi::graphics::tile::VzGraphicsShader {
public:
    static const char* const fragmentSource;

    void construct();

    vudizi::Ref<platform::ShaderParameter> uTime;
    vudizi::Ref<platform::ShaderParameter> effectType;
    vudizi::Ref<platform::ShaderParameter> uSpeed;
    vudizi::Ref<platform::ShaderParameter> uFrequency;
    vudizi::Ref<platform::ShaderParameter> uWaveAmplitude;
};

} // namespace game
