#include "source/menus/OptionsMenu.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "platform/display/SharedObject.h"
#include "source/menus/KeyBindMenu.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/Options.h"
#include "tests/source/menus/FrontEndFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using game::OptionsMenu;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::VzG;

namespace {

constexpr int32_t BACKSPACE = 8, ENTER = 13, SHIFT = 16, ESCAPE = 27, LEFT = 37, UP = 38, RIGHT = 39,
                  DOWN = 40, R = 82;

constexpr const char* kOffsetPrefix = "Offset (Left, Right, Shift for slow): ";

class OptionsMenuTest : public gametest::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        start();
        for (int i = 0; i < 10 && !title(); ++i) step();
        ASSERT_TRUE(title());
        set("offset", int32_t(0));
        set("scrollSpeed", int32_t(1));
        set("downscroll", false);
    }
    void TearDown() override {
        FrontEndTest::TearDown();
        OptionsMenu::staticInit();
    }

    OptionsMenu* options() const { return dynamic_cast<OptionsMenu*>(state().get()); }
    OptionsMenu& open() {
        VzG::switchState(make<OptionsMenu>());
        for (int i = 0; i < 10 && !options(); ++i) step();
        EXPECT_TRUE(options());
        return *options();
    }
    static void set(std::string_view field, Dynamic value) { VzG::save->data.getRecord()->set(field, value); }
    static double offset() { return VzG::save->data["offset"].asFloat(); }
    static std::string footer() {
        return OptionsMenu::versionShit ? OptionsMenu::versionShit->text : "(none)";
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> texts;
        for (const auto& row : options()->grpControls->members) texts.push_back(row ? row->text : "(empty)");
        return texts;
    }
    // A letter key arrives with its character, as the window kit sends it; without one the
    // code would be read as a function key.
    void tapLetter(int32_t keyCode) {
        for (const auto type : {platform::KeyboardEvent::KEY_DOWN, platform::KeyboardEvent::KEY_UP}) {
            platform::KeyboardEvent e(type, true, false, keyCode + 32, keyCode);
            harness->stage->dispatchEvent(e);
            step();
        }
    }
    // Holds the keys for that many steps, then lets them go.
    void hold(std::initializer_list<int32_t> codes, int frames) {
        for (int32_t code : codes) key(code, true);
        step(frames);
        for (int32_t code : codes) key(code, false);
        step();
    }

    // The slot's file. A flush writes a new file and renames it over the old one, so each flush
    // leaves the name on another inode than the one before.
    std::filesystem::path saveFile() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dataHome.path()))
            if (entry.path().filename() == "thrummet.sol") return entry.path();
        return {};
    }
    ino_t inode() const {
        struct stat st {};
        return ::stat(saveFile().c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Steps one frame at a time and counts the frames that flushed.
    int flushesOver(int frames) {
        int flushes = 0;
        for (int i = 0; i < frames; ++i) {
            const ino_t before = inode();
            step();
            flushes += inode() != before;
        }
        return flushes;
    }
    // The field as the slot's file holds it.
    Dynamic saved(std::string_view field) const {
        std::ifstream in(saveFile());
        std::stringstream text;
        text << in.rdbuf();
        const auto data = platform::SharedObject::parseSaveText(text.str());
        return data ? (*data)[field] : Dynamic("(unreadable)");
    }
};

TEST_F(OptionsMenuTest, OpensOnTheCategoriesWithTheOffsetFooter) {
    set("offset", 1.23456);
    OptionsMenu& menu = open();
    EXPECT_EQ(OptionsMenu::instance, &menu);
    EXPECT_FALSE(menu.isCat);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Gameplay", "Appearance", "Misc"}));
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = menu.grpControls->members[i];
        EXPECT_TRUE(row->isMenuItem);
        EXPECT_EQ(row->targetY, static_cast<double>(i));
        EXPECT_EQ(row->alpha, 1) << "no selection is shown before the first move";
    }
    EXPECT_EQ(footer(), std::string(kOffsetPrefix) + "1.23 - Description - none");
    ASSERT_TRUE(menu.blackBorder);
    EXPECT_DOUBLE_EQ(menu.blackBorder->alpha, 0.5);
    EXPECT_GT(OptionsMenu::versionShit->y, VzG::height) << "below the screen at first";
    run(2.1);
    EXPECT_NEAR(OptionsMenu::versionShit->y, VzG::height - 18, 1e-6) << "slid up into view";
    EXPECT_NEAR(menu.blackBorder->y, VzG::height - 18, 1e-6);

    const auto names = [&menu] {
        std::vector<std::string> out;
        for (const auto& category : menu.options) {
            std::string line = category->getName() + ":";
            for (const auto& option : category->getOptions()) line += " " + option->getDisplay();
            out.push_back(line);
        }
        return out;
    };
    set("downscroll", false);
    EXPECT_EQ(names()[2], "Misc: FPS Counter " + std::string(VzG::save->data["fps"].asBool() ? "on" : "off") +
                              " Load replays " + "Flashing Lights " +
                              (VzG::save->data["flashing"].asBool() ? "on" : "off") + " Watermarks " +
                              (game::Main::watermarks ? "on" : "off") + " BotPlay " +
                              (VzG::save->data["botplay"].asBool() ? "on" : "off"));
    EXPECT_EQ(menu.options[0]->getOptions().size(), 9u);
    EXPECT_EQ(menu.options[1]->getOptions().size(), 6u);
    EXPECT_EQ(menu.options[0]->getOptions()[6]->getDescription(),
              "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)");
}

TEST_F(OptionsMenuTest, SelectionWrapsBothWays) {
    OptionsMenu& menu = open();
    tap(UP);
    EXPECT_EQ(menu.curSelected, 2);
    EXPECT_EQ(footer(), std::string(kOffsetPrefix) + "0 - Description - Please select a category");
    EXPECT_EQ(menu.grpControls->members[2]->alpha, 1);
    EXPECT_DOUBLE_EQ(menu.grpControls->members[0]->alpha, 0.6);
    EXPECT_EQ(menu.grpControls->members[0]->targetY, -2);
    tap(DOWN);
    EXPECT_EQ(menu.curSelected, 0);
}

// One run through both lists: the offset and the value keys with and without Shift, the footer
// forms, and the frames in which the slot is written.
TEST_F(OptionsMenuTest, ShiftRulesFootersAndFlushes) {
    OptionsMenu& menu = open();
    EXPECT_EQ(flushesOver(5), 0) << "the first frame wrote the slot; nothing changed since";

    // Category list: Left held without Shift steps the offset on every frame; the footer waits
    // for the next move.
    key(LEFT, true);
    EXPECT_EQ(flushesOver(10), 10) << "every frame changed the offset";
    key(LEFT, false);
    step();
    EXPECT_NEAR(offset(), -1.0, 1e-9);
    EXPECT_EQ(footer(), std::string(kOffsetPrefix) + "0 - Description - none");
    tap(DOWN);
    tap(UP);
    EXPECT_EQ(footer(), std::string(kOffsetPrefix) + "-1 - Description - Please select a category");

    // With Shift, once per press; Right wins over Left.
    key(SHIFT, true);
    hold({RIGHT}, 10);
    EXPECT_NEAR(offset(), -0.9, 1e-9);
    hold({RIGHT, LEFT}, 3);
    EXPECT_NEAR(offset(), -0.8, 1e-9);
    key(SHIFT, false);
    hold({RIGHT, LEFT}, 3);
    EXPECT_NEAR(offset(), -0.5, 1e-9) << "held without Shift: every frame, Right first";
    EXPECT_EQ(flushesOver(5), 0);

    // Into "Gameplay": the footer keeps the old description until the first move.
    tap(ENTER);
    ASSERT_TRUE(menu.isCat);
    EXPECT_EQ(menu.curSelected, 0);
    EXPECT_EQ(rows().size(), 9u);
    EXPECT_EQ(rows()[0], "Key Bindings");
    EXPECT_EQ(rows()[5], "Scroll Speed");
    EXPECT_EQ(footer(), std::string(kOffsetPrefix) + "-0.5 - Description - Please select a category");

    for (int i = 0; i < 5; ++i) tap(DOWN);
    ASSERT_EQ(menu.curSelected, 5);
    EXPECT_EQ(footer(),
              "Current Scroll Speed: 1 - Description - Change your scroll speed (1 = Chart dependent)");

    // A value option reverses the rule: held without Shift, one step.
    hold({RIGHT}, 10);
    EXPECT_NEAR(VzG::save->data["scrollSpeed"].asFloat(), 1.1, 1e-9);
    EXPECT_EQ(footer(),
              "Current Scroll Speed: 1.1 - Description - Change your scroll speed (1 = Chart dependent)")
        << "rebuilt on every frame inside a category";
    EXPECT_NEAR(offset(), -0.5, 1e-9) << "the offset stays";
    // Held with Shift: on every frame, up to 4.
    key(SHIFT, true);
    key(RIGHT, true);
    EXPECT_EQ(flushesOver(5), 5);
    EXPECT_NEAR(VzG::save->data["scrollSpeed"].asFloat(), 1.6, 1e-9);
    step(40);
    EXPECT_DOUBLE_EQ(VzG::save->data["scrollSpeed"].asFloat(), 4);
    EXPECT_EQ(flushesOver(3), 0) << "at the bound nothing changes, so nothing is written";
    key(RIGHT, false);
    key(SHIFT, false);
    step();
    // Left and Right both held on a value option: both run in one frame.
    hold({RIGHT, LEFT}, 1);
    EXPECT_NEAR(VzG::save->data["scrollSpeed"].asFloat(), 3.9, 1e-9);

    // An option without values moves the offset, and the footer shows it at once.
    tap(UP);
    ASSERT_EQ(menu.curSelected, 4);
    tap(DOWN);
    tap(DOWN);
    ASSERT_EQ(menu.curSelected, 6);
    hold({RIGHT}, 2);
    EXPECT_NEAR(offset(), -0.3, 1e-9);
    EXPECT_EQ(footer(),
              std::string(kOffsetPrefix) + "-0.3 - Description - " +
                  "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)");

    // Reset clears the offset in the option list as in the category list.
    tapLetter(R);
    EXPECT_EQ(VzG::save->data["offset"], Dynamic(int32_t(0)));
    EXPECT_EQ(footer(),
              std::string(kOffsetPrefix) + "0 - Description - " +
                  "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)");
    EXPECT_EQ(flushesOver(4), 0);
}

TEST_F(OptionsMenuTest, AcceptRebuildsTheRowInItsSlot) {
    OptionsMenu& menu = open();
    tap(ENTER);
    tap(DOWN);
    ASSERT_EQ(rows()[1], "Upscroll");
    const auto before = menu.grpControls->members[1];
    tap(ENTER);
    EXPECT_EQ(VzG::save->data["downscroll"], Dynamic(true));
    EXPECT_EQ(rows().size(), 9u);
    EXPECT_EQ(rows()[1], "Downscroll") << "the new row fills the emptied slot";
    EXPECT_NE(menu.grpControls->members[1], before);
    EXPECT_EQ(saved("downscroll"), Dynamic(true));
    tap(ENTER);
    EXPECT_EQ(rows()[1], "Upscroll");

    // Enter on a value option that answers false leaves the row object alone.
    for (int i = 0; i < 4; ++i) tap(DOWN);
    ASSERT_EQ(menu.curSelected, 5);
    const auto speedRow = menu.grpControls->members[5];
    tap(ENTER);
    EXPECT_EQ(menu.grpControls->members[5], speedRow);
    EXPECT_DOUBLE_EQ(VzG::save->data["scrollSpeed"].asFloat(), 1);
}

TEST_F(OptionsMenuTest, KeyBindingsOpenOverTheMenu) {
    OptionsMenu& menu = open();
    tap(ENTER);
    tap(ENTER);
    EXPECT_TRUE(dynamic_cast<game::KeyBindMenu*>(menu.subState.get()));
    EXPECT_EQ(options(), &menu) << "the menu stays below";
}

TEST_F(OptionsMenuTest, BackLeavesTheCategoryThenTheMenu) {
    OptionsMenu& menu = open();
    tap(DOWN);
    tap(ENTER);
    ASSERT_TRUE(menu.isCat);
    EXPECT_EQ(rows()[0],
              "Distractions " + std::string(VzG::save->data["distractions"].asBool() ? "on" : "off"));
    tap(DOWN);
    tap(ESCAPE);
    EXPECT_FALSE(menu.isCat);
    EXPECT_EQ(menu.curSelected, 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Gameplay", "Appearance", "Misc"}));
    set("offset", 2.5);
    tapLetter(R);
    EXPECT_EQ(VzG::save->data["offset"], Dynamic(int32_t(0)));
    tap(BACKSPACE);
    for (int i = 0; i < 10 && options(); ++i) step();
    EXPECT_TRUE(dynamic_cast<game::MainMenuState*>(state().get()));
    EXPECT_EQ(OptionsMenu::instance, nullptr);
}

TEST_F(OptionsMenuTest, IgnoresInputWhileTheSubstateHasItAndWritesOnLeaving) {
    OptionsMenu& menu = open();
    menu.acceptInput = false;
    tap(DOWN);
    hold({LEFT}, 3);
    tap(ENTER);
    EXPECT_EQ(menu.curSelected, 0);
    EXPECT_FALSE(menu.isCat);
    EXPECT_DOUBLE_EQ(offset(), 0);
    // A change made elsewhere (the key-binding substate writes the binds) is still written.
    set("leftBind", "J");
    EXPECT_EQ(flushesOver(3), 1);

    // A change after the last frame reaches the file when the menu is left.
    set("probe", int32_t(7));
    VzG::switchState(make<game::MainMenuState>());
    step();
    ASSERT_FALSE(options());
    EXPECT_EQ(saved("probe"), Dynamic(int32_t(7)));
}

} // namespace
