/*
 * Holds the wave shader's source and connects its uniforms to parameter objects. The source moves
 * each texture coordinate by a sine whose phase is uTime * uSpeed, so time 2 at speed 3 gives
 * phase 6, and samples the bitmap there.
 */
#include "source/play/WiggleShader.h"

namespace game {

// FLAG computes both displacements from the undisplaced coordinate.
const char* const WiggleShader::fragmentSource = R"glsl(#pragma header
uniform float uTime;
uniform int effectType;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;

vec2 wiggle(vec2 pt) {
    float x = 0.0;
    float y = 0.0;
    float phase = uTime * uSpeed;
    if (effectType == 0) {
        x = sin(pt.y * uFrequency + phase) * uWaveAmplitude;
    } else if (effectType == 1) {
        y = sin(pt.x * uFrequency + phase) * uWaveAmplitude;
    } else if (effectType == 2) {
        x = sin(pt.x * uFrequency + phase) * uWaveAmplitude;
    } else if (effectType == 3) {
        y = sin(pt.y * uFrequency + phase) * uWaveAmplitude;
    } else if (effectType == 4) {
        y = sin(pt.y * uFrequency + 10.0 * pt.x + phase) * uWaveAmplitude;
        x = sin(pt.x * uFrequency + 5.0 * pt.y + phase) * uWaveAmplitude;
    }
    return vec2(pt.x + x, pt.y + y);
}

void main(void) {
    gl_FragColor = texture2D(bitmap, wiggle(vz_TextureCoordv));
}
)glsl";

void WiggleShader::construct() {
    // The source is assigned before the base constructs, and the parameters are looked up
    // afterwards by names that must match the uniforms in the source.
    glFragmentSource = fragmentSource;
    VzGraphicsShader::construct();
    uTime = param("uTime");
    effectType = param("effectType");
    uSpeed = param("uSpeed");
    uFrequency = param("uFrequency");
    uWaveAmplitude = param("uWaveAmplitude");
    // Only time gets a value here; the other parameters are left for WiggleEffect's setters.
    if (uTime) uTime->value = {0.0};
}

} // namespace game
