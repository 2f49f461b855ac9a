#pragma once

#include "engine/core/VzG.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/tile/VzDrawBaseItem.h"
#include "engine/graphics/tile/VzDrawQuadsItem.h"
#include "engine/graphics/tile/VzDrawTrianglesItem.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <vector>

// The engine set up as the game sets it up (a 1280 by 720 game at zoom 1 in the tile method, the
// scale mode measured for a window of that size, one camera reset through the front end) with
// animated sprites in a group, for the benchmarks of the sprite path.
namespace vzbench {

constexpr int kGameWidth = 1280;
constexpr int kGameHeight = 720;
constexpr int kCell = 32;
constexpr int kAtlas = 256;
constexpr double kStep = 1.0 / 120;

// The atlas: 64 cells of 32 by 32, each a diagonal ramp of its own hue, half transparent at the
// edges, so that a drawn cell is never the camera's background.
inline vudizi::Ref<platform::BitmapData> makeAtlas() {
    auto atlas = vudizi::make<platform::BitmapData>(kAtlas, kAtlas, true, 0u);
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x) {
            const int cx = x % kCell, cy = y % kCell, cell = (y / kCell) * 8 + x / kCell;
            const bool edge = cx < 2 || cy < 2 || cx >= kCell - 2 || cy >= kCell - 2;
            const uint32_t a = edge ? 0x80u : 0xFFu;
            const uint32_t r = uint32_t(64 + cell * 3), g = uint32_t(128 + cx * 4), b = uint32_t(96 + cy * 4);
            atlas->setPixel32(x, y, a << 24 | r << 16 | g << 8 | b);
        }
    return atlas;
}

// The two scenes: sprites that move, turn and animate, and the still props of a stage or a menu,
// standing at angles of their own and showing one frame.
enum class Scene { Moving, Still };

// The motion every sprite of the scene makes, also used by the bare-quad paths so that every path
// draws the same quads: sprite i starts at (x, y) and angle with velocity (vx, vy), angular
// velocity, alpha and the first of its eight animation frames.
struct SpriteStart {
    double x, y, angle, vx, vy, angularVelocity, alpha;
    int firstFrame, startFrame;
};
inline SpriteStart spriteStart(int i, Scene scene = Scene::Moving) {
    const bool still = scene == Scene::Still;
    return {double((i * 37) % (kGameWidth - kCell)),
            double((i * 53) % (kGameHeight - kCell)),
            still ? double((i % 11) - 5) * 3 : 0.0,
            still ? 0.0 : double((i % 7) - 3),
            still ? 0.0 : double((i % 5) - 2),
            still ? 0.0 : double((i % 11) - 5),
            0.5 + (i % 5) * 0.1,
            (i % 8) * 8,
            i % 8};
}
constexpr double kFrameRate = 24;

// The engine's globals as a 1280 by 720 game at zoom 1 in the tile method has them once its
// window of the same size has been measured.
inline void setUpGame() {
    using namespace vudizi;
    VzG::staticInit();
    VzG::renderTile = true;
    VzG::renderBlit = false;
    VzG::renderMethod = VzRenderMethod::DRAW_TILES;
    VzG::width = VzG::initialWidth = kGameWidth;
    VzG::height = VzG::initialHeight = kGameHeight;
    VzG::initialZoom = VzCamera::defaultZoom = 1;
    VzG::scaleMode->onMeasure(kGameWidth, kGameHeight);
}

// True when a camera's scale is a real one: without the scale mode's measure it stays 0 and every
// transform is degenerate.
inline bool scaled(const vudizi::VzCamera& camera) {
    return camera.totalScaleX > 0 && camera.totalScaleY > 0 && camera.canvas->get_scaleX() > 0;
}

class SpriteScene {
public:
    vudizi::Ref<vudizi::VzCamera> camera;
    vudizi::Ref<vudizi::group::VzGroup> group;
    std::vector<vudizi::Ref<vudizi::VzSprite>> sprites;

    explicit SpriteScene(int count, Scene kind = Scene::Moving) {
        using namespace vudizi;
        setUpGame();
        camera = make<VzCamera>(0, 0, kGameWidth, kGameHeight, 0);
        VzG::cameras->reset(camera);
        group = make<group::VzGroup>();
        auto atlas = makeAtlas();
        for (int i = 0; i < count; ++i) {
            const SpriteStart s = spriteStart(i, kind);
            auto sprite = make<VzSprite>(s.x, s.y);
            sprite->loadGraphic(atlas, true, kCell, kCell);
            if (kind == Scene::Moving) {
                std::vector<int> frames;
                for (int f = 0; f < 8; ++f) frames.push_back(s.firstFrame + f);
                sprite->animation->add("run", frames, kFrameRate);
                sprite->animation->play("run", false, false, s.startFrame);
            } else {
                sprite->animation->set_frameIndex(s.firstFrame + s.startFrame);
            }
            sprite->velocity->set(s.vx, s.vy);
            sprite->set_angle(s.angle);
            sprite->angularVelocity = s.angularVelocity;
            sprite->set_alpha(s.alpha);
            group->add(sprite);
            sprites.push_back(sprite);
        }
    }
    ~SpriteScene() {
        group->destroy();
        sprites.clear();
        vudizi::VzG::cameras->reset(nullptr);
        camera->destroy();
        vudizi::VzCamera::_storageTilesHead = nullptr;
        vudizi::VzCamera::_storageTrianglesHead = nullptr;
        vudizi::VzG::staticInit();
    }
    SpriteScene(const SpriteScene&) = delete;
    SpriteScene& operator=(const SpriteScene&) = delete;

    // One fixed step of every sprite.
    void update() { group->update(kStep); }
    // The draw half of a game frame: the cameras locked, every sprite drawn, the batches handed to
    // the camera's canvas, the effects drawn.
    void draw() {
        vudizi::graphics::tile::VzDrawBaseItem::drawCalls = 0;
        vudizi::VzG::cameras->lock();
        group->draw();
        vudizi::VzG::cameras->render();
        vudizi::VzG::cameras->unlock();
    }
    [[nodiscard]] int batches() const {
        int n = 0;
        for (auto* item = camera->_headOfDrawStack.get(); item; item = item->next) ++n;
        return n;
    }
};

} // namespace vzbench
