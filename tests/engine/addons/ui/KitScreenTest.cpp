#include "engine/addons/ui/VzUIState.h"

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUICursor.h"
#include "engine/addons/ui/VzUIDropDownHeader.h"
#include "engine/addons/ui/VzUIDropDownMenu.h"
#include "engine/addons/ui/VzUIInputText.h"
#include "engine/addons/ui/VzUINumericStepper.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUITabMenu.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/VzUITooltip.h"
#include "engine/addons/ui/VzUITooltipEntry.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "platform/app/Application.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Font.h"
#include "platform/display/Stage.h"
#include "platform/render/GLRenderer.h"
#include "tests/common/TempDir.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/SdlKeyEvent.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The UI kit as a player meets it: a settings panel read from a layout file into a screen of the
// tests, worked with the pointer and the keyboard through SDL events handed to the platform
// application, then drawn once and kept as a picture in the build folder for a person to look at.
namespace vztest {
namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUICheckBox;
using vudizi::addons::ui::VzUIDropDownMenu;
using vudizi::addons::ui::VzUIInputText;
using vudizi::addons::ui::VzUINumericStepper;
using vudizi::addons::ui::VzUIState;
using vudizi::addons::ui::VzUITabMenu;
using vudizi::addons::ui::VzUITooltipManager;
namespace fs = std::filesystem;

// An event the screen heard: its name, its sender, its data and its first parameter as text.
struct Heard {
    std::string name;
    const VzSprite* sender = nullptr;
    std::string data;
    std::string param;
};

// The screen of the panel: it names the layout file, asks for a focus cursor and writes down
// every event but the pointer's comings and goings over buttons.
class KitScreen : public VzUIState {
public:
    std::vector<Heard> heard;

    void create() override {
        _xml_id = "kit_screen";
        _makeCursor = true;
        VzUIState::create();
    }
    void getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                  const Dynamic& params) override {
        if (name == "over_button" || name == "out_button" || name == "down_button") return;
        Heard h{name, sender.getObjectAs<VzSprite>(), data.isString() ? data.asString() : data.toString(),
                ""};
        if (const vudizi::DynamicArray* list = params.getArray(); list && !list->empty())
            h.param = list->front().toString();
        heard.push_back(std::move(h));
    }
    // The events of one name since the mark, in order.
    [[nodiscard]] std::vector<Heard> named(const std::string& name, std::size_t mark = 0) const {
        std::vector<Heard> out;
        for (std::size_t i = mark; i < heard.size(); ++i)
            if (heard[i].name == name) out.push_back(heard[i]);
        return out;
    }
};

class KitScreenTest : public ::testing::Test {
protected:
    static constexpr int32_t WIDTH = 1280;
    static constexpr int32_t HEIGHT = 720;

    void SetUp() override {
        // The picture is drawn on the offscreen driver's GL; the application's window then opens
        // on that driver too, with a context as the game's has, so the engine draws as it does
        // in the game.
        (void)GLTestContext::shared();
        const char* sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        ASSERT_TRUE(fs::exists(sans)) << "fonts-dejavu-core is missing";
        platform::Font::clearRegistry();
        platform::Font::registerFont(platform::Font::fromFile(sans));

        platform::Assets::reset();
        platform::Assets::setRoot(dir.path());
        fs::create_directories(dir.path() / "assets/xml");
        fs::create_directories(dir.path() / "manifest");
        std::ofstream(dir.path() / "manifest/default.json") << R"({"name": "default", "rootPath": "assets"})";
        fs::copy_file(fs::path(VZ_FIXTURES_DIR) / "ui/kit_screen.xml",
                      dir.path() / "assets/xml/kit_screen.xml");
        platform::Assets::loadLibrary("default");

        VzG::staticInit();
        vudizi::addons::transition::VzTransitionableState::staticInit();
        VzUIState::staticInit();
        vudizi::addons::ui::VzUI9SliceSprite::resetCaches();
        platform::ApplicationConfig config;
        config.window.title = "kit";
        config.window.width = WIDTH;
        config.window.height = HEIGHT;
        app = make<platform::Application>(config);
        game = make<vudizi::VzGame>(WIDTH, HEIGHT, nullptr, 1.0, 60, 60, true);
        game->getTimer = [this] { return now; };
        app->get_root()->addChild(game);
        VzG::sound->volumeUpKeys.clear();
        VzG::sound->volumeDownKeys.clear();
        VzG::sound->muteKeys.clear();
        screen = make<KitScreen>();
        VzG::switchState(screen);
        step();
        ASSERT_EQ(game->_state.get(), screen.get());
        ASSERT_TRUE(screen->ui());
    }

    void TearDown() override {
        app->processEvents();
        if (game->_state) game->_state->destroy();
        if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
        if (vudizi::tweens::VzTween::globalManager) vudizi::tweens::VzTween::globalManager->clear();
        app->get_root()->removeChildren();
        screen = nullptr;
        vudizi::addons::transition::VzTransitionableState::staticInit();
        VzUIState::staticInit();
        VzG::staticInit();
        game = nullptr;
        app = nullptr;
        vudizi::addons::ui::VzUI9SliceSprite::resetCaches();
        platform::Assets::reset();
        platform::Font::clearRegistry();
    }

    // One engine step (and one drawn frame) of the game, by the stage's frame event.
    void step(int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) {
            now += 17;
            platform::Event e(platform::Event::ENTER_FRAME);
            app->get_stage()->broadcastEvent(e);
        }
    }
    // Steps until the condition holds, at most a few seconds of frames; whether it came true.
    bool stepUntil(const std::function<bool()>& condition, int32_t limit = 300) {
        for (int32_t i = 0; i < limit; ++i) {
            if (condition()) return true;
            step();
        }
        return condition();
    }
    void pointer(double x, double y) {
        app->handleEvent(
            sdlMouseMotion(app->get_window()->id(), static_cast<int32_t>(x), static_cast<int32_t>(y)));
        step();
    }
    // Moves there, presses and releases, a step after each, as a player's click lands.
    void click(double x, double y) {
        pointer(x, y);
        const uint32_t id = app->get_window()->id();
        app->handleEvent(sdlLeftButton(id, true, static_cast<int32_t>(x), static_cast<int32_t>(y)));
        step();
        app->handleEvent(sdlLeftButton(id, false, static_cast<int32_t>(x), static_cast<int32_t>(y)));
        step();
    }
    void clickOn(const VzSprite& widget) {
        click(widget.x + widget.get_width() / 2, widget.y + widget.get_height() / 2);
    }
    void key(SDL_Scancode sc, bool down, uint16_t mod = KMOD_NONE) {
        app->handleEvent(sdlKeyEvent(app->get_window()->id(), sc, mod, down));
    }
    // Down, a step, up, a step.
    void tap(SDL_Scancode sc, uint16_t mod = KMOD_NONE) {
        key(sc, true, mod);
        step();
        key(sc, false, mod);
        step();
    }
    // Types lower-case letters and capitals (with Shift held), a step after each key.
    void type(const std::string& text) {
        for (const char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            ASSERT_TRUE(upper || (c >= 'a' && c <= 'z')) << "no key types " << c;
            const auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (upper ? c - 'A' : c - 'a'));
            if (upper) key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
            tap(sc, upper ? KMOD_LSHIFT : KMOD_NONE);
            if (upper) key(SDL_SCANCODE_LSHIFT, false);
        }
    }

    // A widget of the screen's layout, or of one of the tab menu's pages, by id and kind.
    template <class T> T& widget(const std::string& id, const std::string& page = "") {
        Ref<VzSprite> found;
        if (page.empty()) {
            found = screen->ui()->getAsset(id, false);
        } else {
            auto* group = dynamic_cast<VzUI*>(widget<VzUITabMenu>("tabs").getTabGroup(page).get());
            if (group) found = group->getAsset(id, false);
        }
        auto* typed = dynamic_cast<T*>(found.get());
        if (!typed) throw std::runtime_error(id + " is missing or not of its kind");
        return *typed;
    }

    // The stage drawn through the GL renderer into a picture of the screen's size.
    Ref<platform::BitmapData> shoot() {
        (void)GLTestContext::shared();
        GLuint fbo = 0, color = 0, stencil = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, WIDTH, HEIGHT);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, WIDTH, HEIGHT);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        Ref<platform::BitmapData> pixels;
        {
            auto renderer = make<platform::GLRenderer>();
            renderer->render(*app->get_stage(), WIDTH, HEIGHT);
            pixels = renderer->readPixels(0, 0, WIDTH, HEIGHT);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &stencil);
        glDeleteRenderbuffers(1, &color);
        glDeleteFramebuffers(1, &fbo);
        return pixels;
    }

    TempDir dir;
    int32_t now = 1000;
    Ref<platform::Application> app;
    Ref<vudizi::VzGame> game;
    Ref<KitScreen> screen;
};

// How many pixels of a rectangle of the picture have exactly the colour.
int32_t countColour(const platform::BitmapData& pixels, const VzSprite& area, uint32_t argb) {
    int32_t count = 0;
    for (auto y = static_cast<int32_t>(area.y); y < static_cast<int32_t>(area.y + area.get_height()); ++y)
        for (auto x = static_cast<int32_t>(area.x); x < static_cast<int32_t>(area.x + area.get_width()); ++x)
            if (pixels.getPixel32(x, y) == argb) ++count;
    return count;
}

TEST_F(KitScreenTest, ASettingsPanelWorkedByPointerAndKeys) {
    auto& apply = widget<VzUIButton>("apply");
    auto& reset = widget<VzUIButton>("reset");
    auto& tabs = widget<VzUITabMenu>("tabs");
    auto& player = widget<VzUIInputText>("player");
    auto& mute = widget<VzUICheckBox>("mute", "audio");
    auto& volume = widget<VzUINumericStepper>("volume", "audio");
    auto& resolution = widget<VzUIDropDownMenu>("resolution", "video");
    const Ref<VzUITooltipManager> tips = screen->tooltips;
    ASSERT_TRUE(tips);
    ASSERT_TRUE(screen->cursor);
    screen->heard.clear();

    // The focus cursor walks the buttons the layout lists: Tab onwards, Enter clicks.
    EXPECT_EQ(screen->cursor->getCurrentWidget().get(), &apply);
    tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(screen->cursor->getCurrentWidget().get(), &reset);
    std::size_t mark = screen->heard.size();
    key(SDL_SCANCODE_RETURN, true);
    step(3);
    key(SDL_SCANCODE_RETURN, false);
    step();
    auto clicks = screen->named("click_button", mark);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].sender, &reset);
    EXPECT_EQ(clicks[0].param, "reset");
    tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(screen->cursor->getCurrentWidget().get(), &apply) << "past the last button back to the first";

    // A click of the pointer on a button.
    mark = screen->heard.size();
    clickOn(apply);
    clicks = screen->named("click_button", mark);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].sender, &apply);
    EXPECT_EQ(clicks[0].param, "apply");

    // The check box on the first page ticks and reports it.
    ASSERT_TRUE(mute.visible);
    EXPECT_FALSE(mute.checked);
    mark = screen->heard.size();
    clickOn(*mute.box);
    EXPECT_TRUE(mute.checked);
    auto checks = screen->named("click_check_box", mark);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].sender, &mute);
    EXPECT_EQ(checks[0].data, "true");

    // The stepper: up twice, down once.
    EXPECT_EQ(volume.value, 5);
    mark = screen->heard.size();
    clickOn(*volume.button_plus);
    clickOn(*volume.button_plus);
    clickOn(*volume.button_minus);
    EXPECT_EQ(volume.value, 6);
    std::vector<std::string> values;
    for (const Heard& h : screen->named("change_numeric_stepper", mark)) values.push_back(h.data);
    EXPECT_EQ(values, (std::vector<std::string>{"6", "7", "6"}));

    // The name field takes the focus from a click and the keys' letters. Its tooltip's hit button
    // lies over it and keeps quiet.
    mark = screen->heard.size();
    clickOn(player);
    ASSERT_TRUE(player.hasFocus);
    EXPECT_TRUE(screen->named("click_button", mark).empty()) << "a click on the field is no button's";
    mark = screen->heard.size();
    type("Mia");
    EXPECT_EQ(player.text, "Mia");
    const auto changes = screen->named("change_input_text", mark);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().data, "Mia");
    click(WIDTH - 20, HEIGHT - 20);
    EXPECT_FALSE(player.hasFocus) << "a click beside the field takes the focus away";

    // The second tab shows its page and hides the first.
    auto& videoTab = *tabs.getTab("video");
    mark = screen->heard.size();
    clickOn(videoTab);
    const auto tabClicks = screen->named("tab_menu_click", mark);
    ASSERT_EQ(tabClicks.size(), 1u);
    EXPECT_EQ(tabClicks[0].data, "video");
    EXPECT_TRUE(tabs.getTabGroup("video")->visible);
    EXPECT_FALSE(tabs.getTabGroup("audio")->visible);
    EXPECT_FALSE(mute.visible);
    EXPECT_TRUE(resolution.visible);

    // The drop-down opens on its button and closes on the entry picked.
    ASSERT_TRUE(resolution.header && resolution.header->button);
    ASSERT_EQ(resolution.list.size(), 3u);
    clickOn(*resolution.header->button);
    ASSERT_TRUE(resolution.list[2]->visible) << "the list shows";
    mark = screen->heard.size();
    clickOn(*resolution.list[2]);
    const auto picks = screen->named("click_dropdown", mark);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].data, "large");
    EXPECT_EQ(resolution.get_selectedId(), std::optional<std::string>("large"));
    EXPECT_EQ(resolution.header->text->text, "1920x1080");
    EXPECT_FALSE(resolution.list[2]->visible) << "the list closes";
    mark = screen->heard.size();
    clickOn(reset);
    ASSERT_EQ(screen->named("click_button", mark).size(), 1u) << "the closed list silences nothing";
    EXPECT_EQ(screen->named("click_button", mark)[0].sender, &reset);

    // Back on the first page, where the ticked box and the stepper's value stand as they were left.
    clickOn(*tabs.getTab("audio"));
    EXPECT_TRUE(tabs.getTabGroup("audio")->visible);
    EXPECT_FALSE(tabs.getTabGroup("video")->visible);
    EXPECT_TRUE(mute.checked);
    EXPECT_EQ(volume.value, 6);

    // The field rested on shows its tooltip once the manager's delay has passed, left of it.
    // A widget that is no button is stood for by a sprite of the manager's over it.
    std::vector<const vudizi::VzObject*> tipped;
    for (const auto& entry : tips->list)
        tipped.push_back(entry->obj ? entry->obj.get()
                                    : static_cast<const vudizi::VzObject*>(entry->btnSprite.get()));
    EXPECT_EQ(tipped, (std::vector<const vudizi::VzObject*>{mute.button.get(), &player, &apply}))
        << "the check box's tooltip sits on its button";
    pointer(player.x + 40, player.y + 8);
    ASSERT_TRUE(stepUntil([&] { return tips->isVisible(); })) << "the tooltip never showed";
    ASSERT_TRUE(tips->tooltip->_titleText);
    EXPECT_EQ(tips->tooltip->_titleText->text, "Shown beside your scores");
    EXPECT_TRUE(tips->tooltip->visible);
    EXPECT_LE(tips->tooltip->x + tips->tooltip->get_width(), player.x);

    // The panel as it stands, kept for a person to look at: the buttons' skin is on it.
    step();
    const Ref<platform::BitmapData> pixels = shoot();

    pointer(WIDTH - 20, HEIGHT - 20);
    EXPECT_TRUE(stepUntil([&] { return !tips->isVisible(); })) << "the tooltip goes with the pointer";

    ASSERT_TRUE(pixels);
    const fs::path out = fs::path(VZ_SCREENSHOTS_DIR) / "ui-kit-screen.png";
    fs::create_directories(out.parent_path());
    const std::vector<uint8_t> png = pixels->encodePNG();
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    constexpr uint32_t BUTTON_FACE = 0xFFC9CED6u;
    EXPECT_GT(countColour(*pixels, reset, BUTTON_FACE), 140 * 36 / 4) << "the Reset button's face is drawn";
    EXPECT_GT(countColour(*pixels, player, 0xFFFFFFFFu), 300 * 20 / 2) << "the field's white ground";
    EXPECT_EQ(pixels->getPixel32(4, 4), 0xFF1B1F26u) << "the backdrop";
}

} // namespace
} // namespace vztest
