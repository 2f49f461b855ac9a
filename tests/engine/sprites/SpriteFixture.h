#pragma once

#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "tests/engine/graphics/CameraFixture.h"

#include <string>
#include <vector>

namespace vztest {

// A fresh engine in the tile method with sprites cut from small generated sheets.
class SpriteTest : public CameraTest {
protected:
    // A sprite whose frames are 8 by 8 cells of one sheet, named in the given order.
    static vudizi::Ref<vudizi::VzSprite> namedSprite(const std::vector<std::string>& names) {
        auto g =
            vudizi::graphics::VzGraphic::fromBitmapData(bitmap(8 * static_cast<int>(names.size()), 8), true);
        auto collection = vudizi::make<vudizi::graphics::frames::VzFramesCollection>(
            g.get(), vudizi::graphics::frames::VzFrameCollectionType::USER("test"));
        for (std::size_t i = 0; i < names.size(); ++i)
            collection->addAtlasFrame(vudizi::math::VzRect::get(8.0 * i, 0, 8, 8),
                                      vudizi::math::VzPoint::get(8, 8), vudizi::math::VzPoint::get(0, 0),
                                      names[i]);
        auto sprite = vudizi::make<vudizi::VzSprite>();
        sprite->set_frames(collection);
        return sprite;
    }
    // A sprite of count frames (8 by 8 cells of a one-row sheet).
    static vudizi::Ref<vudizi::VzSprite> gridSprite(int count) {
        auto sprite = vudizi::make<vudizi::VzSprite>();
        sprite->loadGraphic(bitmap(8 * count, 8), true, 8, 8);
        return sprite;
    }
};

} // namespace vztest
