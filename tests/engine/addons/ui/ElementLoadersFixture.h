#pragma once

#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/addons/ui/LayoutFixture.h"
#include "tests/engine/addons/ui/WidgetFixture.h"

#include <vector>

namespace vztest {

// Widget loaders called on layout elements of a 1280 by 720 game, with an asset folder holding
// "skin" (20 by 20), "strip" (40 by 60, three looks of 20 stacked) and "mark" (8 by 8). A
// loader's notes about missing images are kept but not looked at: they are not what these tests
// are about.
class ElementLoadersTest : public LayoutAssetsTestOn<WidgetTest> {
protected:
    void SetUp() override {
        LayoutAssetsTestOn::SetUp();
        writePng("assets/gfx/skin.png", vudizi::make<platform::BitmapData>(20, 20, true, 0xFFFF0000u));
        writePng("assets/gfx/strip.png", vudizi::make<platform::BitmapData>(40, 60, true, 0xFF00FF00u));
        writePng("assets/gfx/mark.png", vudizi::make<platform::BitmapData>(8, 8, true, 0xFF0000FFu));
        loadAssets();
        ui = vudizi::make<vudizi::addons::ui::VzUI>();
    }
    void TearDown() override {
        ui->destroy();
        ui = nullptr;
        LayoutAssetsTestOn::TearDown();
    }
    // Destroyed with the test.
    template <class T> vudizi::Ref<T> as(const vudizi::Ref<vudizi::VzSprite>& widget) {
        if (widget) made.push_back(widget);
        return vudizi::Ref<T>(dynamic_cast<T*>(widget.get()));
    }

    vudizi::Ref<vudizi::addons::ui::VzUI> ui;
};

} // namespace vztest
