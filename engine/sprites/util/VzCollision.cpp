/*
 * Decides whether sprites touch by comparing the alpha of their pixels, and builds solid walls
 * along a camera's edges. The sprite test narrows down in steps: screen boxes, their overlap, then
 * the pixels inside it. If either sprite is turned, both are first drawn into bitmaps borrowed
 * from VzBitmapDataPool, which go back once the pixels have been compared. Boxes, points and
 * matrices live in one scratch object that each sprite test overwrites.
 */
#include "engine/sprites/util/VzCollision.h"

#include "engine/core/VzG.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzMatrix.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/graphics/VzCamera.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/tile/VzTileblock.h"
#include "engine/sprites/util/VzBitmapDataPool.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"

#include <cmath>

namespace vudizi::util {

using platform::BitmapData;

namespace {

constexpr double PI = 3.141592653589793;

// Working objects kept between calls so that a test run many times per frame need not fetch them
// again. Nothing in here may be relied on after a call returns.
struct Scratch {
    Ref<math::VzPoint> pointA = math::VzPoint::get();
    Ref<math::VzPoint> pointB = math::VzPoint::get();
    Ref<math::VzPoint> centerA = math::VzPoint::get();
    Ref<math::VzPoint> centerB = math::VzPoint::get();
    math::VzMatrix matrixA;
    math::VzMatrix matrixB;
    math::VzMatrix testMatrix;
    Ref<math::VzRect> boundsA = math::VzRect::get();
    Ref<math::VzRect> boundsB = math::VzRect::get();
    Ref<math::VzRect> intersect = math::VzRect::get();
    platform::Rectangle flashRect;
};

// Built on first use rather than at program start, so the point and rect factories are not called
// during static initialisation.
Scratch& collisionScratch() {
    static Scratch s;
    return s;
}

int32_t trunc32(double v) { return vudizi::num::truncInt(v); }

void screenPosition(math::VzPoint& out, const VzSprite& s, const VzCamera& camera) {
    out.set(s.x - trunc32(camera.scroll->x * s.scrollFactor->x) - s.offset->x,
            s.y - trunc32(camera.scroll->y * s.scrollFactor->y) - s.offset->y);
}

// A turned sprite gets a square around the circle through its frame's top left corner, centred on
// the origin point. Origin (8, 6) gives a radius of 10 and a 20x20 box. For an origin in the
// middle of the frame, this box holds the frame at any angle.
void boundingBox(math::VzRect& box, math::VzPoint& center, const math::VzPoint& point, const VzSprite& s,
                 bool rotated) {
    if (rotated) {
        center.set(s.origin->x, s.origin->y);
        const double r = std::sqrt(center.x * center.x + center.y * center.y);
        box.set(point.x + center.x - r, point.y + center.y - r, 2 * r, 2 * r);
    } else {
        box.set(point.x, point.y, s.frameWidth, s.frameHeight);
    }
}

// Draws the frame turned about its origin, with that origin in the middle of the box, to match
// boundingBox. The pool may hand out a larger bitmap; the fill clears the box area of old pixels.
// The caller has to give the bitmap back with put.
Ref<BitmapData> rotatedCopy(const VzSprite& s, const math::VzRect& box, const Ref<BitmapData>& pixels) {
    auto& sc = collisionScratch();
    sc.testMatrix.identity();
    sc.testMatrix.translate(-s.origin->x, -s.origin->y);
    sc.testMatrix.rotate(s.angle * PI / 180);
    sc.testMatrix.translate(box.width * 0.5, box.height * 0.5);
    auto bmp = VzBitmapDataPool::get(vudizi::num::floorInt(box.width), vudizi::num::floorInt(box.height),
                                     true, VzColor(0), false);
    if (pixels)
        bmp->draw(*pixels, static_cast<const platform::Matrix&>(sc.testMatrix), std::nullopt, std::nullopt,
                  std::nullopt, false);
    return bmp;
}

} // namespace

// True if some pixel of the overlap has an alpha of at least alphaTolerance in both sprites.
// Without a camera the global one is used; a null sprite, or no camera at all, gives false.
bool VzCollision::pixelPerfectCheck(VzSprite* contact, VzSprite* target, int32_t alphaTolerance,
                                    VzCamera* camera) {
    if (!contact || !target) return false;
    if (!camera) camera = VzG::camera.get();
    if (!camera) return false;
    auto& sc = collisionScratch();
    // One turned sprite sends both through the rotated path, so both boxes and both bitmaps are of
    // the same kind.
    const bool rotated = contact->angle != 0 || target->angle != 0;

    screenPosition(*sc.pointA, *contact, *camera);
    screenPosition(*sc.pointB, *target, *camera);
    boundingBox(*sc.boundsA, *sc.centerA, *sc.pointA, *contact, rotated);
    boundingBox(*sc.boundsB, *sc.centerB, *sc.pointB, *target, rotated);

    // Clears the overlap left by the previous call.
    sc.intersect->set(0, 0, 0, 0);
    sc.boundsA->intersection(sc.boundsB, sc.intersect);
    const auto& in = *sc.intersect;
    // An overlap thinner than one pixel would be truncated to zero columns or rows below.
    if (in.width == 0 || in.height == 0 || in.width < 1 || in.height < 1) return false;

    // These hold only the offset of the overlap inside each box, negated: box A at x 10 with the
    // overlap at 25 gives tx = -15, which is read back below as column 15.
    sc.matrixA.identity();
    sc.matrixA.translate(-(in.x - sc.boundsA->x), -(in.y - sc.boundsA->y));
    sc.matrixB.identity();
    sc.matrixB.translate(-(in.x - sc.boundsB->x), -(in.y - sc.boundsB->y));

    // Brings the frames up to date before their pixels are fetched.
    contact->drawFrame();
    target->drawFrame();
    Ref<BitmapData> testA = contact->framePixels;
    Ref<BitmapData> testB = target->framePixels;
    const int32_t overlapWidth = trunc32(in.width);
    const int32_t overlapHeight = trunc32(in.height);

    if (rotated) {
        testA = rotatedCopy(*contact, *sc.boundsA, testA);
        testB = rotatedCopy(*target, *sc.boundsB, testB);
    }

    bool hit = false;
    if (testA && testB) {
        // Reuses the boxes as read areas within each bitmap. This must follow rotatedCopy, which
        // still needs their full size.
        sc.boundsA->set(trunc32(-sc.matrixA.tx), trunc32(-sc.matrixA.ty), overlapWidth, overlapHeight);
        sc.boundsB->set(trunc32(-sc.matrixB.tx), trunc32(-sc.matrixB.ty), overlapWidth, overlapHeight);
        sc.flashRect =
            platform::Rectangle(sc.boundsA->x, sc.boundsA->y, sc.boundsA->width, sc.boundsA->height);
        const std::vector<uint8_t> bytesA = testA->getPixels(sc.flashRect);
        sc.flashRect =
            platform::Rectangle(sc.boundsB->x, sc.boundsB->y, sc.boundsB->width, sc.boundsB->height);
        const std::vector<uint8_t> bytesB = testB->getPixels(sc.flashRect);

        // A read rectangle reaching past a bitmap yields fewer bytes; those pixels count as empty.
        auto test = [&](std::size_t pos) {
            const int32_t a = pos < bytesA.size() ? bytesA[pos] : 0;
            const int32_t b = pos < bytesB.size() ? bytesB[pos] : 0;
            // Needed for a tolerance of 0, where the substituted 0 would otherwise pass as a hit.
            const bool inside = pos < bytesA.size() && pos < bytesB.size();
            return inside && a >= alphaTolerance && b >= alphaTolerance;
        };
        const int64_t n = int64_t(overlapWidth) * overlapHeight;
        // Pixels take 4 bytes, so this pass tests every second one and the next pass those
        // between. With n = 5 they read bytes 0, 8, 16 and then 4, 12. A solid overlap is thus
        // found early, and both passes stop at the first hit.
        for (int64_t i = 0; i < (n + 1) / 2 && !hit; ++i) hit = test(std::size_t(8 * i));
        for (int64_t i = 0; i < n / 2 && !hit; ++i) hit = test(std::size_t(8 * i + 4));
    }

    // Only the borrowed copies go back. Otherwise testA and testB are the sprites' own frame
    // pixels, which the pool could later dispose.
    if (rotated) {
        VzBitmapDataPool::put(testA);
        VzBitmapDataPool::put(testB);
    }
    return hit;
}

// The point is measured directly against the target's x and y, with no camera scroll, offset or
// angle applied. The cheap box test comes first, so the frame is drawn only for points within the
// sprite's area.
bool VzCollision::pixelPerfectPointCheck(int32_t pointX, int32_t pointY, VzSprite* target,
                                         int32_t alphaTolerance) {
    if (!target) return false;
    if (!math::VzMath::pointInCoordinates(pointX, pointY, std::floor(target->x), std::floor(target->y),
                                          trunc32(target->get_width()), trunc32(target->get_height())))
        return false;
    if (VzG::renderTile) target->drawFrame();
    if (!target->framePixels) return false;
    const uint32_t pixel = target->framePixels->getPixel32(vudizi::num::floorInt(pointX - target->x),
                                                           vudizi::num::floorInt(pointY - target->y));
    int32_t alpha = static_cast<int32_t>(pixel >> 24);
    // In this mode the sprite's own alpha is applied here: a solid pixel at alpha 0.5 counts as
    // 127.
    if (VzG::renderTile) alpha = trunc32(alpha * target->alpha);
    return alpha >= alphaTolerance;
}

// Returns a group of four blocks of thickness t, or an empty group for a null camera. The blocks
// are placed once from the camera's current position and size and do not follow it later.
Ref<group::VzTypedGroup<VzBasic>> VzCollision::createCameraWall(VzCamera* camera, bool placeOutside,
                                                                int32_t t, bool adjustWorldBounds) {
    auto walls = make<group::VzTypedGroup<VzBasic>>();
    if (!camera) return walls;
    const double x = camera->x, y = camera->y;
    const int32_t w = camera->width, h = camera->height;
    auto block = [](double bx, double by, int32_t bw, int32_t bh) {
        return make<tile::VzTileblock>(vudizi::num::floorInt(bx), vudizi::num::floorInt(by), bw, bh);
    };
    Ref<tile::VzTileblock> left, right, top, bottom;
    if (placeOutside) {
        left = block(x - t, y + t, t, h - 2 * t);
        right = block(x + w, y + t, t, h - 2 * t);
        top = block(x - t, y - t, w + 2 * t, t);
        bottom = block(x - t, y + h, w + 2 * t, t);
    } else {
        // The sides are shortened by t at both ends because top and bottom span the full width.
        // For a 320x240 camera at the origin and t = 10, the left wall is 10x220 at (0, 10).
        left = block(x, y + t, t, h - 2 * t);
        right = block(x + w - t, y + t, t, h - 2 * t);
        top = block(x, y, w, t);
        bottom = block(x, y + h - t, w, t);
    }
    if (adjustWorldBounds && VzG::worldBounds) {
        auto& wb = *VzG::worldBounds;
        // Outer walls lie beyond the camera's area, so the bounds grow by t on each side to take
        // them in: 320x240 with t = 10 becomes 340x260 at (-10, -10).
        if (placeOutside) {
            wb.x = x - t;
            wb.y = y - t;
            wb.width = w + 2 * t;
            wb.height = h + 2 * t;
        } else {
            wb.x = x;
            wb.y = y;
            wb.width = w;
            wb.height = h;
        }
    }
    walls->add(left);
    walls->add(right);
    walls->add(top);
    walls->add(bottom);
    return walls;
}

} // namespace vudizi::util
