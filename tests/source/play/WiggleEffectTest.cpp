/*
 * Checks the wave effect at two levels. The plain tests set the effect's fields, directly and by
 * name, and read back the parameters its shader holds. The render tests draw a small texture
 * through that shader, read the picture back and compare it with the same wave formulas computed
 * on the CPU. The texture's colours encode their own position, so a drawn pixel tells which texel
 * was sampled. One Wave value feeds both sides: effectFor turns it into shader parameters, and
 * compare passes it to displaced.
 */
#include "source/play/WiggleEffect.h"
#include "kit/ClassInfo.h"
#include "source/play/WiggleShader.h"
#include "tests/engine/addons/AddonRenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace vudizi;
using game::WiggleEffect;
using game::WiggleEffectType;

namespace {

// A null parameter gives an empty list, which equals none of the one-element lists expected here,
// so a missing uniform fails its check instead of being dereferenced.
std::vector<double> valueOf(const Ref<platform::ShaderParameter>& p) {
    return p ? p->value : std::vector<double>{};
}

TEST(WiggleEffectTest, StartsStillWithItsTimeAtZero) {
    auto effect = make<WiggleEffect>();
    ASSERT_TRUE(effect->shader);
    EXPECT_EQ(effect->effectType, WiggleEffectType::DREAMY);
    EXPECT_EQ(effect->waveSpeed, 0);
    EXPECT_EQ(effect->waveFrequency, 0);
    EXPECT_EQ(effect->waveAmplitude, 0);
    // An assertion rather than an expectation, because the type check below dereferences
    // effectType directly.
    ASSERT_TRUE(effect->shader->uTime && effect->shader->effectType && effect->shader->uSpeed &&
                effect->shader->uFrequency && effect->shader->uWaveAmplitude);
    EXPECT_EQ(valueOf(effect->shader->uTime), std::vector<double>{0});
    EXPECT_EQ(effect->shader->effectType->type, platform::ShaderParameterType::INT);
    // The engine's per-quad attributes are still declared.
    EXPECT_TRUE(effect->shader->alpha && effect->shader->bitmap());
}

TEST(WiggleEffectTest, UpdateAddsToTheShaderTime) {
    auto effect = make<WiggleEffect>();
    effect->update(600);
    effect->update(0.25);
    // Exact comparison works because 600.25 has an exact binary form. It also shows that the
    // second update adds to the first instead of replacing it.
    EXPECT_EQ(valueOf(effect->shader->uTime), std::vector<double>{600.25});
}

TEST(WiggleEffectTest, SettersReachTheShaderInCodeOrder) {
    auto effect = make<WiggleEffect>();
    // The position in this list is the code the shader must receive, so HEAT_WAVE_VERTICAL, at
    // index 3, is expected as 3. The switch in displaced relies on the same numbering.
    const std::vector<WiggleEffectType> order{WiggleEffectType::DREAMY, WiggleEffectType::WAVY,
                                              WiggleEffectType::HEAT_WAVE_HORIZONTAL,
                                              WiggleEffectType::HEAT_WAVE_VERTICAL, WiggleEffectType::FLAG};
    for (std::size_t code = 0; code < order.size(); ++code) {
        EXPECT_EQ(effect->set_effectType(order[code]), order[code]);
        EXPECT_EQ(effect->effectType, order[code]);
        EXPECT_EQ(valueOf(effect->shader->effectType), std::vector<double>{double(code)});
    }
    EXPECT_EQ(effect->set_waveSpeed(2), 2);
    EXPECT_EQ(effect->set_waveFrequency(5), 5);
    EXPECT_EQ(effect->set_waveAmplitude(0.1), 0.1);
    EXPECT_EQ(valueOf(effect->shader->uSpeed), std::vector<double>{2});
    EXPECT_EQ(valueOf(effect->shader->uFrequency), std::vector<double>{5});
    EXPECT_EQ(valueOf(effect->shader->uWaveAmplitude), std::vector<double>{0.1});
    EXPECT_EQ(effect->waveFrequency, 5);
}

TEST(WiggleEffectTest, WritesByNameRunTheSetters) {
    auto effect = make<WiggleEffect>();
    EXPECT_TRUE(setField(*effect, "waveAmplitude", Dynamic(0.25)));
    EXPECT_TRUE(setField(*effect, "waveSpeed", Dynamic(3)));
    // By name the shape is written as its integer code, and 4 must arrive as FLAG in both the
    // field and the shader.
    EXPECT_TRUE(setField(*effect, "effectType", Dynamic(int32_t(4))));
    EXPECT_EQ(effect->effectType, WiggleEffectType::FLAG);
    EXPECT_EQ(valueOf(effect->shader->effectType), std::vector<double>{4});
    EXPECT_EQ(valueOf(effect->shader->uWaveAmplitude), std::vector<double>{0.25});
    EXPECT_EQ(valueOf(effect->shader->uSpeed), std::vector<double>{3});
    EXPECT_EQ(getField(*effect, "waveAmplitude").asFloat(), 0.25);
    // A code outside the five shapes reaches the shader as none of them.
    EXPECT_TRUE(setField(*effect, "effectType", Dynamic(int32_t(9))));
    EXPECT_EQ(valueOf(effect->shader->effectType), std::vector<double>{-1});
}

// The wave shader drawn on the offscreen GL driver and read back, against the formulas on the CPU.
class WiggleRenderTest : public vztest::AddonRenderTest {
protected:
    // Sixteen is the most texels a side that texel can encode: column 15 gives 15 * 16 + 8 = 248,
    // while a column 16 would give 264 and overflow its byte.
    static constexpr int N = 16;

    // Red holds the column and green the row, each in the middle of a band of 16 levels. Texel (3,
    // 5) has red 56 and green 88, so it is 0xFF385833.
    static uint32_t texel(int x, int y) {
        return 0xFF000000u | uint32_t(x * 16 + 8) << 16 | uint32_t(y * 16 + 8) << 8 | 0x33u;
    }
    static Ref<platform::BitmapData> texture() {
        auto b = make<platform::BitmapData>(N, N, true, 0);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) b->setPixel32(x, y, texel(x, y));
        return b;
    }

    struct Wave {
        int code;
        double time, speed, frequency, amplitude;
    };

    // The displaced coordinate of (u, v); FLAG takes both terms from the undisplaced one.
    static std::pair<double, double> displaced(const Wave& w, double u, double v) {
        // The sine stays within -1 and 1, so the amplitude bounds each shift as a fraction of the
        // texture: 0.15 moves a sample by at most 2.4 of the 16 texels.
        const double phase = w.time * w.speed, f = w.frequency, a = w.amplitude;
        switch (w.code) {
        case 0: return {u + std::sin(v * f + phase) * a, v};
        case 1: return {u, v + std::sin(u * f + phase) * a};
        case 2: return {u + std::sin(u * f + phase) * a, v};
        case 3: return {u, v + std::sin(v * f + phase) * a};
        case 4: return {u + std::sin(u * f + 5 * v + phase) * a, v + std::sin(v * f + 10 * u + phase) * a};
        default: return {u, v};
        }
    }
    // Texels a nearest, clamped sample at t (in texels) may land on: both sides when t sits on an edge.
    static std::set<int> candidates(double t) {
        // The 0.02 margin absorbs rounding differences between GPU and CPU. For t = 5.0 the result
        // is {4, 5}, for 5.5 only {5}; -1.2 clamps to {0} and 16 to {15}.
        std::set<int> out;
        for (const double d : {-0.02, 0.0, 0.02})
            out.insert(std::clamp(int(std::floor(std::clamp(t + d, 0.0, double(N)))), 0, N - 1));
        return out;
    }

    Ref<platform::BitmapData> drawThrough(const Ref<WiggleEffect>& effect, double alpha = 1,
                                          uint32_t tint = 0xFFFFFF) {
        auto sprite = make<VzSprite>(0, 0, texture());
        onCamera(sprite);
        sprite->shader = effect->shader;
        sprite->set_alpha(alpha);
        sprite->set_color(tint);
        return shoot([&] { sprite->draw(); });
    }
    static Ref<WiggleEffect> effectFor(const Wave& w) {
        auto effect = make<WiggleEffect>();
        effect->set_effectType(WiggleEffectType(w.code));
        effect->set_waveSpeed(w.speed);
        effect->set_waveFrequency(w.frequency);
        effect->set_waveAmplitude(w.amplitude);
        // A new effect starts at time zero, so a single update leaves the shader's time equal to
        // w.time.
        effect->update(w.time);
        return effect;
    }
    // Checks every pixel of the drawn square; returns how many show another texel than their own.
    static int compare(const platform::BitmapData& shot, const Wave& w) {
        int moved = 0;
        for (int py = 0; py < N; ++py)
            for (int px = 0; px < N; ++px) {
                const uint32_t got = shot.getPixel32(px, py);
                // Undoes texel: red 56 gives column 3. The division truncates, so a blended red of
                // 60 also gives 3, but encoding that again yields 56 and the next check fails.
                const int gx = int((got >> 16 & 0xFF) - 8) / 16, gy = int((got >> 8 & 0xFF) - 8) / 16;
                EXPECT_EQ(got, texel(gx, gy)) << "not a texel of the texture at " << px << "," << py;
                // Samples are taken at pixel centres: px = 3 gives u = 3.5 / 16, which without
                // displacement is the middle of texel 3 and has one candidate.
                const auto [u, v] = displaced(w, (px + 0.5) / N, (py + 0.5) / N);
                EXPECT_TRUE(candidates(u * N).contains(gx) && candidates(v * N).contains(gy))
                    << "code " << w.code << " at " << px << "," << py << " shows texel " << gx << "," << gy
                    << " for (" << u * N << ", " << v * N << ")";
                moved += gx != px || gy != py;
            }
        return moved;
    }
};

TEST_F(WiggleRenderTest, FiveWaveShapesMatchTheirFormulas) {
    if (!backgroundReaches()) GTEST_SKIP() << "the camera's own background does not reach the screen";
    for (int code = 0; code < 5; ++code) {
        SCOPED_TRACE(code);
        // With code 0, pixel (0, 0) has v = 0.03125, so the shift is sin(0.1875 + 0.6) * 0.15,
        // about 0.106 or 1.7 texels. The sample lands near 2.2 and the pixel shows column 2.
        const Wave wave{code, 0.3, 2, 6, 0.15};
        const auto shot = drawThrough(effectFor(wave));
        EXPECT_GT(compare(*shot, wave), 0) << "the wave moved nothing";
        // Column 18 lies beyond the 16-pixel square. The wave changes which texel is sampled, not
        // where the quad ends.
        EXPECT_EQ(shot->getPixel32(N + 2, 2), kBlue) << "drawn outside its quad";
    }
}

TEST_F(WiggleRenderTest, ZeroAmplitudeOrAnUnknownCodeDrawsTheTextureUnchanged) {
    if (!backgroundReaches()) GTEST_SKIP() << "the camera's own background does not reach the screen";
    for (int code = 0; code < 5; ++code) {
        SCOPED_TRACE(code);
        // The time, speed and frequency are deliberately not zero: the phase is 3703.5, yet a zero
        // amplitude must cancel the whole term.
        const Wave still{code, 1234.5, 3, 9, 0};
        EXPECT_EQ(compare(*drawThrough(effectFor(still)), still), 0);
    }
    auto effect = effectFor({0, 0.3, 2, 6, 0.15});
    // Writing the parameter directly bypasses the setter, which would replace an unknown code with
    // -1, so the shader itself has to handle 7. The amplitude stays 0.15, so an unmoved picture
    // can only come from the code.
    effect->shader->effectType->value = {7};
    EXPECT_EQ(compare(*drawThrough(effect), {7, 0.3, 2, 6, 0.15}), 0);
}

TEST_F(WiggleRenderTest, AlphaAndTintDoNotReachTheOutput) {
    if (!backgroundReaches()) GTEST_SKIP() << "the camera's own background does not reach the screen";
    const Wave wave{4, 0.7, 1.5, 8, 0.1};
    const auto shot = drawThrough(effectFor(wave), 0.5, 0xFF0000);
    // compare accepts only exact texel colours, so it also proves that the half alpha and the red
    // tint changed nothing.
    EXPECT_GT(compare(*shot, wave), 0);

    // Drawn without the wave shader, the same sprite does show its tint and alpha.
    auto plain = make<VzSprite>(0, 0, texture());
    onCamera(plain);
    plain->set_alpha(0.5);
    plain->set_color(0xFF0000);
    const auto tinted = shoot([&] { plain->draw(); });
    // The control case: without it, the check above would also pass if alpha and tint had no
    // effect on any sprite.
    EXPECT_NE(tinted->getPixel32(3, 3), texel(3, 3));
}

} // namespace
