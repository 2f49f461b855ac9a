#pragma once

#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

namespace vztest {

// Every test starts from an empty graphics cache with a fresh unique-key counter.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { resetCache(); }
    void TearDown() override { resetCache(); }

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
};

} // namespace vztest
