#include "platform/render/RenderWalk.h"

#include "kit/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Font.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/ShaderFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/render/GLStats.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace platform;
using vudizi::make;
using vudizi::Ref;

// A namespace of its own: the test programs build their files in batches, where file-local names
// would meet.
namespace renderwalktest {

using AttributeKind = RenderBackend::Attribute::Kind;

// What the backend below hands out: the framebuffer drawing starts in, and offscreen target n
// as framebuffer kTargetBase + n reading texture kTextureBase + n.
constexpr uint32_t kScreen = 7;
constexpr uint32_t kTargetBase = 100;
constexpr uint32_t kTextureBase = 200;

// A backend with no graphics behind it: programs lay vertices out as position, texture
// coordinate, then the shader's per-vertex parameters; it counts what it was asked and can be
// made to fail on one shader as a shader that does not compile does.
class RecordingBackend : public RenderBackend {
public:
    const Program& program(const Shader& shader, bool colorTransform) override {
        if (&shader == failing) throw vudizi::Error("Cannot compile the fragment shader: planted");
        Program& p = _programs[{&shader, colorTransform}];
        if (p.attributes.empty()) {
            p.attributes.push_back({0, AttributeKind::POSITION, 2, nullptr});
            p.attributes.push_back({1, AttributeKind::TEXTURE_COORD, 2, nullptr});
            int32_t location = 2;
            for (const auto& parameter : shader.parameters())
                if (parameter->perVertex)
                    p.attributes.push_back({location++, AttributeKind::PARAMETER,
                                            std::min(parameter->size(), 4), parameter.get()});
        }
        return p;
    }
    const Program& solidProgram() override {
        if (_solid.attributes.empty()) _solid.attributes.push_back({0, AttributeKind::POSITION, 2, nullptr});
        return _solid;
    }
    Target target(std::size_t index, int width, int height) override {
        targetSizes.emplace_back(width, height);
        return {kTargetBase + uint32_t(index), kTextureBase + uint32_t(index)};
    }
    uint32_t framebuffer() override { return kScreen; }

    [[nodiscard]] const void* handleOf(const Shader& shader, bool colorTransform = false) {
        return &program(shader, colorTransform);
    }
    [[nodiscard]] const void* solidHandle() { return &solidProgram(); }

    const Shader* failing = nullptr;
    std::vector<std::pair<int, int>> targetSizes;

private:
    std::map<std::pair<const Shader*, bool>, Program> _programs;
    Program _solid;
};

// The registered fonts are the process's: the test's one goes when it ends.
class FontScope {
public:
    FontScope() {
        Font::clearRegistry();
        Font::registerFont(Font::fromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }
    ~FontScope() { Font::clearRegistry(); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;
};

// The walk runs with no GL context current: one that an earlier test of the process made
// current (the pixel tests share one) is let go for the test and made current again after it, so
// any GL call the walk made would fail or be counted.
class RenderWalkTest : public testing::Test {
protected:
    using Kind = DrawCommand::Kind;
    using FontScope = renderwalktest::FontScope;
    static constexpr int kSize = 64;
    static constexpr uint32_t kScreen = renderwalktest::kScreen;
    static constexpr uint32_t kTargetBase = renderwalktest::kTargetBase;
    static constexpr uint32_t kTextureBase = renderwalktest::kTextureBase;

    void SetUp() override {
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            _window = SDL_GL_GetCurrentWindow();
            _context = SDL_GL_GetCurrentContext();
            if (_context) {
                ASSERT_EQ(SDL_GL_MakeCurrent(_window, nullptr), 0) << SDL_GetError();
            }
            ASSERT_EQ(SDL_GL_GetCurrentContext(), nullptr);
        }
        _draws = GLStats::drawCalls;
        _uploads = GLStats::vertexUploads + GLStats::textureUploads;
    }
    void TearDown() override {
        EXPECT_EQ(GLStats::drawCalls, _draws) << "the walk drew through GL";
        EXPECT_EQ(GLStats::vertexUploads + GLStats::textureUploads, _uploads) << "the walk uploaded to GL";
        if (_context) SDL_GL_MakeCurrent(_window, _context);
    }

    const std::vector<DrawCommand>& frame(const DisplayObject& root) {
        walk.beginFrame(kSize, kSize);
        walk.drawRoot(root);
        return walk.list().commands();
    }
    static std::vector<Kind> kindsOf(const std::vector<DrawCommand>& commands) {
        std::vector<Kind> kinds;
        for (const DrawCommand& c : commands) kinds.push_back(c.kind);
        return kinds;
    }
    // The (x, y) corners of a command of 2 floats a vertex.
    std::vector<float> cornersOf(const DrawCommand& c) const {
        const auto& v = walk.list().vertices();
        return {v.begin() + c.vertexAt, v.begin() + c.vertexAt + 8};
    }
    static Ref<GraphicsShader> passThrough() {
        auto shader = make<GraphicsShader>();
        shader->glFragmentSource = "#pragma header\nvoid main(void) { gl_FragColor = texture2D(bitmap, "
                                   "vz_TextureCoordv); }\n";
        shader->construct();
        return shader;
    }

    RecordingBackend backend;
    RenderWalk walk{backend};

private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    uint64_t _draws = 0, _uploads = 0;
};

} // namespace renderwalktest

using renderwalktest::RenderWalkTest;

TEST_F(RenderWalkTest, AWindowAMaskAFilterAndTextBecomeOneOrderedList) {
    const FontScope fonts;
    // A square window (a scissor clip) holding a turned one (a stencil mask), holding a filtered
    // sprite (drawn into a target, then through its shader) whose child is a text field.
    auto root = make<Sprite>();
    root->set_x(8);
    root->set_y(4);
    root->set_scrollRect(Rectangle(0, 0, 48, 40));
    auto turned = make<Sprite>();
    turned->set_rotation(45);
    turned->set_x(20);
    turned->set_scrollRect(Rectangle(0, 0, 20, 20));
    root->addChild(turned);
    auto glow = make<Sprite>();
    const auto shader = passThrough();
    glow->set_filters({make<ShaderFilter>(shader)});
    turned->addChild(glow);
    auto field = make<TextField>();
    field->set_defaultTextFormat(make<TextFormat>("DejaVu Sans", 12.0, 0xFFFFFFu));
    field->set_text("Hit!");
    field->set_autoSize(TextFieldAutoSize::LEFT);
    field->set_x(2);
    field->set_y(3);
    glow->addChild(field);

    const auto& cs = frame(*root);
    ASSERT_EQ(kindsOf(cs), (std::vector<Kind>{Kind::SCISSOR, Kind::STENCIL, Kind::TARGET, Kind::DRAW,
                                              Kind::TARGET, Kind::FILTER, Kind::STENCIL, Kind::SCISSOR}));
    // The square window: the pixels whose centres it covers.
    EXPECT_TRUE(cs[0].on);
    EXPECT_EQ(std::vector<int>(cs[0].box, cs[0].box + 4), (std::vector<int>{8, 4, 56, 44}));
    // The turned window enters the stencil from a cleared buffer, at its corners on the view.
    Matrix turnedWorld = turned->get_matrix();
    turnedWorld.concat(Matrix(1, 0, 0, 1, 8, 4));
    const Point expected[4] = {turnedWorld.transformPoint({0, 0}), turnedWorld.transformPoint({20, 0}),
                               turnedWorld.transformPoint({0, 20}), turnedWorld.transformPoint({20, 20})};
    const std::vector<float> corners = cornersOf(cs[1]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[std::size_t(i) * 2], expected[i].x, 1e-4) << "corner " << i;
        EXPECT_NEAR(corners[std::size_t(i) * 2 + 1], expected[i].y, 1e-4) << "corner " << i;
    }
    EXPECT_EQ(cs[1].stencilDepth, 0);
    EXPECT_EQ(cs[1].stencilStep, 1);
    EXPECT_TRUE(cs[1].on) << "the first stencil clip of the frame clears the buffer";
    EXPECT_EQ(cs[1].state.program, backend.solidHandle());
    // The filtered sprite is drawn into a cleared target of the view's size, outside the mask.
    EXPECT_EQ(cs[2].target, kTargetBase);
    EXPECT_TRUE(cs[2].clearColor);
    EXPECT_TRUE(cs[2].clearStencil);
    EXPECT_FALSE(cs[2].stencilTest);
    EXPECT_EQ(backend.targetSizes, (std::vector<std::pair<int, int>>{{kSize, kSize}}));
    // The text is its field's bitmap, where the field stands.
    EXPECT_EQ(cs[3].state.texture, field->bitmap().get());
    EXPECT_GT(field->bitmap()->width(), 0);
    EXPECT_EQ(cs[3].format, VertexFormat::POSITION_UV);
    EXPECT_EQ(cs[3].count, 6u);
    Matrix fieldWorld = field->get_matrix();
    fieldWorld.concat(turnedWorld);
    EXPECT_NEAR(cs[3].state.world.tx, fieldWorld.tx, 1e-9);
    EXPECT_NEAR(cs[3].state.world.ty, fieldWorld.ty, 1e-9);
    EXPECT_NEAR(cs[3].state.world.b, fieldWorld.b, 1e-9);
    // Back on the screen under the mask, the target drawn through the filter's shader.
    EXPECT_EQ(cs[4].target, kScreen);
    EXPECT_FALSE(cs[4].clearColor);
    EXPECT_FALSE(cs[4].clearStencil);
    EXPECT_TRUE(cs[4].stencilTest);
    EXPECT_EQ(cs[4].stencilDepth, 1);
    EXPECT_EQ(cs[5].sourceTexture, kTextureBase);
    EXPECT_EQ(cs[5].state.program, backend.handleOf(*shader));
    EXPECT_EQ(cs[5].state.blend, BlendMode::NORMAL);
    // The mask is stepped back out without a clear, and the window's scissor goes.
    EXPECT_EQ(cs[6].stencilDepth, 1);
    EXPECT_EQ(cs[6].stencilStep, -1);
    EXPECT_FALSE(cs[6].on);
    EXPECT_EQ(cornersOf(cs[6]), corners);
    EXPECT_FALSE(cs[7].on);

    // The next frame is the same list, not one added to the last.
    const std::size_t vertices = walk.list().vertices().size();
    EXPECT_EQ(frame(*root).size(), 8u);
    EXPECT_EQ(walk.list().vertices().size(), vertices);
}

TEST_F(RenderWalkTest, EachGraphicsCommandBecomesItsDrawOrClear) {
    auto texture = make<BitmapData>(8, 8, true, 0xFF336699u);
    auto perVertex = make<GraphicsShader>();
    perVertex->glVertexSource =
        "#pragma header\nattribute float alpha;\nvarying float fade;\nvoid main(void) {\n"
        "#pragma body\nfade = alpha; }\n";
    perVertex->glFragmentSource = "#pragma header\nvarying float fade;\nvoid main(void) {\n#pragma body\n"
                                  "gl_FragColor = gl_FragColor * fade; }\n";
    perVertex->construct();
    perVertex->bitmap()->input = texture;
    const double rects[8] = {0, 0, 4, 4, 4, 0, 4, 4};
    struct Case {
        const char* name;
        std::function<void(Graphics&)> draw;
        Kind kind;
        VertexFormat format;
        uint32_t count;
        uint32_t stride;
        BlendMode blend;
        bool textured;
    };
    const Case cases[] = {
        {"an opaque square rectangle clears",
         [](Graphics& g) {
             g.beginFill(0x336699);
             g.drawRect(4, 4, 16, 8);
         },
         Kind::CLEAR, VertexFormat::QUAD_STREAMS, 0, 0, BlendMode::NORMAL, false},
        {"a translucent rectangle is drawn",
         [](Graphics& g) {
             g.beginFill(0xFF0000, 0.5);
             g.drawRect(4, 4, 16, 8);
         },
         Kind::DRAW, VertexFormat::POSITION, 6, 2, BlendMode::NORMAL, false},
        {"an opaque rectangle under another blend mode is drawn",
         [](Graphics& g) {
             g.overrideBlendMode(BlendMode::ADD);
             g.beginFill(0x336699);
             g.drawRect(4, 4, 16, 8);
         },
         Kind::DRAW, VertexFormat::POSITION, 6, 2, BlendMode::ADD, false},
        {"quads of a bitmap fill are one draw",
         [&](Graphics& g) {
             g.beginBitmapFill(texture);
             g.drawQuads(rects);
         },
         Kind::DRAW, VertexFormat::QUAD_STREAMS, 12, 4, BlendMode::NORMAL, true},
        {"quads of a shader fill carry its per-vertex values",
         [&](Graphics& g) {
             perVertex->param("alpha")->value = {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5};
             g.beginShaderFill(perVertex);
             // Values set after the fill began do not reach this drawing.
             perVertex->param("alpha")->value = {0, 0, 0, 0, 0, 0, 0, 0};
             g.drawQuads(rects);
         },
         Kind::DRAW, VertexFormat::QUAD_STREAMS, 12, 5, BlendMode::NORMAL, true},
        {"triangles keep their own indices, culled ones left out",
         [&](Graphics& g) {
             g.beginBitmapFill(texture);
             const double v[] = {0, 16, 16, 16, 16, 32, 0, 32, 40, 16, 40, 32, 56, 16};
             const int i[] = {0, 1, 2, 0, 2, 3, 4, 5, 6};
             g.drawTriangles(v, i, {}, TriangleCulling::NEGATIVE);
         },
         Kind::DRAW, VertexFormat::POSITION_UV, 6, 4, BlendMode::NORMAL, true},
        {"a curve is drawn on the CPU into a bitmap",
         [](Graphics& g) {
             g.beginFill(0x00FF00);
             g.drawCircle(20, 20, 6);
         },
         Kind::DRAW, VertexFormat::POSITION_UV, 6, 4, BlendMode::NORMAL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = make<Shape>();
        c.draw(*shape->graphics);
        const auto& cs = frame(*shape);
        ASSERT_EQ(cs.size(), 1u);
        const DrawCommand& d = cs[0];
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.state.blend, c.blend);
        if (c.kind == Kind::CLEAR) {
            EXPECT_EQ(std::vector<int>(d.box, d.box + 4), (std::vector<int>{4, 4, 20, 12}));
            EXPECT_FLOAT_EQ(d.state.solid[2], 0x99 / 255.0f);
            EXPECT_FLOAT_EQ(d.state.solid[3], 1);
            continue;
        }
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.stride, c.stride);
        EXPECT_EQ(d.quadIndices, walk.list().indices().empty());
        EXPECT_EQ(d.state.texture != nullptr, c.textured);
        if (!c.textured) {
            EXPECT_EQ(d.state.program, backend.solidHandle());
            // Premultiplied: the colour times the alpha (0.5 kept as 128 of 255).
            EXPECT_FLOAT_EQ(d.state.solid[0], c.blend == BlendMode::ADD ? 0x33 / 255.0f : 128 / 255.0f);
        }
        if (c.stride == 5) {
            // The fifth float of each vertex: the values as they stood at beginShaderFill.
            const auto& v = walk.list().vertices();
            for (std::size_t vertex = 0; vertex < 8; ++vertex)
                EXPECT_FLOAT_EQ(v[vertex * 5 + 4], vertex < 4 ? 1.0f : 0.5f) << "vertex " << vertex;
        }
    }
}

TEST_F(RenderWalkTest, FiltersPassBetweenTwoTargetsAndTheLastDrawsWhereTheObjectStands) {
    const auto first = passThrough(), second = passThrough(), inner = passThrough();
    auto box = make<Shape>();
    box->graphics->beginFill(0xFF0000, 0.5);
    box->graphics->drawRect(0, 0, 8, 8);
    // A filter without a shader is passed over.
    box->set_filters({make<ShaderFilter>(first), make<ShaderFilter>(), make<ShaderFilter>(second)});
    box->blendMode = BlendMode::SCREEN;
    // A filtered sibling, drawn at the same depth.
    auto child = make<Shape>();
    child->graphics->beginFill(0x00FF00, 0.5);
    child->graphics->drawRect(0, 0, 4, 4);
    child->set_filters({make<ShaderFilter>(inner)});
    auto root = make<Sprite>();
    root->addChild(box);
    root->addChild(child);
    const auto& cs = frame(*root);
    ASSERT_EQ(kindsOf(cs),
              (std::vector<Kind>{Kind::TARGET, Kind::DRAW, Kind::TARGET, Kind::FILTER, Kind::TARGET,
                                 Kind::FILTER, Kind::TARGET, Kind::DRAW, Kind::TARGET, Kind::FILTER}));
    EXPECT_EQ(cs[0].target, kTargetBase);
    EXPECT_EQ(cs[2].target, kTargetBase + 1);
    EXPECT_TRUE(cs[2].clearColor) << "a target between two passes starts empty";
    EXPECT_EQ(cs[3].sourceTexture, kTextureBase);
    EXPECT_EQ(cs[3].state.program, backend.handleOf(*first));
    EXPECT_EQ(cs[3].state.blend, BlendMode::NORMAL);
    EXPECT_EQ(cs[4].target, kScreen);
    EXPECT_FALSE(cs[4].clearColor);
    EXPECT_EQ(cs[5].sourceTexture, kTextureBase + 1);
    EXPECT_EQ(cs[5].state.program, backend.handleOf(*second));
    EXPECT_EQ(cs[5].state.blend, BlendMode::SCREEN) << "the last pass blends as the object does";
    EXPECT_EQ(cs[1].state.blend, BlendMode::NORMAL) << "inside its target the object draws plainly";
    // The sibling, filtered at the same depth, reuses the first pair.
    EXPECT_EQ(cs[6].target, kTargetBase);
    EXPECT_EQ(cs[9].sourceTexture, kTextureBase);

    // Nested: a filtered object inside a filtered one draws into the next pair, and its last
    // pass lands in its parent's target, not on the screen.
    auto holder = make<Sprite>();
    holder->set_filters({make<ShaderFilter>(first)});
    holder->addChild(child);
    const auto& nested = frame(*holder);
    ASSERT_EQ(kindsOf(nested), (std::vector<Kind>{Kind::TARGET, Kind::TARGET, Kind::DRAW, Kind::TARGET,
                                                  Kind::FILTER, Kind::TARGET, Kind::FILTER}));
    EXPECT_EQ(nested[0].target, kTargetBase);
    EXPECT_EQ(nested[1].target, kTargetBase + 2);
    EXPECT_EQ(nested[3].target, kTargetBase) << "the inner object's pass draws into its parent's target";
    EXPECT_EQ(nested[4].sourceTexture, kTextureBase + 2);
    EXPECT_EQ(nested[5].target, kScreen);
    EXPECT_EQ(nested[6].sourceTexture, kTextureBase);

    // Only filters without a shader: the object draws where it stands after an empty target.
    auto plain = make<Shape>();
    plain->graphics->beginFill(0xFF0000, 0.5);
    plain->graphics->drawRect(0, 0, 8, 8);
    plain->set_filters({make<ShaderFilter>()});
    const auto& passedOver = frame(*plain);
    ASSERT_EQ(kindsOf(passedOver), (std::vector<Kind>{Kind::TARGET, Kind::DRAW, Kind::TARGET}));
    EXPECT_EQ(passedOver[2].target, kScreen);
}

TEST_F(RenderWalkTest, AFrameCutShortByAShaderErrorLeavesNothingToTheNext) {
    const auto filter = passThrough(), broken = passThrough();
    broken->bitmap()->input = make<BitmapData>(2, 2, true, 0xFFFFFFFFu);
    auto root = make<Sprite>();
    root->set_scrollRect(Rectangle(0, 0, 32, 32));
    auto filtered = make<Sprite>();
    filtered->set_filters({make<ShaderFilter>(filter)});
    root->addChild(filtered);
    auto shape = make<Shape>();
    shape->graphics->beginShaderFill(broken);
    const double rect[4] = {0, 0, 4, 4};
    shape->graphics->drawQuads(rect);
    filtered->addChild(shape);

    renderwalktest::RecordingBackend freshBackend;
    RenderWalk fresh(freshBackend);
    fresh.beginFrame(kSize, kSize);
    fresh.drawRoot(*root);
    const std::vector<Kind> whole = kindsOf(fresh.list().commands());

    backend.failing = broken.get();
    walk.beginFrame(kSize, kSize);
    EXPECT_THROW(walk.drawRoot(*root), vudizi::Error);
    backend.failing = nullptr;
    const auto& cs = frame(*root);
    EXPECT_EQ(kindsOf(cs), whole) << "the filtered object is filtered again, inside its window only";
    ASSERT_FALSE(cs.empty());
    EXPECT_EQ(cs[0].kind, Kind::SCISSOR);
    EXPECT_EQ(walk.list().vertices().size(), fresh.list().vertices().size());
}

TEST_F(RenderWalkTest, ShapesDrawnOnTheCpuKeepTheirBitmapUntilTheyChangeOrGo) {
    auto circle = make<Shape>();
    circle->graphics->beginFill(0x0000FF);
    circle->graphics->drawCircle(10, 10, 5);
    auto root = make<Sprite>();
    root->addChild(circle);
    const BitmapData* first = frame(*root).at(0).state.texture;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 10);
    EXPECT_EQ(frame(*root).at(0).state.texture, first) << "nothing changed, the same bitmap";
    const uint64_t version = first->version();
    circle->graphics->beginFill(0xFF0000);
    circle->graphics->drawCircle(10, 10, 2);
    EXPECT_EQ(frame(*root).at(0).state.texture, first) << "same size: drawn again in place";
    EXPECT_NE(first->version(), version);
    // A frame without the shape, then one with it: its cache went with the frame it missed.
    const Ref<Shape> keep = circle;
    root->removeChild(circle);
    EXPECT_TRUE(frame(*root).empty());
    EXPECT_TRUE(frame(*root).empty());
    root->addChild(circle);
    const DrawCommand& again = frame(*root).at(0);
    ASSERT_NE(again.state.texture, nullptr);
    EXPECT_EQ(again.state.world.tx, 5);
}

TEST(RenderWalkSources, TheWalkAndWhatItIncludesReachNoGraphicsLibrary) {
    // Every project header the walk's sources include, followed through, against the headers of
    // GL and of the renderer's GL half: the walk stays buildable and testable without them.
    const std::filesystem::path root = std::filesystem::path(VZ_FIXTURES_DIR).parent_path().parent_path();
    std::vector<std::string> open = {"platform/render/RenderWalk.h", "platform/render/RenderWalk.cpp"};
    std::set<std::string> seen(open.begin(), open.end());
    std::vector<std::string> reached;
    while (!open.empty()) {
        const std::string file = open.back();
        open.pop_back();
        std::ifstream in(root / file);
        ASSERT_TRUE(in) << file;
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("#include")) continue;
            const std::size_t a = line.find_first_of("<\""), b = line.find_last_of(">\"");
            if (a == std::string::npos || b <= a) continue;
            const std::string name = line.substr(a + 1, b - a - 1);
            const bool gl = name.starts_with("epoxy/") || name.starts_with("GL/") ||
                            name.starts_with("SDL") || name.find("/GL") != std::string::npos;
            if (gl) reached.push_back(file + " includes " + name);
            if (line[a] == '"' && std::filesystem::exists(root / name) && seen.insert(name).second)
                open.push_back(name);
        }
    }
    EXPECT_EQ(reached, std::vector<std::string>{});
    EXPECT_TRUE(seen.count("platform/render/DrawList.h")) << "the walk was followed";
}
