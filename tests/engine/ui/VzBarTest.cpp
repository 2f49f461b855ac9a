/*
 * Tests VzBar, a bar whose filled part shows where a value lies between min and max. It has two
 * drawing modes, chosen through flags on VzG: blitting paints pixels into the bar's own image,
 * while tile mode clips a front frame and submits quads to a camera. The fixture switches the
 * mode, builds bars and reads pixels or counts quads, so that the same fill rules can be checked
 * in both. The mode has to be set before a bar is made, since the constructor creates the working
 * objects of that mode alone. Other tests cover value limits, callbacks, cache keys and following
 * a member of a parent object by name.
 */
#include "engine/ui/VzBar.h"

#include "engine/core/VzObject.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/frames/VzImageFrame.h"
#include "engine/graphics/tile/VzDrawQuadsItem.h"
#include "kit/ClassInfo.h"
#include "kit/Error.h"
#include "tests/engine/graphics/CameraFixture.h"

#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::ui::VzBar;
using vudizi::ui::VzBarFillDirection;
using D = vudizi::ui::VzBarFillDirection;

namespace vztest {

// An object with a plain member and a property read through a getter that counts its calls.
class BarOwner : public vudizi::VzObject {
    VZ_CLASS_INFO()
public:
    double health = 1;
    std::string name = "owner";
    // Lets a test prove how often the bar goes through the getter during one update.
    int32_t reads = 0;
    double get_hp() {
        ++reads;
        return health * 10;
    }
};

// Registers the members that the bar looks up by name; a member left out here counts as missing.
// The local static makes the definition run once. The null setters leave hp and scrollFactor
// readable but not writable by name, and the const_cast is needed because get_hp counts its calls.
const vudizi::ClassInfo& BarOwner::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<BarOwner>("vztest.BarOwner", &vudizi::VzObject::staticClass())
            .field("health", &BarOwner::health)
            .field("name", &BarOwner::name)
            .prop(
                "hp", [](const BarOwner& o) { return const_cast<BarOwner&>(o).get_hp(); }, nullptr)
            .prop(
                "scrollFactor", [](const BarOwner& o) { return o.scrollFactor; }, nullptr)
            .done();
    return info;
}

namespace {

enum class Mode { Blit, Tile };

// Opaque blue. It differs from every filledAt value, whose red byte is 0x80, so a pixel tells
// which image it came from.
constexpr uint32_t EMPTY = 0xFF0000FFu;

// The filled test image's pixel at index i along the fill axis.
constexpr uint32_t filledAt(int i) { return 0xFF800000u | static_cast<uint32_t>(i); }

class VzBarTest : public CameraTest {
protected:
    // Sets both flags, so no mode is left over from an earlier test. Call it before making a bar.
    void useMode(Mode mode) {
        VzG::renderBlit = mode == Mode::Blit;
        VzG::renderTile = mode == Mode::Tile;
    }
    static Ref<VzBar> bar(D direction = D::LEFT_TO_RIGHT, int w = 100, int h = 10, double min = 0,
                          double max = 100) {
        return make<VzBar>(0, 0, direction, w, h, nullptr, "", min, max);
    }
    // Gives the bar an empty image of one colour and a filled image numbered along its fill axis.
    static void numberedImages(VzBar& b) {
        // Both images have the size of the bar. With the position stored in the colour,
        // filledAt(25) = 0xFF800019, a test sees which part of the filled image landed where, not
        // merely that something was filled.
        auto empty = make<platform::BitmapData>(b.barWidth, b.barHeight, true, EMPTY);
        auto filled = make<platform::BitmapData>(b.barWidth, b.barHeight, true, 0u);
        // The index follows x for horizontal bars and y for vertical ones, so it is constant
        // across the thickness of the bar.
        for (int y = 0; y < b.barHeight; ++y)
            for (int x = 0; x < b.barWidth; ++x)
                filled->setPixel32(x, y, filledAt(b._fillHorizontal ? x : y));
        b.createImageBar(empty, filled);
    }
    static uint32_t pixel(const VzBar& b, int x, int y) { return b.get_pixels()->getPixel32(x, y); }
    static int quadCount(const vudizi::VzCamera& cam) {
        int n = 0;
        // Items of other kinds are skipped by the cast. A quad stores six transform numbers, so
        // the length divided by 6 is the number of quads.
        for (auto* item : items(cam))
            if (auto* q = dynamic_cast<vudizi::graphics::tile::VzDrawQuadsItem*>(item))
                n += static_cast<int>(q->transforms.size() / 6);
        return n;
    }
};

TEST_F(VzBarTest, ConstructorDefaults) {
    for (Mode mode : {Mode::Blit, Mode::Tile}) {
        SCOPED_TRACE(mode == Mode::Blit ? "blit" : "tile");
        useMode(mode);
        auto b = make<VzBar>();
        EXPECT_EQ(b->x, 0);
        EXPECT_EQ(b->barWidth, 100);
        EXPECT_EQ(b->barHeight, 10);
        EXPECT_EQ(b->fillDirection, D::LEFT_TO_RIGHT);
        EXPECT_TRUE(b->_fillHorizontal);
        EXPECT_EQ(b->min, 0);
        EXPECT_EQ(b->max, 100);
        EXPECT_EQ(b->range, 100);
        // pct is the value of one percent, range / 100, and pxPerPercent the pixels of one
        // percent, barWidth / 100; both are 1 for these sizes.
        EXPECT_EQ(b->pct, 1);
        EXPECT_EQ(b->pxPerPercent, 1);
        EXPECT_EQ(b->value, 0);
        EXPECT_EQ(b->numDivisions, 100);
        EXPECT_TRUE(b->fixedPosition);
        EXPECT_FALSE(b->killOnEmpty);
        EXPECT_FALSE(b->parent);
        EXPECT_FALSE(b->positionOffset);
        EXPECT_EQ(b->_maxPercent, 100);
        // Each mode keeps only its own working objects.
        EXPECT_EQ(mode == Mode::Blit, b->_emptyBar != nullptr);
        EXPECT_EQ(mode == Mode::Blit, b->_zeroOffset.has_value());
        EXPECT_EQ(mode == Mode::Tile, b->_filledVzRect != nullptr);
        EXPECT_EQ(mode == Mode::Tile, b->get_frontFrames() != nullptr);
        EXPECT_EQ(mode == Mode::Tile, b->get_backFrames() != nullptr);
        b->set_value(50);
        EXPECT_EQ(b->toString(), "(min: 0 | max: 100 | range: 100 | %: 1 | px/%: 1 | value: 50)");
        // Destroying twice is deliberate: the second call meets a bar that has already given up
        // its objects.
        b->destroy();
        b->destroy();
    }
}

TEST_F(VzBarTest, ConstructorArgumentsInOrderAndDefaultColours) {
    useMode(Mode::Blit);
    auto owner = make<BarOwner>();
    auto b = make<VzBar>(4, 6, D::BOTTOM_TO_TOP, 20, 50, owner, "health", 0, 2, true);
    EXPECT_EQ(b->x, 4);
    EXPECT_EQ(b->y, 6);
    EXPECT_EQ(b->fillDirection, D::BOTTOM_TO_TOP);
    EXPECT_FALSE(b->_fillHorizontal);
    EXPECT_EQ(b->parent, owner);
    EXPECT_EQ(b->parentVariable, "health");
    EXPECT_TRUE(b->fixedPosition) << "a parent given to the constructor is not followed";
    EXPECT_EQ(b->max, 2);
    // A vertical bar is measured along its height, so this is 50 / 100 and not 20 / 100.
    EXPECT_DOUBLE_EQ(b->pxPerPercent, 0.5);
    EXPECT_EQ(b->value, 0) << "the member is first read by the next update";
    EXPECT_EQ(pixel(*b, 0, 0), 0xFFFFFFFFu) << "white border";
    EXPECT_EQ(pixel(*b, 1, 1), 0xFF005100u);
    // The health of 1 in a range of 0..2 is 50 percent, so 25 of the 50 pixels are filled from the
    // bottom. Row 48 is then filled and row 2 empty, both inside the border.
    b->update(0.01);
    EXPECT_EQ(b->value, 1);
    EXPECT_EQ(pixel(*b, 5, 48), 0xFF00F400u);
    EXPECT_EQ(pixel(*b, 5, 2), 0xFF005100u);
    b->destroy();

    // A missing direction is the first one.
    auto plain = make<VzBar>(0, 0, std::nullopt);
    EXPECT_EQ(plain->fillDirection, D::LEFT_TO_RIGHT);
    plain->destroy();
    // min equal to max would leave a range of 0, so the constructor refuses it.
    EXPECT_THROW((void)make<VzBar>(0, 0, D::LEFT_TO_RIGHT, 100, 10, nullptr, "", 5, 5), vudizi::Error);
}

TEST_F(VzBarTest, SetRangeRefusesAnEmptyRangeAndClampsTheValue) {
    useMode(Mode::Tile);
    auto b = bar();
    b->set_value(70);
    // An equal pair and a reversed pair. The checks after the catch show that the refusal comes
    // before anything is stored, so the old range and value survive.
    for (auto [lo, hi] : {std::pair{10.0, 10.0}, {20.0, 5.0}}) {
        try {
            b->setRange(lo, hi);
            FAIL() << "no error for " << lo << ".." << hi;
        } catch (const vudizi::Error& e) {
            EXPECT_STREQ(e.what(), "VzBar: max cannot be less than or equal to min");
        }
        EXPECT_EQ(b->min, 0);
        EXPECT_EQ(b->max, 100);
        EXPECT_EQ(b->range, 100);
        EXPECT_EQ(b->value, 70);
    }
    // The value 70 no longer fits and is pulled down to the new max; pct follows the new range, 50
    // / 100 = 0.5.
    b->setRange(0, 50);
    EXPECT_EQ(b->value, 50);
    EXPECT_EQ(b->pct, 0.5);
    b->set_value(std::numeric_limits<double>::quiet_NaN());
    b->setRange(10, 20);
    EXPECT_EQ(b->value, 10) << "a NaN value becomes min";
    b->destroy();
}

TEST_F(VzBarTest, ValueIsClampedAndCallbacksFireOnEveryAssignment) {
    useMode(Mode::Blit);
    auto b = bar();
    int empties = 0;
    int fills = 0;
    b->setCallbacks(vudizi::Delegate<void()>::lambda([&] { ++empties; }),
                    vudizi::Delegate<void()>::lambda([&] { ++fills; }));
    // -20 is stored as 0 and calls the empty callback. The next assignment of 0 changes nothing in
    // the stored value but calls it again, hence two calls below.
    EXPECT_EQ(b->set_value(-20), -20) << "the argument comes back, not the stored value";
    EXPECT_EQ(b->value, 0);
    b->set_value(0);
    EXPECT_EQ(empties, 2);
    EXPECT_EQ(b->set_value(250), 250);
    EXPECT_EQ(b->value, 100);
    b->set_value(100);
    EXPECT_EQ(fills, 2);
    // A value strictly between min and max calls neither callback, so the sum stays 2 + 2.
    b->set_value(50);
    EXPECT_EQ(empties + fills, 4);
    // NaN passes through the clamp unchanged and makes the percent NaN as well.
    EXPECT_TRUE(std::isnan(b->set_value(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(b->value));
    EXPECT_TRUE(std::isnan(b->get_percent()));

    // A missing callback keeps the stored one; the kill flag is taken in any case.
    b->setCallbacks(nullptr, nullptr, true);
    b->set_value(30);
    b->set_value(0);
    EXPECT_EQ(empties, 3);
    EXPECT_FALSE(b->alive);
    EXPECT_FALSE(b->exists);
    EXPECT_EQ(pixel(*b, 10, 5), 0xFF005100u) << "a killed bar is still redrawn";
    b->destroy();
}

// The callback drops the test's only reference while set_value is still running. set_value
// therefore has to keep the bar alive until it returns and must not go on drawing a destroyed bar.
TEST_F(VzBarTest, CallbacksThatDestroyTheBarEndItsWork) {
    useMode(Mode::Blit);
    auto b = bar();
    // The call goes through a plain pointer because the callback sets b to null.
    VzBar* raw = b.get();
    b->emptyCallback = vudizi::Delegate<void()>::lambda([&] {
        raw->destroy();
        b = nullptr;
    });
    raw->set_value(0);
    EXPECT_FALSE(b);
}

TEST_F(VzBarTest, PercentTable) {
    useMode(Mode::Tile);
    struct Case {
        double min, max, value, percent;
    };
    // The percent is (value - min) / range * 100, rounded down to a whole number: 33.7 of 100 and
    // 1 of 3 both give 33, and 70 in 20..120 gives 50.
    const std::vector<Case> cases = {
        {0, 2, 1, 50},     {0, 100, 33.7, 33}, {20, 120, 70, 50},
        {-50, 50, -50, 0}, {0, 3, 3, 100},     {0, 3, 1, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.value);
        auto b = bar(D::LEFT_TO_RIGHT, 100, 10, c.min, c.max);
        b->set_value(c.value);
        EXPECT_EQ(b->get_percent(), c.percent);
        b->destroy();
    }

    struct SetCase {
        double min, max, start, percent, value;
    };
    // A percent outside 0..100 is ignored and leaves the value at its start. Otherwise it is
    // multiplied by the value of one percent: 50 in 0..200 is 50 * 2 = 100. The call returns its
    // argument in either case.
    const std::vector<SetCase> sets = {
        {0, 100, 40, 150, 40}, {0, 100, 40, -1, 40}, {0, 100, 40, 100, 100},
        {20, 120, 50, 10, 20}, {0, 200, 0, 50, 100}, {0, 100, 40, 0, 0},
    };
    for (const SetCase& c : sets) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " set_percent " << c.percent);
        auto b = bar(D::LEFT_TO_RIGHT, 100, 10, c.min, c.max);
        b->set_value(c.start);
        EXPECT_EQ(b->set_percent(c.percent), c.percent);
        EXPECT_EQ(b->value, c.value);
        b->destroy();
    }
}

TEST_F(VzBarTest, DivisionsQuantiseTheFilledLength) {
    useMode(Mode::Tile);
    struct Case {
        int32_t divisions, stored;
        double value;
        double width;
    };
    // The filled length is rounded down to whole divisions. With 3 divisions one is 33.3 pixels,
    // so 50 pixels hold one and show 33; with 10, a value of 64 shows 60. Zero or less is stored
    // as 100, and a full bar still reaches 100 pixels with 3 divisions.
    const std::vector<Case> cases = {{3, 3, 50, 33},   {100, 100, 50, 50}, {10, 10, 64, 60},
                                     {0, 100, 64, 64}, {-4, 100, 64, 64},  {3, 3, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.divisions << " divisions at " << c.value);
        auto b = bar();
        b->set_value(c.value);
        EXPECT_EQ(b->set_numDivisions(c.divisions), c.divisions);
        EXPECT_EQ(b->numDivisions, c.stored);
        EXPECT_EQ(b->_filledBarRect.width, c.width);
        EXPECT_EQ(b->_filledVzRect->width, c.width) << "set_numDivisions redraws the filled part";
        b->destroy();
    }
}

struct DirectionCase {
    // The axis of the direction also decides whether the test builds a bar of 100 x 10 or 10 x
    // 100.
    VzBarFillDirection direction;
    double value;
    // The part of the filled image shown (along the fill axis) and where it lands.
    int from, length, at;
};

TEST_F(VzBarTest, EveryDirectionInBothModes) {
    // The inside-out and outside-in directions centre the shown part and cut off half pixels: 25
    // inside out starts at (100 - 25) / 2 = 37. Outside in shows the unfilled share, so 25 gives a
    // length of 75, which starts at 12.
    const std::vector<DirectionCase> cases = {
        {D::LEFT_TO_RIGHT, 25, 0, 25, 0},           {D::RIGHT_TO_LEFT, 25, 75, 25, 75},
        {D::TOP_TO_BOTTOM, 25, 0, 25, 0},           {D::BOTTOM_TO_TOP, 25, 75, 25, 75},
        {D::HORIZONTAL_INSIDE_OUT, 50, 25, 50, 25}, {D::HORIZONTAL_OUTSIDE_IN, 25, 0, 75, 12},
        {D::VERTICAL_INSIDE_OUT, 50, 25, 50, 25},   {D::VERTICAL_OUTSIDE_IN, 25, 0, 75, 12},
        {D::HORIZONTAL_INSIDE_OUT, 25, 37, 25, 37}, {D::RIGHT_TO_LEFT, 100, 0, 100, 0},
    };
    for (Mode mode : {Mode::Blit, Mode::Tile}) {
        useMode(mode);
        for (const DirectionCase& c : cases) {
            SCOPED_TRACE(testing::Message() << (mode == Mode::Blit ? "blit " : "tile ")
                                            << static_cast<int>(c.direction) << " at " << c.value);
            const bool horizontal = c.direction == D::LEFT_TO_RIGHT || c.direction == D::RIGHT_TO_LEFT ||
                                    c.direction == D::HORIZONTAL_INSIDE_OUT ||
                                    c.direction == D::HORIZONTAL_OUTSIDE_IN;
            // The long side follows the fill axis, so along that axis one percent is one pixel in
            // every case.
            auto b = horizontal ? bar(c.direction, 100, 10) : bar(c.direction, 10, 100);
            numberedImages(*b);
            b->set_value(c.value);
            if (mode == Mode::Blit) {
                for (int i = 0; i < 100; ++i) {
                    // For 25 outside in, pixels 12 to 86 show filledAt(0) to filledAt(74) and the
                    // rest stay empty. The source position therefore has to be checked apart from
                    // the target position.
                    const bool shown = i >= c.at && i < c.at + c.length;
                    const uint32_t expected = shown ? filledAt(c.from + i - c.at) : EMPTY;
                    const uint32_t got = horizontal ? pixel(*b, i, 5) : pixel(*b, 5, i);
                    ASSERT_EQ(got, expected) << "at " << i;
                }
                EXPECT_TRUE(b->dirty);
            } else {
                // The clipped front frame keeps its place in the bar: the rectangle decides.
                const auto& rect = *b->_filledVzRect;
                EXPECT_EQ(horizontal ? rect.x : rect.y, c.from);
                EXPECT_EQ(horizontal ? rect.width : rect.height, c.length);
                EXPECT_EQ(horizontal ? rect.height : rect.width, 10);
                const auto& cut = *b->_frontFrame->get_frame();
                EXPECT_EQ(horizontal ? cut.x : cut.y, c.from);
                EXPECT_EQ(horizontal ? cut.width : cut.height, c.length);
                EXPECT_EQ(horizontal ? b->_frontFrame->offset->x : b->_frontFrame->offset->y, c.from);
            }
            b->destroy();
        }
    }
}

TEST_F(VzBarTest, AtTheMinimumNothingIsFilledInEitherMode) {
    useMode(Mode::Blit);
    auto blit = bar();
    numberedImages(*blit);
    blit->set_value(40);
    // Cleared by hand, so that the check below proves that going back to 0 marks the bar for
    // redrawing.
    blit->dirty = false;
    blit->set_value(0);
    // The 40 pixels filled before must be painted over; skipping the drawing at 0 percent would
    // leave them visible.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(pixel(*blit, i, 5), EMPTY);
    EXPECT_TRUE(blit->dirty);
    blit->destroy();

    useMode(Mode::Tile);
    auto cam = camera();
    VzG::camera = cam;
    auto tile = bar();
    // Limits the bar to this one camera, whose draw stack is then counted.
    tile->set_cameras(std::make_shared<vudizi::VzCameraList>(vudizi::VzCameraList{cam}));
    tile->set_value(0);
    tile->draw();
    EXPECT_EQ(quadCount(*cam), 1) << "the back frames only";
    // Emptied between the draws; otherwise the quads would add up and the next count would include
    // the earlier one.
    cam->clearDrawStack();
    tile->set_value(50);
    tile->draw();
    EXPECT_EQ(quadCount(*cam), 2) << "back frames and the clipped front frame";
    cam->clearDrawStack();
    // A fully transparent bar submits nothing at all, not even its back frames.
    tile->set_alpha(0);
    tile->draw();
    EXPECT_EQ(quadCount(*cam), 0);
    tile->destroy();
}

// In tile mode a bar's images are cached under a key built from everything that shapes them: size,
// colours, border and, for gradients, chunk size and rotation. Equal keys mean a shared image, so
// a property missing from the key would give a bar the wrong picture.
TEST_F(VzBarTest, TileCacheKeys) {
    useMode(Mode::Tile);
    const vudizi::util::VzColor red = static_cast<int32_t>(0xFFFF0000u);
    const vudizi::util::VzColor blue = static_cast<int32_t>(0xFF0000FFu);
    const std::vector<vudizi::util::VzColor> colors = {red, blue};
    struct Case {
        std::string name;
        std::function<void(VzBar&)> make;
        std::vector<std::string> keys;
    };
    // The gradient row has one key because its empty and filled images use the same colours and
    // settings. It also fixes the defaults, chunk size 1 and rotation 180, as they appear in the
    // key.
    const std::vector<Case> cases = {
        {"defaults", [](VzBar&) {}, {"empty: 100x10:0xFF005100", "filled: 100x10:0xFF00F400"}},
        {"border",
         [](VzBar& b) { b.createFilledBar(0x80112233, 0xFFABCDEF, true, static_cast<int32_t>(0xFF000000u)); },
         {"empty: 100x10:0x80112233,border: 0xFF000000", "filled: 100x10:0xFFABCDEF,border: 0xFF000000"}},
        {"gradient",
         [&](VzBar& b) { b.createGradientBar(colors, colors); },
         {"Gradient:100x10,colors:[0xFFFF0000,0xFF0000FF,],chunkSize: 1,rotation: 180"}},
        {"gradient with border",
         [&](VzBar& b) { b.createGradientFilledBar(colors, 2, 90, true); },
         {"Gradient:100x10,colors:[0xFFFF0000,0xFF0000FF,],chunkSize: 2,rotation: 90,border: 0xFFFFFFFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty cache, so a key left by an earlier case cannot satisfy
        // the check.
        resetCache();
        auto b = bar();
        c.make(*b);
        for (const std::string& key : c.keys) EXPECT_TRUE(cache().checkCache(key)) << key;
        b->destroy();
    }

    resetCache();
    auto first = bar();
    auto second = bar();
    EXPECT_EQ(first->graphic, second->graphic) << "same size and colours share one graphic";
    EXPECT_EQ(first->frontFrames, second->frontFrames);
    // A border or another height changes the key, so these bars get images of their own.
    auto bordered = make<VzBar>(0, 0, D::LEFT_TO_RIGHT, 100, 10, nullptr, "", 0, 100, true);
    EXPECT_NE(bordered->graphic, first->graphic);
    auto tall = bar(D::LEFT_TO_RIGHT, 100, 12);
    EXPECT_TRUE(cache().checkCache("empty: 100x12:0xFF005100"));
    for (auto* b : {first.get(), second.get(), bordered.get(), tall.get()}) b->destroy();

    // Blit mode caches nothing.
    resetCache();
    useMode(Mode::Blit);
    auto blit = bar();
    EXPECT_FALSE(cache().checkCache("empty: 100x10:0xFF005100"));
    blit->destroy();
}

TEST_F(VzBarTest, ReplacedImagesShowFromTheirNextRedraw) {
    useMode(Mode::Tile);
    auto tile = bar();
    tile->set_value(30);
    EXPECT_EQ(tile->_frontFrame->get_frame()->width, 30);
    tile->createColoredFilledBar(0xFF445566);
    EXPECT_EQ(tile->_frontFrame->get_frame()->width, 100) << "the whole new front image";
    // Assigning the value it already has is enough to clip the new image again.
    tile->set_value(30);
    EXPECT_EQ(tile->_frontFrame->get_frame()->width, 30);
    tile->createColoredFilledBar(0xFF665544);
    // Setting the division count is used here as a way to redraw without touching the value.
    tile->set_numDivisions(100);
    EXPECT_EQ(tile->_frontFrame->get_frame()->width, 30);
    // Without front frames there is nothing to clip, and the following draw has to manage with the
    // back frames.
    tile->set_frontFrames(nullptr);
    EXPECT_FALSE(tile->_frontFrame);
    tile->draw();
    tile->destroy();

    useMode(Mode::Blit);
    auto blit = bar();
    blit->set_value(50);
    EXPECT_EQ(pixel(*blit, 10, 5), 0xFF00F400u);
    blit->createColoredEmptyBar(0xFF111111);
    // Pixel 10 belonged to the filled half and now shows the new background: creating an empty
    // image repaints the bar without its filled part until the next redraw.
    EXPECT_EQ(pixel(*blit, 10, 5), 0xFF111111u) << "the empty image alone";
    EXPECT_EQ(pixel(*blit, 70, 5), 0xFF111111u);
    blit->set_numDivisions(100);
    EXPECT_EQ(pixel(*blit, 10, 5), 0xFF00F400u);
    EXPECT_EQ(pixel(*blit, 70, 5), 0xFF111111u);
    // Unlike the image calls above, this one redraws at once, so the default fill shows without a
    // further call.
    blit->set_frontFrames(nullptr);
    EXPECT_EQ(pixel(*blit, 10, 5), 0xFF00FF00u) << "no frames: the green default fill";
    blit->destroy();
}

TEST_F(VzBarTest, BlitImageBarTakesTheEmptyImageSize) {
    useMode(Mode::Blit);
    auto b = bar();
    // The image is smaller than the 100 x 10 bar, and in this mode the bar shrinks to fit it.
    b->createImageEmptyBar(make<platform::BitmapData>(40, 6, true, EMPTY));
    EXPECT_EQ(b->barWidth, 40);
    EXPECT_EQ(b->barHeight, 6);
    EXPECT_EQ(b->get_pixels()->width(), 40);
    b->createImageFilledBar(make<platform::BitmapData>(40, 6, true, 0xFF00AA00u));
    // 40 pixels for 100 percent. At 50 percent 20 pixels are filled, so x = 19 is the last filled
    // one and x = 20 the first empty one.
    EXPECT_DOUBLE_EQ(b->pxPerPercent, 0.4);
    b->set_value(50);
    EXPECT_EQ(pixel(*b, 19, 3), 0xFF00AA00u);
    EXPECT_EQ(pixel(*b, 20, 3), EMPTY);
    // Without an image the background colours are used.
    b->createImageBar();
    b->set_value(50);
    EXPECT_EQ(pixel(*b, 30, 3), 0xFF000000u);
    EXPECT_EQ(pixel(*b, 10, 3), 0xFF00FF00u);
    b->destroy();
}

TEST_F(VzBarTest, TracksAParentMemberByName) {
    useMode(Mode::Tile);
    auto owner = make<BarOwner>();
    owner->health = 0.5;
    auto b = make<VzBar>(0, 0, D::RIGHT_TO_LEFT, 100, 10, nullptr, "", 0, 2);
    // Reads the member at once, unlike a parent given to the constructor, whose value arrives with
    // the next update.
    b->setParent(owner, "health");
    EXPECT_EQ(b->value, 0.5);
    owner->health = 1.5;
    b->update(0.01);
    EXPECT_EQ(b->value, 1.5);
    EXPECT_EQ(b->get_percent(), 75);

    // A property's getter is honoured.
    b->setRange(0, 100);
    // The getter returns 1.5 * 10 = 15, so the bar has to call it and not look for stored data.
    b->setParent(owner, "hp");
    EXPECT_EQ(b->value, 15);
    const int reads = owner->reads;
    b->update(0.01);
    EXPECT_EQ(owner->reads, reads + 1) << "read once; the value did not change";

    // A missing or non-numeric member reads 0, every frame with callbacks.
    int empties = 0;
    b->emptyCallback = vudizi::Delegate<void()>::lambda([&] { ++empties; });
    b->setParent(owner, "nothing");
    EXPECT_EQ(b->value, 0);
    // Together with the read in setParent, two updates make three calls of the empty callback. A
    // missing member is assigned again at each update, without a comparison with the old value.
    b->update(0.01);
    b->update(0.01);
    EXPECT_EQ(empties, 3);
    b->setRange(10, 20);
    // The text member counts as 0, which the range 10..20 lifts to 10.
    b->setParent(owner, "name");
    EXPECT_EQ(b->value, 10);

    // Only an actual change of a numeric member sets the value again.
    b->setRange(0, 2);
    owner->health = 0;
    b->setParent(owner, "health");
    // Reset after setParent, whose own read of 0 has already called the callback.
    empties = 0;
    b->update(0.01);
    b->update(0.01);
    EXPECT_EQ(empties, 0);
    b->destroy();
}

TEST_F(VzBarTest, FollowsTheParentsPositionAndScrollFactor) {
    useMode(Mode::Tile);
    auto owner = make<BarOwner>();
    owner->set_x(100);
    owner->set_y(50);
    owner->scrollFactor->set(0.5, 0.25);
    auto b = bar();
    b->setParent(owner, "health", true, 5, -3);
    EXPECT_FALSE(b->fixedPosition);
    EXPECT_EQ(b->positionOffset->x, 5);
    EXPECT_EQ(b->scrollFactor->x, 0.5);
    EXPECT_EQ(b->scrollFactor->y, 0.25);
    EXPECT_NE(b->scrollFactor, owner->scrollFactor) << "copied, not shared";
    // The position is the parent's plus the offset, worked out anew in each update: 100 + 5 and 50
    // - 3.
    b->update(0.01);
    EXPECT_EQ(b->x, 105);
    EXPECT_EQ(b->y, 47);
    owner->set_x(200);
    b->update(0.01);
    EXPECT_EQ(b->x, 205);

    // Ends the following of the position and places the bar itself; the parent and the tracked
    // member stay.
    b->stopTrackingParent(7, 8);
    EXPECT_TRUE(b->fixedPosition);
    owner->set_x(300);
    owner->health = 1.25;
    b->update(0.01);
    EXPECT_EQ(b->x, 7);
    EXPECT_EQ(b->y, 8);
    EXPECT_EQ(b->value, 1.25) << "the value is still tracked";

    // A parent without position members counts them as 0.
    struct Plain : vudizi::RefCounted {};
    b->parent = make<Plain>();
    b->fixedPosition = false;
    b->update(0.01);
    // 0 for the missing x plus the offset of 5, which stopTrackingParent had left in place.
    EXPECT_EQ(b->x, 5);
    EXPECT_EQ(b->value, 0);
    b->destroy();
    EXPECT_FALSE(b->parent);
    EXPECT_FALSE(b->positionOffset);
}

TEST_F(VzBarTest, MembersByName) {
    useMode(Mode::Tile);
    auto b = bar();
    // Writing by name goes through the setter: the clipped width follows at once, which a plain
    // store into the field would not do.
    EXPECT_TRUE(vudizi::setField(*b, "value", vudizi::Dynamic(40.0)));
    EXPECT_EQ(b->_filledVzRect->width, 40);
    EXPECT_EQ(vudizi::getField(*b, "percent").asFloat(), 40);
    // The refusal is reported by the return value, not by an exception. Writing min directly would
    // leave range and pct out of step with it.
    EXPECT_FALSE(vudizi::setField(*b, "min", vudizi::Dynamic(5.0))) << "the range changes through setRange";
    b->destroy();
}

} // namespace
} // namespace vztest
