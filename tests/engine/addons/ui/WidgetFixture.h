#pragma once

#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/core/VzG.h"
#include "engine/sprites/VzSprite.h"
#include "tests/engine/sprites/text/TextFixture.h"

#include <cstdint>
#include <vector>

namespace vztest {

// Kit widgets made outside a running game: the test font, an empty graphics cache, no painted
// panels, and the game height the drop-down menus measure against, put back afterwards.
class WidgetTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        vudizi::addons::ui::VzUI9SliceSprite::resetCaches();
        _gameHeight = vudizi::VzG::height;
        vudizi::VzG::height = 720;
    }
    void TearDown() override {
        for (const vudizi::Ref<vudizi::VzSprite>& sprite : made)
            if (sprite) sprite->destroy();
        made.clear();
        vudizi::VzG::height = _gameHeight;
        vudizi::addons::ui::VzUI9SliceSprite::resetCaches();
        TextTest::TearDown();
    }

    // Destroyed at the end of the test.
    template <class T> vudizi::Ref<T> keep(vudizi::Ref<T> sprite) {
        made.push_back(sprite);
        return sprite;
    }
    // A plain sprite of that size.
    static vudizi::Ref<vudizi::VzSprite> block(int32_t width, int32_t height) {
        auto sprite = vudizi::make<vudizi::VzSprite>();
        sprite->makeGraphic(width, height, vudizi::util::argb(0xFF808080u), true);
        return sprite;
    }

    std::vector<vudizi::Ref<vudizi::VzSprite>> made;

private:
    int32_t _gameHeight = 0;
};

} // namespace vztest
