#include "source/play/PlayState.h"
#include "source/play/StageCatalogue.h"

#include "engine/addons/effects/VzTrail.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/render/GLRenderer.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/source/play/StageArt.h"
#include "tests/support/GLTestContext.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// The world a song shows never runs out: every stage of the catalogue, built from the generated
// pack with the cast that sings on it, is drawn by its game camera through the GL renderer at
// full size, and no pixel of the camera's view is left without scenery.
//
// How a pixel without scenery is told from one with it: the stage is drawn twice, once over a
// magenta clear colour and once over a green one (camera background and framebuffer alike).
// Where opaque scenery covers a pixel the two pictures agree to the bit; wherever the clear
// colour shows, fully or through a translucent layer or a layer's soft edge, they differ. So
// no colour of the scenery itself can pass for the background, whatever the art uses.
namespace {

using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr uint32_t kClearA = 0xFFFF00FFu;
constexpr uint32_t kClearB = 0xFF00FF00u;
// The beat's zoom adds 0.015 every fourth beat, and a song that zooms on every beat adds as much
// again on the same beat: the deepest the beat zooms in on one beat.
constexpr double kBeatZoom = 0.03;

// Who sings on each stage (its rests follow the opponent's and the player's figures), and the
// girlfriend singing against the player standing in for the opponent.
using Cast = gametest::StageCast;
const std::vector<Cast> kCasts = [] {
    std::vector<Cast> all(std::begin(gametest::kStageCasts), std::end(gametest::kStageCasts));
    all.push_back({"stage", "bf", "gf", "gf"});
    return all;
}();

// The opponent's section, then the player's.
std::string castChart(const Cast& cast) {
    return std::string(R"({"song": "Tune", "bpm": 240, "needsVoices": false, "speed": 1, "player1": ")") +
           cast.player1 + R"(", "player2": ")" + cast.player2 + R"(", "gfVersion": ")" + cast.gf +
           R"(", "stage": ")" + cast.stage +
           R"(", "notes": [{"lengthInSteps": 16, "mustHitSection": false, "sectionNotes": []},
                          {"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": []}]})";
}

// A framebuffer of the game's size for the renderer to draw into, bound while it lives.
class Target {
public:
    Target() {
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glGenRenderbuffers(1, &_color);
        glBindRenderbuffer(GL_RENDERBUFFER, _color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
        glGenRenderbuffers(1, &_stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _stencil);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Target() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &_stencil);
        glDeleteRenderbuffers(1, &_color);
        glDeleteFramebuffers(1, &_fbo);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    bool complete = false;

private:
    GLuint _fbo = 0, _color = 0, _stencil = 0;
};

// The game camera's picture over a clear colour, drawn as a frame draws it.
Ref<platform::BitmapData> shoot(PlayState& play, platform::GLRenderer& renderer, uint32_t clear) {
    vudizi::VzCamera& cam = *play.camGame;
    cam.bgColor = clear;
    VzG::cameras->lock();
    play.draw();
    VzG::cameras->render();
    VzG::cameras->unlock();
    // The camera's sprite is lent to a root of the test's own for one picture.
    platform::DisplayObjectContainer* home = cam.flashSprite->get_parent();
    auto root = make<platform::Sprite>();
    root->addChild(cam.flashSprite);
    renderer.render(*root, kWidth, kHeight, clear);
    if (home) home->addChildAt(cam.flashSprite, 0);
    return renderer.readPixels(0, 0, kWidth, kHeight);
}

// The render method of a window with a GL context, the one the game draws with: the cameras hand
// their batches to the GL renderer. Set once the harness's engine exists, before the play screen
// makes its cameras, and put back as it was.
class TileRendering {
public:
    TileRendering()
        : _method(VzG::renderMethod), _blit(VzG::renderBlit), _tile(VzG::renderTile),
          _pixelPerfect(vudizi::VzObject::defaultPixelPerfectPosition) {
        VzG::renderMethod = vudizi::VzRenderMethod::DRAW_TILES;
        VzG::renderBlit = false;
        VzG::renderTile = true;
        vudizi::VzObject::defaultPixelPerfectPosition = false;
    }
    ~TileRendering() {
        VzG::renderMethod = _method;
        VzG::renderBlit = _blit;
        VzG::renderTile = _tile;
        vudizi::VzObject::defaultPixelPerfectPosition = _pixelPerfect;
    }
    TileRendering(const TileRendering&) = delete;
    TileRendering& operator=(const TileRendering&) = delete;

private:
    vudizi::VzRenderMethod _method;
    bool _blit, _tile, _pixelPerfect;
};

struct Gap {
    int count = 0, left = kWidth, top = kHeight, right = 0, bottom = 0;
};

Gap gapBetween(const platform::BitmapData& a, const platform::BitmapData& b) {
    Gap gap;
    // Pictures whose stored words agree agree in every pixel: the common case, all scenery, is told
    // at once, without a pixel getter per pixel in this unoptimised test.
    if (a.data().size() == b.data().size() &&
        std::memcmp(a.data().data(), b.data().data(), a.data().size_bytes()) == 0)
        return gap;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y)) {
                ++gap.count;
                gap.left = std::min(gap.left, x);
                gap.top = std::min(gap.top, y);
                gap.right = std::max(gap.right, x + 1);
                gap.bottom = std::max(gap.bottom, y + 1);
            }
    return gap;
}

void keep(const platform::BitmapData& pixels, const std::string& name) {
    const fs::path out = fs::path(VZ_ASSET_PACK_DIR) / "screenshots" / "coverage" / (name + ".png");
    fs::create_directories(out.parent_path());
    const std::vector<uint8_t> png = pixels.encodePNG();
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

TEST(StageCoverage, EveryCastListsEveryStageOfTheCatalogue) {
    std::set<std::string> cast;
    for (const Cast& c : kCasts) cast.insert(c.stage);
    for (const auto& entry : game::StageCatalogue::entries())
        EXPECT_TRUE(cast.contains(entry.id)) << entry.id;
}

TEST(StageCoverage, SceneryFillsTheGameCameraAtEveryRestAndOnTheWayBetween) {
    (void)vztest::GLTestContext::shared();
    const Target target;
    ASSERT_TRUE(target.complete);
    auto renderer = make<platform::GLRenderer>();

    // The pack's own figures, not the harness's small stand-ins: the rests follow their size.
    PlayStateHarness harness{[](PlayStateHarness& h) {
        gametest::copyStageArt(h.assets);
        const fs::path from = fs::path(VZ_ASSET_PACK_DIR) / "assets";
        fs::copy(from, h.assets.dir.path() / "assets",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        h.writeSong("tune", 12);
    }};
    // The sections are reached by steps: the music's position is held to the song's clock
    // rather than left to the sound device, which plays in real time.
    harness.clock->position = [](double songPosition) { return songPosition; };
    const TileRendering tiles;
    for (const Cast& cast : kCasts) {
        const std::string label = std::string(cast.stage) + "-" + cast.player2;
        SCOPED_TRACE(label);
        harness.setSave("distractions", Dynamic(true));
        PlayState& play = harness.enter(PlayStateHarness::chart(castChart(cast)));
        const auto at = [&] {
            const auto m = play.camFollow->getMidpoint();
            return std::pair<double, double>{m->x, m->y};
        };
        const auto start = at();
        ASSERT_TRUE(harness.stepUntil([&] { return play.songStarted && play.curStep >= 2; }));
        const auto opponent = at();
        ASSERT_TRUE(harness.stepUntil([&] { return play.curStep >= 18; }));
        const auto player = at();
        EXPECT_NE(opponent, player) << "the camera turns between the singers";

        // The rests, and the camera on its way between them: it eases from one to the next.
        const auto half = [](std::pair<double, double> a, std::pair<double, double> b) {
            return std::pair<double, double>{(a.first + b.first) / 2, (a.second + b.second) / 2};
        };
        const std::vector<std::pair<std::string, std::pair<double, double>>> spots = {
            {"start", start},
            {"opponent", opponent},
            {"player", player},
            {"start-to-opponent", half(start, opponent)},
            {"opponent-to-player", half(opponent, player)},
            {"player-to-opponent-quarter", half(player, half(opponent, player))},
        };
        for (const auto& figure : {PlayState::dad, PlayState::gf})
            if (figure) figure->set_visible(false);
        if (PlayState::boyfriend) PlayState::boyfriend->set_visible(false);
        if (play.evilTrail) play.evilTrail->set_visible(false);

        for (const double zoom : {play.defaultCamZoom, play.defaultCamZoom + kBeatZoom}) {
            for (const auto& [name, spot] : spots) {
                vudizi::VzCamera& cam = *play.camGame;
                cam.set_zoom(zoom);
                cam.focusOn(make<vudizi::math::VzPoint>(spot.first, spot.second));
                const auto a = shoot(play, *renderer, kClearA);
                const auto b = shoot(play, *renderer, kClearB);
                const Gap gap = gapBetween(*a, *b);
                EXPECT_EQ(gap.count, 0) << name << " at zoom " << zoom << ": no scenery over x " << gap.left
                                        << ".." << gap.right << ", y " << gap.top << ".." << gap.bottom;
                if (gap.count > 0) keep(*a, label + "-" + name + "-" + std::to_string(zoom));
            }
        }
    }
}

} // namespace
