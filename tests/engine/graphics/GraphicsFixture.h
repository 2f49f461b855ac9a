#pragma once

#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

namespace vztest {

// Every test starts from an empty graphics cache with a fresh unique-key counter.
class GraphicsTest : public ::testing::Test {
protected:
    // Frames cache their tile matrices in the tile render method, the one this program draws with.
    void SetUp() override {
        _tile = vudizi::VzG::renderTile;
        _blit = vudizi::VzG::renderBlit;
        vudizi::VzG::renderTile = true;
        vudizi::VzG::renderBlit = false;
        resetCache();
    }
    void TearDown() override {
        resetCache();
        vudizi::VzG::renderTile = _tile;
        vudizi::VzG::renderBlit = _blit;
    }

    static vudizi::system::frontEnds::BitmapFrontEnd& cache() {
        return vudizi::graphics::detail::bitmapFrontEnd();
    }

    static void resetCache() {
        cache().reset();
        cache()._lastUniqueKeyIndex = 0;
        vudizi::graphics::VzGraphic::defaultPersist = false;
    }

    static vudizi::Ref<platform::BitmapData> bitmap(int w, int h, uint32_t fill = 0xFF336699u) {
        return vudizi::make<platform::BitmapData>(w, h, true, fill);
    }

private:
    bool _tile = false;
    bool _blit = true;
};

} // namespace vztest
