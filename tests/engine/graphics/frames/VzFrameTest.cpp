/*
 * Pins down how a frame cut from a sheet maps between its stored rectangle and the upright,
 * untrimmed picture it stands for. A fixture builds a sheet and cuts frames from it, and the tests
 * compare rectangles, matrices, names, pixels and pool lengths with values worked out by hand.
 * Matrices come first, then copying, teardown and sorting, then clipping and painting, which rest
 * on the same geometry. The copy tests read the shared rectangle pool, so the moment at which a
 * pool length is taken matters. Ref comparisons there test identity, while equals compares
 * contents.
 */
#include "engine/graphics/frames/VzFrame.h"

#include "engine/core/VzCallbackPoint.h"
#include "engine/core/VzG.h"

#include "engine/graphics/frames/VzImageFrame.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

using namespace vudizi;
using graphics::VzGraphic;
using graphics::frames::VzFrame;
using graphics::frames::VzFrameAngle;
using graphics::frames::VzFrameType;
using math::VzMatrix;
using math::VzPoint;
using math::VzRect;

namespace {

class VzFrameTest : public vztest::GraphicsTest {
protected:
    Ref<VzGraphic> graphic(int w, int h) { return VzGraphic::fromBitmapData(bitmap(w, h), false, "sheet"); }

    // Builds a frame the way the tests need it: rectangle, offset and source size first, cached
    // matrices last. The arrays are x, y, width, height for r and x, y for the two points. A
    // source left at {0, 0} suits tests that read the cached matrices without asking for a mirror
    // or a turn, since those two are measured against the source size.
    Ref<VzFrame> frame(VzGraphic& g, std::array<double, 4> r, VzFrameAngle angle = VzFrameAngle::ANGLE_0,
                       std::array<double, 2> offset = {0, 0}, std::array<double, 2> source = {0, 0}) {
        Ref<VzFrame> f = make<VzFrame>(&g, angle);
        f->set_frame(VzRect::get(r[0], r[1], r[2], r[3]));
        f->offset->set(offset[0], offset[1]);
        f->sourceSize->set(source[0], source[1]);
        // Must come after the setters above, because the cached matrices take in the rectangle and
        // the offset. Called earlier, it would store translations for a frame still without them.
        f->cacheFrameMatrix();
        return f;
    }
};

// Values are in the order a, b, c, d, tx, ty, so a point maps to x' = a*x + c*y + tx and y' = b*x
// + d*y + ty. For {0, -1, 1, 0, 0, 30} the point (30, 0) goes to (0, 0).
void expectMatrix(const platform::Matrix& m, std::array<double, 6> v) {
    EXPECT_DOUBLE_EQ(m.a, v[0]);
    EXPECT_DOUBLE_EQ(m.b, v[1]);
    EXPECT_DOUBLE_EQ(m.c, v[2]);
    EXPECT_DOUBLE_EQ(m.d, v[3]);
    EXPECT_DOUBLE_EQ(m.tx, v[4]);
    EXPECT_DOUBLE_EQ(m.ty, v[5]);
}

} // namespace

TEST_F(VzFrameTest, UvIsLeftTopRightBottom) {
    const Ref<VzGraphic> g = graphic(100, 200);
    const Ref<VzFrame> f = frame(*g, {10, 20, 30, 40});
    // The uv rectangle holds edges, not a size: its width field is the right edge and its height
    // field the bottom edge, as fractions of the sheet. Here the left is 10/100 = 0.1, the top
    // 20/200 = 0.1, the right (10 + 30)/100 = 0.4 and the bottom (20 + 40)/200 = 0.3.
    const Ref<VzRect>& uv = f->get_uv();
    EXPECT_DOUBLE_EQ(uv->x, 0.1);
    EXPECT_DOUBLE_EQ(uv->y, 0.1);
    EXPECT_DOUBLE_EQ(uv->width, 0.4);
    EXPECT_DOUBLE_EQ(uv->height, 0.3);
}

// The blit matrix starts from sheet coordinates and so subtracts the rectangle's position, while
// the tile matrix starts from the rectangle's own corner. In the first case blit tx is 5 - 10 = -5
// and ty is 6 - 20 = -14, against 5 and 6 for the tile. In the third, y' is 30 - (u - 100) + 3 =
// 133 - u for the blit and 33 - u for the tile.
TEST_F(VzFrameTest, CachedMatricesForEachStoredAngle) {
    const Ref<VzGraphic> g = graphic(200, 200);
    struct Case {
        VzFrameAngle angle;
        std::array<double, 4> rect;
        std::array<double, 2> offset;
        std::array<double, 6> blit, tile;
    };
    const Case cases[] = {
        {VzFrameAngle::ANGLE_0, {10, 20, 30, 40}, {5, 6}, {1, 0, 0, 1, -5, -14}, {1, 0, 0, 1, 5, 6}},
        // Stored turned clockwise: (u, v) of the stored rectangle is drawn at (v, W - u).
        {VzFrameAngle::ANGLE_NEG_90, {0, 0, 30, 40}, {0, 0}, {0, -1, 1, 0, 0, 30}, {0, -1, 1, 0, 0, 30}},
        {VzFrameAngle::ANGLE_NEG_90, {100, 0, 30, 40}, {2, 3}, {0, -1, 1, 0, 2, 133}, {0, -1, 1, 0, 2, 33}},
        // Stored turned counter-clockwise: (u, v) is drawn at (H - v, u).
        {VzFrameAngle::ANGLE_90, {10, 0, 30, 40}, {0, 0}, {0, 1, -1, 0, 40, -10}, {0, 1, -1, 0, 40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.angle));
        const Ref<VzFrame> f = frame(*g, c.rect, c.angle, c.offset);
        // One matrix serves both calls without a reset, so each must overwrite what it is given.
        // If prepareMatrix multiplied onto its argument, the blit result would leak into the tile
        // check.
        VzMatrix m;
        expectMatrix(f->fillBlitMatrix(m), c.blit);
        expectMatrix(f->prepareMatrix(m), c.tile);
    }
    // Checks the direction of the turn on points as well as on coefficients: the stored top left
    // corner lands at the bottom left of the upright picture, and the stored top right corner at
    // its top left.
    const Ref<VzFrame> turned = frame(*g, {0, 0, 30, 40}, VzFrameAngle::ANGLE_NEG_90);
    VzMatrix m;
    turned->prepareMatrix(m);
    EXPECT_EQ(m.transformPoint({0, 0}), platform::Point(0, 30));
    EXPECT_EQ(m.transformPoint({30, 0}), platform::Point(0, 0));
}

// A mirror reflects across the source size, so x becomes 50 - x and y becomes 20 - y, which keeps
// the picture in its box. The stored flip and the requested one cancel when both are set.
TEST_F(VzFrameTest, PrepareMatrixMirrorsAndTurnsOnlyWhatDiffers) {
    const Ref<VzGraphic> g = graphic(200, 200);
    const Ref<VzFrame> f = frame(*g, {0, 0, 50, 20}, VzFrameAngle::ANGLE_0, {0, 0}, {50, 20});
    VzMatrix m;
    expectMatrix(f->prepareMatrix(m), {1, 0, 0, 1, 0, 0});
    expectMatrix(f->prepareMatrix(m, VzFrameAngle::ANGLE_0, true), {-1, 0, 0, 1, 50, 0});
    expectMatrix(f->prepareMatrix(m, VzFrameAngle::ANGLE_0, false, true), {1, 0, 0, -1, 0, 20});
    // No cacheFrameMatrix call follows, so a changed flip has to take effect at the next
    // prepareMatrix call. Stored and requested together give the identity; stored alone gives the
    // mirror with tx = 50.
    f->flipX = true;
    expectMatrix(f->prepareMatrix(m, VzFrameAngle::ANGLE_0, true), {1, 0, 0, 1, 0, 0});
    expectMatrix(f->prepareMatrix(m), {-1, 0, 0, 1, 50, 0});
    f->flipX = false;
    // A quarter turn swaps the sides before the mirroring: the mirror spans the height, 20.
    expectMatrix(f->prepareMatrix(m, VzFrameAngle::ANGLE_90, true), {0, 1, 1, 0, 0, 0});
    // rotateAndFlip works on the matrix it is handed, so it is reset to the identity before each
    // use to show the turn and the mirror alone.
    m.identity();
    f->rotateAndFlip(m, VzFrameAngle::ANGLE_90, true);
    EXPECT_EQ(m.transformPoint({0, 0}), platform::Point(0, 0));
    EXPECT_EQ(m.transformPoint({50, 0}), platform::Point(0, 50));
    m.identity();
    f->rotateAndFlip(m, VzFrameAngle::ANGLE_90);
    EXPECT_EQ(m.transformPoint({0, 0}), platform::Point(20, 0));
}

// The copy lands in the target passed in, and the caller gets that same object back. Rectangle and
// offset must be separate objects with equal contents, otherwise moving one frame's offset would
// move the other's as well.
TEST_F(VzFrameTest, CopyToMakesAnOwnedCopy) {
    const Ref<VzGraphic> g = graphic(100, 100);
    const Ref<VzFrame> f = frame(*g, {10, 10, 20, 20}, VzFrameAngle::ANGLE_NEG_90, {1, 2}, {20, 20});
    f->name = "walk0001";
    f->flipY = true;
    const Ref<VzFrame> target = frame(*g, {0, 0, 5, 5});
    const Ref<VzFrame> copy = f->copyTo(target);
    EXPECT_EQ(copy, target);
    EXPECT_NE(copy->get_frame(), f->get_frame());
    EXPECT_TRUE(copy->get_frame()->equals(f->get_frame()));
    EXPECT_EQ(copy->angle, VzFrameAngle::ANGLE_NEG_90);
    EXPECT_EQ(copy->name, "walk0001");
    EXPECT_TRUE(copy->flipY);
    EXPECT_EQ(copy->offset->x, 1);
    EXPECT_EQ(copy->tileMatrix, f->tileMatrix);
    EXPECT_NE(copy->offset, f->offset);
}

// Copying into a frame that already holds a rectangle leaves the rectangle pool as the return
// and the new take would: as many waiting, the copy's rectangle out of the pool and its own,
// whichever rectangle the clone held before.
TEST_F(VzFrameTest, CopyToIntoAHeldRectangleLeavesThePoolAsItWas) {
    const Ref<VzGraphic> g = graphic(100, 200);
    const Ref<VzFrame> f = frame(*g, {10, 20, 30, 40}, VzFrameAngle::ANGLE_0, {5, 6}, {40, 50});
    f->name = "idle0003";
    auto& pool = VzRect::get_pool();
    // The sheet is 100 x 200, which gives the uv edges 0.1, 0.1, 0.4 and 0.3 for the rectangle
    // {10, 20, 30, 40}. A failed ASSERT leaves just this lambda, so the pool checks after the call
    // still run.
    const auto expectCopy = [&](const Ref<VzFrame>& copy, const char* what) {
        ASSERT_TRUE(copy->get_frame()) << what;
        EXPECT_NE(copy->get_frame(), f->get_frame()) << what;
        EXPECT_TRUE(copy->get_frame()->equals(f->get_frame())) << what;
        // A copy whose rectangle still counted as pooled could have it handed out to the next
        // taker and overwritten. A weak one would go back to the pool after its first use as an
        // argument.
        EXPECT_FALSE(copy->get_frame()->_inPool) << what;
        EXPECT_FALSE(copy->get_frame()->_weak) << what;
        const Ref<VzRect> uv = copy->get_uv();
        ASSERT_TRUE(uv) << what;
        EXPECT_DOUBLE_EQ(uv->x, 0.1) << what;
        EXPECT_DOUBLE_EQ(uv->y, 0.1) << what;
        EXPECT_DOUBLE_EQ(uv->width, 0.4) << what;
        EXPECT_DOUBLE_EQ(uv->height, 0.3) << what;
        EXPECT_EQ(copy->name, "idle0003") << what;
        EXPECT_EQ(copy->blitMatrix, f->blitMatrix) << what;
        EXPECT_EQ(copy->tileMatrix, f->tileMatrix) << what;
    };

    const struct {
        const char* what;
        std::function<Ref<VzRect>()> held;
    } cases[] = {
        {"a rectangle of its own", [] { return VzRect::get(1, 2, 3, 4); }},
        {"a weak rectangle", [] { return VzRect::weak(1, 2, 3, 4); }},
        {"a rectangle already back in the pool",
         [] {
             Ref<VzRect> r = VzRect::get(1, 2, 3, 4);
             r->put();
             return r;
         }},
    };
    for (const auto& c : cases) {
        const Ref<VzFrame> target = frame(*g, {0, 0, 5, 5});
        const Ref<VzRect> held = c.held();
        target->set_frame(held);
        // The expected length after the copy. An owned rectangle goes in and comes out again, so
        // the length stays the same. One already waiting cannot be put twice and is just taken
        // out: with 5 waiting, itself among them, 4 remain.
        const int32_t waiting = pool.get_length() - (held->_inPool ? 1 : 0);
        EXPECT_EQ(f->copyTo(target), target) << c.what;
        expectCopy(target, c.what);
        EXPECT_EQ(pool.get_length(), waiting) << c.what;
        // The pool hands out the rectangle returned last, so returning the old one and taking a
        // new one yields the same object.
        EXPECT_EQ(target->get_frame(), held) << c.what << ": the one the pool gives back first";
        // Copied again, from another frame of the sheet: the same rectangle takes the new values.
        const Ref<VzRect> before = target->get_frame();
        const Ref<VzFrame> other = frame(*g, {50, 100, 10, 20});
        // Read after the second source is built, because building it takes a rectangle through
        // VzRect::get and could change the length by itself.
        const int32_t left = pool.get_length();
        other->copyTo(target);
        EXPECT_EQ(target->get_frame(), before) << c.what;
        EXPECT_TRUE(target->get_frame()->equals(other->get_frame())) << c.what;
        // The new rectangle starts at 50 on a sheet 100 wide, so the left edge is 0.5. A uv
        // rectangle left from the first copy would still say 0.1.
        EXPECT_DOUBLE_EQ(target->get_uv()->x, 0.5) << c.what;
        EXPECT_EQ(pool.get_length(), left) << c.what;
    }

    // A frame with no rectangle leaves its copy none, the old one returned.
    const Ref<VzFrame> bare = make<VzFrame>(g.get());
    const Ref<VzFrame> target = frame(*g, {0, 0, 5, 5});
    // This reference keeps the rectangle reachable after the target lets go of it, so that its
    // pool flag can be read.
    const Ref<VzRect> held = target->get_frame();
    const int32_t waiting = pool.get_length();
    bare->copyTo(target);
    EXPECT_FALSE(target->get_frame());
    EXPECT_TRUE(held->_inPool);
    EXPECT_EQ(pool.get_length(), waiting + 1);
}

// A copy refreshed in place must be the copy a fresh frame would get, whatever the frame it
// held before and whatever was done to it since; points of a class of their own still see every
// write and weak arguments still go back to the pool.
TEST_F(VzFrameTest, CopyToAnExistingCopyMakesTheCopyAFreshFrameGets) {
    const Ref<VzGraphic> g = graphic(100, 200);
    // Counts writes to a point through its callback. It is reference counted because the callback
    // is bound to it by a Ref.
    struct Counter : RefCounted {
        void onWrite(VzPoint&) { ++writes; }
        int writes = 0;
    };
    const Ref<Counter> counter = make<Counter>();
    // Builds a new but identical source on each call. The copies need separate sources, since
    // copying from one with weak points sends those points back to the pool.
    const auto source = [&] {
        Ref<VzFrame> f = frame(*g, {10, 20, 30, 40}, VzFrameAngle::ANGLE_0, {5, 6}, {40, 50});
        f->name = "idle0003";
        f->flipX = true;
        return f;
    };
    const auto copyOf = [](const Ref<VzFrame>& f) { return f->copyTo(); };
    const struct {
        const char* what;
        std::function<Ref<VzFrame>()> from;
        // Makes the target from a source made the same way.
        std::function<Ref<VzFrame>(const Ref<VzFrame>&)> target;
        int writesSeen;
    } cases[] = {
        {"a copy of the frame already", source, copyOf, 0},
        {"a copy of another frame", source,
         [&](const Ref<VzFrame>&) {
             Ref<VzFrame> other = frame(*g, {50, 100, 10, 20}, VzFrameAngle::ANGLE_NEG_90, {1, 2}, {20, 10});
             other->name = "walk0001";
             other->flipY = true;
             other->type = VzFrameType::EMPTY;
             return other->copyTo();
         },
         0},
        {"a copy changed since", source,
         [&](const Ref<VzFrame>& f) {
             Ref<VzFrame> copy = f->copyTo();
             copy->get_uv()->set(9, 9, 9, 9);
             copy->blitMatrix = VzFrame::Matrix6{1, 2, 3, 4, 5, 6};
             copy->tileMatrix.reset();
             copy->matrix.setTo(7, 7, 7, 7, 7, 7);
             copy->name.reset();
             copy->angle = VzFrameAngle::ANGLE_90;
             copy->offset->set(-0.0, 0);
             copy->parent = nullptr;
             return copy;
         },
         0},
        {"a copy of a sheet resized since", source,
         [&](const Ref<VzFrame>& f) {
             Ref<VzFrame> copy = f->copyTo();
             g->set_bitmap(bitmap(200, 400));
             return copy;
         },
         0},
        {"a copy with a point of its own class", source,
         [&](const Ref<VzFrame>& f) {
             Ref<VzFrame> copy = f->copyTo();
             copy->offset =
                 make<math::VzCallbackPoint>(math::VzCallbackPoint::Callback(counter, &Counter::onWrite));
             return copy;
         },
         3},
        {"a source with weak points",
         [&] {
             Ref<VzFrame> f = source();
             f->offset->_weak = true;
             f->sourceSize->_weak = true;
             return f;
         },
         copyOf, 0},
    };
    // Compares a refreshed copy with a fresh one, field by field. Pointers such as parent are
    // compared by identity, while rectangles and points are compared by contents, since the two
    // frames own separate ones.
    const auto expectSame = [](const VzFrame& copy, const VzFrame& fresh, const char* what) {
        EXPECT_EQ(copy.parent, fresh.parent) << what;
        EXPECT_EQ(copy.angle, fresh.angle) << what;
        EXPECT_EQ(copy.flipX, fresh.flipX) << what;
        EXPECT_EQ(copy.flipY, fresh.flipY) << what;
        EXPECT_EQ(copy.type, fresh.type) << what;
        EXPECT_EQ(copy.name, fresh.name) << what;
        EXPECT_TRUE(copy.offset->equals(fresh.offset)) << what;
        // -0.0 compares equal to 0.0, so the sign is checked apart. One of the targets has its
        // offset x set to -0.0 beforehand.
        EXPECT_EQ(std::signbit(copy.offset->x), std::signbit(fresh.offset->x)) << what;
        EXPECT_TRUE(copy.sourceSize->equals(fresh.sourceSize)) << what;
        ASSERT_TRUE(copy.get_frame()) << what;
        EXPECT_TRUE(copy.get_frame()->equals(fresh.get_frame())) << what;
        EXPECT_FALSE(copy.get_frame()->_weak) << what;
        const auto corners = [](const VzRect& r) {
            return std::array<double, 4>{r.x, r.y, r.width, r.height};
        };
        EXPECT_EQ(corners(*copy.get_uv()), corners(*fresh.get_uv())) << what;
        EXPECT_EQ(copy.blitMatrix, fresh.blitMatrix) << what;
        EXPECT_EQ(copy.tileMatrix, fresh.tileMatrix) << what;
        EXPECT_EQ(copy.matrix, fresh.matrix) << what;
    };
    for (const auto& c : cases) {
        // Reset before the target is built, because the counter is shared by the whole table.
        counter->writes = 0;
        const Ref<VzFrame> f = c.from();
        const Ref<VzFrame> target = c.target(c.from());
        // From a source made the same way, untouched by the copy below.
        const Ref<VzFrame> fresh = source()->copyTo();
        const Ref<VzRect> held = target->get_frame();
        // Read before the copy, which is what sends weak points back. The flag then doubles as the
        // expected pool state of both points: pooled if they were weak, untouched if not.
        const bool weak = f->offset->_weak;
        EXPECT_EQ(f->copyTo(target), target) << c.what;
        EXPECT_EQ(target->get_frame(), held) << c.what << ": the rectangle the pool would give back";
        EXPECT_EQ(counter->writes, c.writesSeen) << c.what;
        EXPECT_EQ(f->offset->_inPool, weak) << c.what << ": a weak offset goes back once used";
        EXPECT_EQ(f->sourceSize->_inPool, weak) << c.what;
        expectSame(*target, *fresh, c.what);
        // Restores the 100 x 200 sheet for the next case. After the resize case the following
        // source would otherwise start from 200 x 400.
        g->set_bitmap(bitmap(100, 200));
    }
}

// The local Ref keeps the frame object itself alive, so its fields can be read after destroy has
// dropped the rectangles, points, name, parent and cached matrices.
TEST_F(VzFrameTest, DestroyClearsEverything) {
    const Ref<VzGraphic> g = graphic(10, 10);
    const Ref<VzFrame> f = frame(*g, {0, 0, 5, 5});
    f->name = "a";
    f->destroy();
    EXPECT_FALSE(f->get_frame());
    EXPECT_FALSE(f->get_uv());
    EXPECT_FALSE(f->sourceSize);
    EXPECT_FALSE(f->offset);
    EXPECT_FALSE(f->name);
    EXPECT_EQ(f->parent, nullptr);
    EXPECT_FALSE(f->blitMatrix);
    EXPECT_FALSE(f->tileMatrix);
}

TEST_F(VzFrameTest, SortByNumberInTheName) {
    const Ref<VzGraphic> g = graphic(10, 10);
    std::vector<Ref<VzFrame>> list;
    for (const char* n : {"a10", "a2", "ax", "a1", "a", "a0x10.png"}) {
        list.push_back(make<VzFrame>(g.get()));
        list.back()->name = n;
    }
    // Skips one leading character and no trailing ones, then orders by the number that follows, so
    // a2 comes before a10. Names with no number there sort ahead of a1 and keep their input order,
    // ax before a. The text 0x10 is read as hexadecimal 16 and therefore lands after 10.
    VzFrame::sort(list, 1, 0);
    std::vector<std::string> names;
    for (const auto& f : list) names.push_back(*f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"ax", "a", "a1", "a2", "a10", "a0x10.png"}));
    // The comparison returns the difference of the two numbers, not just its sign: a10 against a2
    // gives 10 - 2 = 8.
    EXPECT_EQ(VzFrame::sortByName(*list[4], *list[3], 1, 0), 8);
    EXPECT_EQ(make<VzFrame>(g.get())->toString(), "(name: null)");
    EXPECT_EQ(list[2]->toString(), "(name: a1)");
}

// The clip is given in coordinates of the upright, untrimmed picture, and the result is a
// rectangle on the sheet. In the first case rows 16 to 32 remain, so the top and the offset both
// move by 16. In the second the clip starts at 32, exactly on the bottom edge, and touching edges
// count as empty. In the third the pixels begin at 4, so a clip of 8 leaves 4 x 4.
TEST_F(VzFrameTest, ClipToTable) {
    const Ref<VzGraphic> g = graphic(200, 100);
    struct Case {
        std::array<double, 4> rect;
        VzFrameAngle angle;
        std::array<double, 2> offset, source;
        std::array<double, 4> clip;
        VzFrameType type;
        std::array<double, 4> result;
        std::array<double, 2> resultOffset;
    };
    const auto up = VzFrameAngle::ANGLE_0;
    const Case cases[] = {
        {{0, 0, 32, 32},
         up,
         {0, 0},
         {32, 32},
         {0, 16, 32, 100},
         VzFrameType::REGULAR,
         {0, 16, 32, 16},
         {0, 16}},
        {{0, 0, 32, 32}, up, {0, 0}, {32, 32}, {0, 32, 32, 10}, VzFrameType::EMPTY, {0, 0, 0, 0}, {0, 0}},
        {{0, 0, 32, 32}, up, {4, 4}, {40, 40}, {0, 0, 8, 8}, VzFrameType::REGULAR, {0, 0, 4, 4}, {4, 4}},
        {{100, 0, 20, 40},
         VzFrameAngle::ANGLE_NEG_90,
         {0, 0},
         {40, 20},
         {0, 0, 40, 10},
         VzFrameType::REGULAR,
         {110, 0, 10, 40},
         {0, 0}},
        {{100, 0, 20, 40},
         VzFrameAngle::ANGLE_90,
         {0, 0},
         {40, 20},
         {0, 0, 40, 10},
         VzFrameType::REGULAR,
         {100, 0, 10, 40},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip[1]);
        const Ref<VzFrame> f = frame(*g, c.rect, c.angle, c.offset, c.source);
        const Ref<VzRect> clip = VzRect::get(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        const Ref<VzFrame> clipped = f->clipTo(clip);
        EXPECT_EQ(clipped->type, c.type);
        EXPECT_TRUE(
            clipped->get_frame()->equals(VzRect::weak(c.result[0], c.result[1], c.result[2], c.result[3])))
            << clipped->get_frame()->toString();
        EXPECT_EQ(clipped->offset->x, c.resultOffset[0]);
        EXPECT_EQ(clipped->offset->y, c.resultOffset[1]);
        // Clipping keeps the size of the whole picture, so a clipped frame still lines up with its
        // unclipped source. The caller's clip rectangle must come back unchanged too.
        EXPECT_EQ(clipped->sourceSize->x, c.source[0]);
        EXPECT_TRUE(clip->equals(VzRect::weak(c.clip[0], c.clip[1], c.clip[2], c.clip[3])));
        // Clipping into the same target again reuses it.
        EXPECT_EQ(f->clipTo(clip, clipped), clipped);
    }
}

TEST_F(VzFrameTest, ClipAndSubFrameOfAnEmptyFrame) {
    const Ref<VzGraphic> g = graphic(10, 10);
    const Ref<VzFrame> empty = g->getEmptyFrame(VzPoint::weak(7, 9));
    const Ref<VzRect> clip = VzRect::get(0, 0, 3, 3);
    // A frame that was empty from the start yields no rectangle at all, whereas a regular frame
    // clipped to nothing holds a zero one. Code that reads the rectangle of an empty frame has to
    // allow for both.
    const Ref<VzFrame> clipped = empty->clipTo(clip);
    EXPECT_EQ(clipped->type, VzFrameType::EMPTY);
    EXPECT_FALSE(clipped->get_frame());
    EXPECT_EQ(clipped->sourceSize->x, 7);
    EXPECT_EQ(clipped->sourceSize->y, 9);
}

TEST_F(VzFrameTest, SetBorderToCutsTheBorderOff) {
    const Ref<VzGraphic> g = graphic(100, 100);
    const Ref<VzFrame> f = frame(*g, {10, 10, 20, 20}, VzFrameAngle::ANGLE_0, {0, 0}, {20, 20});
    f->name = "tile";
    // The border comes off both sides of each axis: 20 - 2*2 = 16, and the corner moves from 10 to
    // 12.
    const Ref<VzFrame> inner = f->setBorderTo(VzPoint::weak(2, 2));
    EXPECT_EQ(inner->sourceSize->x, 16);
    EXPECT_EQ(inner->sourceSize->y, 16);
    EXPECT_TRUE(inner->get_frame()->equals(VzRect::weak(12, 12, 16, 16)));
    EXPECT_EQ(inner->name, "tile");
}

TEST_F(VzFrameTest, PaintUndoesTrimAndRotation) {
    const Ref<platform::BitmapData> pixels = bitmap(4, 4, 0);
    pixels->setPixel32(0, 0, 0xFFFF0000u);
    pixels->setPixel32(1, 0, 0xFF00FF00u);
    const Ref<VzGraphic> g = VzGraphic::fromBitmapData(pixels);
    const Ref<VzFrame> trimmed = frame(*g, {0, 0, 2, 1}, VzFrameAngle::ANGLE_0, {5, 5}, {50, 30});
    const Ref<platform::BitmapData> painted = trimmed->paint();
    ASSERT_EQ(painted->width(), 50);
    ASSERT_EQ(painted->height(), 30);
    // The stored corner is drawn at the offset (5, 5) inside the full 50 x 30 picture, and the
    // trimmed margin around it stays transparent.
    EXPECT_EQ(painted->getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_EQ(painted->getPixel32(6, 5), 0xFF00FF00u);
    EXPECT_EQ(painted->getPixel32(0, 0), 0u);

    // Stored turned clockwise as a 2 x 1 strip: the upright picture is 1 wide and 2 high.
    const Ref<VzFrame> turned = frame(*g, {0, 0, 2, 1}, VzFrameAngle::ANGLE_NEG_90, {0, 0}, {1, 2});
    const Ref<platform::BitmapData> upright = turned->paint();
    // With a stored width of 2, column u is drawn in row 1 - u. The red pixel in column 0 ends up
    // in row 1 and the green one in row 0.
    EXPECT_EQ(upright->getPixel32(0, 1), 0xFFFF0000u);
    EXPECT_EQ(upright->getPixel32(0, 0), 0xFF00FF00u);

    const Ref<platform::BitmapData> target = bitmap(60, 40, 0xFFFFFFFFu);
    const platform::Point at(10, 0);
    // Painting at (10, 0) first clears the 50 x 30 area of the picture there, then draws the
    // pixels at 10 + 5 = 15. The white at (5, 5) lies left of that area and survives.
    trimmed->paint(target, &at);
    EXPECT_EQ(target->getPixel32(10, 10), 0u);
    EXPECT_EQ(target->getPixel32(15, 5), 0xFFFF0000u);
    EXPECT_EQ(target->getPixel32(5, 5), 0xFFFFFFFFu);

    // A quarter turn swaps the sides of the 50 x 30 picture, so the new bitmap is 30 wide.
    EXPECT_EQ(trimmed->paintRotatedAndFlipped(nullptr, nullptr, VzFrameAngle::ANGLE_90)->width(), 30);
    const Ref<VzFrame> empty = g->getEmptyFrame(VzPoint::weak(3, 2));
    const Ref<platform::BitmapData> cleared = empty->paint();
    EXPECT_EQ(cleared->width(), 3);
    EXPECT_EQ(cleared->getPixel32(1, 1), 0u);
}

TEST_F(VzFrameTest, BlitRenderingDrawsFromPaintedPixels) {
    const Ref<VzGraphic> g = graphic(100, 100);
    // The render mode is switched before the frame is built, because caching the matrices depends
    // on it: in blit mode no tile matrix is stored.
    VzG::renderTile = false;
    VzG::renderBlit = true;
    const Ref<VzFrame> f = frame(*g, {10, 10, 20, 20}, VzFrameAngle::ANGLE_NEG_90, {3, 4}, {20, 20});
    EXPECT_FALSE(f->tileMatrix);
    // Starts from a scaled and shifted matrix to show that it is overwritten. In blit mode the
    // turn and both mirrors asked for here are left out and the result is the identity.
    VzMatrix m(2, 0, 0, 2, 5, 5);
    expectMatrix(f->prepareMatrix(m, VzFrameAngle::ANGLE_90, true, true), {1, 0, 0, 1, 0, 0});
}

TEST_F(VzFrameTest, SubFrameOfATrimmedFrame) {
    const Ref<VzGraphic> g = graphic(100, 100);
    const Ref<VzFrame> f = frame(*g, {10, 10, 32, 32}, VzFrameAngle::ANGLE_0, {4, 4}, {40, 40});
    f->name = "whole";
    const Ref<VzRect> tile = VzRect::get(0, 0, 8, 8);
    // The tile spans 0 to 8 of the picture and the pixels begin at 4, so 4 x 4 of them remain, at
    // offset 4. Unlike a clipped frame, a sub-frame takes the tile's size as its source size and
    // does not inherit the name.
    const Ref<VzFrame> sub = f->subFrameTo(tile);
    EXPECT_EQ(sub->type, VzFrameType::REGULAR);
    EXPECT_TRUE(sub->get_frame()->equals(VzRect::weak(10, 10, 4, 4))) << sub->get_frame()->toString();
    EXPECT_EQ(sub->offset->x, 4);
    EXPECT_EQ(sub->sourceSize->x, 8);
    EXPECT_FALSE(sub->name);
    EXPECT_TRUE(tile->equals(VzRect::weak(0, 0, 8, 8)));
    // The tile starts at 50, beyond the 40 x 40 picture, so nothing overlaps.
    const Ref<VzFrame> outside = f->subFrameTo(VzRect::get(50, 50, 8, 8));
    EXPECT_EQ(outside->type, VzFrameType::EMPTY);
}

TEST_F(VzFrameTest, PaintTargetsAreReplacedOnlyWhenAsked) {
    const Ref<VzGraphic> g = graphic(10, 10);
    const Ref<VzFrame> f = frame(*g, {0, 0, 4, 4}, VzFrameAngle::ANGLE_0, {0, 0}, {4, 4});
    const Ref<platform::BitmapData> wrong = bitmap(8, 8, 0xFFFFFFFFu);
    // A target of another size is painted into as it is, and pixels outside the 4 x 4 picture keep
    // their colour.
    EXPECT_EQ(f->paint(wrong), wrong);
    EXPECT_EQ(wrong->getPixel32(6, 6), 0xFFFFFFFFu);
    // With the last argument set, a target of the wrong size is disposed and a new bitmap
    // returned, so the caller must go on with the returned one and drop the old.
    const Ref<platform::BitmapData> replaced = f->paint(wrong, nullptr, false, true);
    EXPECT_NE(replaced, wrong);
    EXPECT_TRUE(wrong->disposed());
    EXPECT_EQ(replaced->width(), 4);
    const Ref<platform::BitmapData> kept = bitmap(4, 4, 0x80FFFFFFu);
    const Ref<VzFrame> empty = g->getEmptyFrame(VzPoint::weak(4, 4));
    // With the third argument set, the area is not cleared first, so painting an empty frame
    // leaves the half transparent pixels as they were. The check for a non-zero pixel below rules
    // out that they were wiped.
    EXPECT_EQ(empty->paint(kept, nullptr, true)->getPixel32(0, 0), kept->getPixel32(0, 0));
    EXPECT_NE(kept->getPixel32(0, 0), 0u);
}
