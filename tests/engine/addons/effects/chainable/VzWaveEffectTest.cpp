#include "engine/addons/effects/chainable/VzWaveEffect.h"

#include "engine/core/VzPoint.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace vudizi;
using namespace vudizi::addons::effects::chainable;

namespace {

// Row (or column) i of a test bitmap is coloured 0xFF000000 | (i + 1), so every line can be found
// again in the result.
Ref<platform::BitmapData> lines(int width, int height, bool rows = true) {
    auto b = make<platform::BitmapData>(width, height, true, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t((rows ? y : x) + 1));
    return b;
}

// Where line `index` starts along the shifted axis of result, or -1 when it is absent.
int lineStart(const platform::BitmapData& result, int index, bool rows = true) {
    const int along = rows ? result.width() : result.height();
    for (int i = 0; i < along; ++i) {
        const uint32_t p = rows ? result.getPixel32(i, index) : result.getPixel32(index, i);
        if (p == (0xFF000000u | uint32_t(index + 1))) return i;
    }
    return -1;
}

} // namespace

TEST(VzWaveEffectTest, InterlaceOffsetIsHeldWithinATurn) {
    struct Case {
        double set, read;
    } cases[] = {{1.5, 1}, {-0.2, 0}, {0.25, 0.25}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        auto wave = make<VzWaveEffect>();
        EXPECT_DOUBLE_EQ(wave->set_interlaceOffset(c.set), c.read) << c.set;
        EXPECT_DOUBLE_EQ(wave->get_interlaceOffset(), c.read) << c.set;
        auto built = make<VzWaveEffect>(VzWaveMode::ALL, 10, 0.5, 3, 5, VzWaveDirection::HORIZONTAL, c.set);
        EXPECT_DOUBLE_EQ(built->get_interlaceOffset(), c.read) << c.set;
    }
}

TEST(VzWaveEffectTest, DefaultsAndNullEnumsTakeTheDefaults) {
    auto wave = make<VzWaveEffect>(std::nullopt, 2, 0.5, 3, 2, std::nullopt);
    EXPECT_EQ(wave->mode, VzWaveMode::ALL);
    EXPECT_EQ(wave->direction, VzWaveDirection::HORIZONTAL);
    EXPECT_TRUE(wave->active);
    ASSERT_TRUE(wave->offset);
    EXPECT_EQ(wave->offset->x, 0);
    EXPECT_EQ(wave->strength, 2);
    EXPECT_EQ(wave->wavelength, 2);
    EXPECT_EQ(waveModeByName("END"), VzWaveMode::END);
    EXPECT_EQ(waveDirectionByName("VERTICAL"), VzWaveDirection::VERTICAL);
    EXPECT_FALSE(waveModeByName("MIDDLE").has_value());
}

// The wave value is a polynomial sine of position / wavelength + time (+ the interlace phase on
// odd lines), folded into one period.
TEST(VzWaveEffectTest, WaveValueFollowsASine) {
    auto wave = make<VzWaveEffect>();
    for (double time : {0.0, 1.0, 7.5, -4.0, 100.0}) {
        wave->_time = time;
        for (int p = 0; p < 40; ++p) {
            const double expected = std::sin(p / 5.0 + time);
            EXPECT_NEAR(wave->calculateOffset(p), expected, 0.06) << "time " << time << " line " << p;
        }
    }
    wave->_time = 0;
    EXPECT_DOUBLE_EQ(wave->calculateOffset(0), 0);
    // n = 0.5 exactly: the polynomial gives its peak of 1.
    EXPECT_NEAR(wave->calculateOffset(5 * std::numbers::pi / 2), 1.0, 1e-9);

    // Interlacing moves odd lines by a fraction of a turn; 0 and 1 (a whole turn) move none.
    for (double interlace : {0.0, 1.0}) {
        wave->set_interlaceOffset(interlace);
        EXPECT_DOUBLE_EQ(wave->calculateOffset(3), make<VzWaveEffect>()->calculateOffset(3)) << interlace;
    }
    wave->set_interlaceOffset(0.5);
    EXPECT_NEAR(wave->calculateOffset(3), -std::sin(3 / 5.0), 0.06);
    EXPECT_NEAR(wave->calculateOffset(2), std::sin(2 / 5.0), 0.06) << "even lines keep their phase";
}

TEST(VzWaveEffectTest, UpdateAdvancesThePhaseBySpeed) {
    auto wave = make<VzWaveEffect>(VzWaveMode::ALL, 10, 0.5, 4);
    wave->update(0.25);
    wave->update(0.5);
    EXPECT_DOUBLE_EQ(wave->get_time(), 3.0);
}

TEST(VzWaveEffectTest, ResultSizeAndOffsetPerDirection) {
    struct Case {
        VzWaveDirection direction;
        int width, height;
        double offsetX, offsetY;
    } cases[] = {{VzWaveDirection::HORIZONTAL, 16, 4, -3, 0}, {VzWaveDirection::VERTICAL, 10, 10, 0, -3}};
    for (const auto& c : cases) {
        auto wave = make<VzWaveEffect>(VzWaveMode::ALL, 3, 0.5, 3, 5, c.direction);
        auto input = make<platform::BitmapData>(10, 4, true, 0xFF00FF00u);
        auto result = wave->apply(input);
        EXPECT_EQ(result->width(), c.width);
        EXPECT_EQ(result->height(), c.height);
        EXPECT_EQ(wave->offset->x, c.offsetX);
        EXPECT_EQ(wave->offset->y, c.offsetY);
        EXPECT_TRUE(input->disposed()) << "the bitmap passed in is used up";
        EXPECT_NE(result.get(), input.get());
    }
}

// Amplitude and the lines copied together, by mode, on 10 lines with strength 3 and centre 0.5.
TEST(VzWaveEffectTest, AmplitudeTablesOfStartAndEnd) {
    struct Case {
        VzWaveMode mode;
        std::vector<double> amplitudes; // per copied line; NAN for a line copied with the one before
        std::vector<int> lines;
    } cases[] = {
        {VzWaveMode::ALL, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {VzWaveMode::START, {3, 2.4, 1.8, 1.2, 0.6, 0, 0, NAN, NAN, NAN}, {1, 1, 1, 1, 1, 1, 4, 0, 0, 0}},
        {VzWaveMode::END, {0, NAN, NAN, NAN, NAN, 0, 0.6, 1.2, 1.8, 2.4}, {5, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        auto wave = make<VzWaveEffect>(c.mode, 3, 0.5);
        for (int p = 0; p < 10; ++p) {
            if (std::isnan(c.amplitudes[p])) continue;
            const auto step = wave->stepAt(p, 10);
            EXPECT_NEAR(step.amplitude, c.amplitudes[p], 1e-12) << int(c.mode) << " line " << p;
            EXPECT_EQ(step.lines, c.lines[p]) << int(c.mode) << " line " << p;
        }
    }
}

// The same tables seen in the pixels: each row lands at strength + amplitude x wave value, and
// the rows outside the waving part sit at the plain shift.
TEST(VzWaveEffectTest, RowsLandWhereTheirAmplitudeSendsThem) {
    struct Case {
        VzWaveMode mode;
        double amplitudes[10];
    } cases[] = {
        {VzWaveMode::ALL, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {VzWaveMode::START, {3, 2.4, 1.8, 1.2, 0.6, 0, 0, 0, 0, 0}},
        {VzWaveMode::END, {0, 0, 0, 0, 0, 0, 0.6, 1.2, 1.8, 2.4}},
    };
    for (const auto& c : cases) {
        auto wave = make<VzWaveEffect>(c.mode, 3, 0.5, 3, 5);
        wave->_time = std::numbers::pi / 2; // the wave starts at its crest, so shifts are large
        auto result = wave->apply(lines(4, 10));
        ASSERT_EQ(result->width(), 10);
        for (int p = 0; p < 10; ++p) {
            // Rows copied in one piece take the wave value of the piece's first row, times 0.
            const double shift = 3 + c.amplitudes[p] * wave->calculateOffset(p);
            EXPECT_EQ(lineStart(*result, p), int(std::trunc(shift))) << int(c.mode) << " row " << p;
        }
    }
}

TEST(VzWaveEffectTest, VerticalWaveShiftsColumns) {
    auto wave = make<VzWaveEffect>(VzWaveMode::ALL, 2, 0.5, 3, 2, VzWaveDirection::VERTICAL);
    wave->_time = 1;
    auto result = wave->apply(lines(6, 3, false));
    ASSERT_EQ(result->width(), 6);
    ASSERT_EQ(result->height(), 7);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(lineStart(*result, p, false), int(std::trunc(2 + 2 * wave->calculateOffset(p)))) << p;
}

TEST(VzWaveEffectTest, WorkingBitmapIsReusedAndOnlyGrows) {
    auto wave = make<VzWaveEffect>(VzWaveMode::ALL, 3);
    auto first = wave->apply(make<platform::BitmapData>(10, 4, true, 0xFFFFFFFFu));
    auto second = wave->apply(make<platform::BitmapData>(6, 2, true, 0xFF0000FFu));
    EXPECT_EQ(second->width(), 16) << "the working bitmap stays as large as it was";
    EXPECT_EQ(second->height(), 4);
    EXPECT_EQ(second->getPixel32(5, 3), 0u) << "cleared between uses";
    EXPECT_EQ(first->getPixel32(5, 3), 0xFFFFFFFFu) << "earlier results are copies";
    auto third = wave->apply(make<platform::BitmapData>(12, 5, true, 0xFF0000FFu));
    EXPECT_EQ(third->width(), 18);
    EXPECT_EQ(third->height(), 5);
}

TEST(VzWaveEffectTest, DestroyReleasesAndIsSafeTwice) {
    auto wave = make<VzWaveEffect>();
    (void)wave->apply(make<platform::BitmapData>(4, 4, true, 0xFFFFFFFFu));
    wave->destroy();
    EXPECT_FALSE(wave->offset);
    wave->destroy();
    EXPECT_FALSE(wave->offset);
}

TEST(VzWaveEffectTest, DegenerateSettingsStayFinite) {
    // Left open by the design: a wavelength of 0 waves every line alike, a centre at the far end
    // of a one-sided wave leaves it still.
    auto flat = make<VzWaveEffect>(VzWaveMode::ALL, 3, 0.5, 3, 0);
    flat->_time = 1;
    EXPECT_DOUBLE_EQ(flat->calculateOffset(3), flat->calculateOffset(7));
    for (auto [mode, center] : {std::pair{VzWaveMode::START, 0.0}, std::pair{VzWaveMode::END, 1.0}}) {
        auto wave = make<VzWaveEffect>(mode, 3, center);
        wave->_time = 1;
        auto result = wave->apply(lines(4, 10));
        for (int p = 0; p < 10; ++p) EXPECT_EQ(lineStart(*result, p), 3) << int(mode) << " row " << p;
    }
}
