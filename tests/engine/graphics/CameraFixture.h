/*
 * Gives camera tests a newly initialised engine with a 320 by 180 game, and small builders for
 * cameras, graphics and frames. A test draws through a camera and then inspects the result in two
 * places: items lists what is queued on the camera's draw stack, and countOps counts the commands
 * recorded by its canvas.
 */
#pragma once

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/tile/VzDrawBaseItem.h"
#include "engine/graphics/tile/VzDrawQuadsItem.h"
#include "engine/graphics/tile/VzDrawTrianglesItem.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "platform/display/Sprite.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <vector>

namespace vztest {

// A fresh engine in the tile method, with cameras whose canvas records what they draw.
class CameraTest : public GraphicsTest {
protected:
    void SetUp() override {
        vudizi::VzG::staticInit();
        // Runs after staticInit, so the render flags it saves and then changes are those of the
        // new engine. TearDown goes the other way round.
        GraphicsTest::SetUp();
        vudizi::VzG::width = 320;
        vudizi::VzG::height = 180;
        // Game pixels are stage pixels, as after the first resize of a window of the game's size.
        if (vudizi::VzG::scaleMode) vudizi::VzG::scaleMode->scale->set(1, 1);
        // These lists of stored draw items are static and outlive a single camera. Emptying them
        // keeps a test from being handed items left by an earlier one, and the static draw call
        // count starts from 0 for the same reason.
        vudizi::VzCamera::_storageTilesHead = nullptr;
        vudizi::VzCamera::_storageTrianglesHead = nullptr;
        vudizi::graphics::tile::VzDrawBaseItem::drawCalls = 0;
    }
    void TearDown() override {
        vudizi::VzCamera::_storageTilesHead = nullptr;
        vudizi::VzCamera::_storageTrianglesHead = nullptr;
        GraphicsTest::TearDown();
        vudizi::VzG::staticInit();
    }

    static vudizi::Ref<vudizi::VzCamera> camera(int w = 320, int h = 180, double zoom = 1) {
        return vudizi::make<vudizi::VzCamera>(0, 0, w, h, zoom);
    }
    static vudizi::Ref<vudizi::graphics::VzGraphic> graphic(int w = 16, int h = 16,
                                                            uint32_t fill = 0xFF336699u) {
        return vudizi::graphics::VzGraphic::fromBitmapData(bitmap(w, h, fill), true);
    }
    // A frame of rect (x, y, w, h) in graphic.
    static vudizi::Ref<vudizi::graphics::frames::VzFrame>
    frame(const vudizi::Ref<vudizi::graphics::VzGraphic>& g, double x = 0, double y = 0, double w = 8,
          double h = 8) {
        auto f = vudizi::make<vudizi::graphics::frames::VzFrame>(g.get());
        f->set_frame(vudizi::math::VzRect::get(x, y, w, h));
        return f;
    }
    static std::vector<vudizi::graphics::tile::VzDrawBaseItem*> items(const vudizi::VzCamera& cam) {
        std::vector<vudizi::graphics::tile::VzDrawBaseItem*> out;
        // Follows the links from the head, so the result is in stack order. The pointers are
        // borrowed and are good only as long as the camera keeps those items.
        for (auto* item = cam._headOfDrawStack.get(); item; item = item->next) out.push_back(item);
        return out;
    }
    static int countOps(const vudizi::VzCamera& cam, platform::Graphics::Op op) {
        int n = 0;
        // Counts what the canvas holds at the moment of the call, so it has to come after the
        // camera has rendered.
        for (const auto& c : cam.canvas->graphics->commands()) n += c.op == op ? 1 : 0;
        return n;
    }
};

} // namespace vztest
