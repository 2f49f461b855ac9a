/*
 * Drives single-field text inputs with clicks, keys and setters, and checks the text, caret,
 * drawing, callback reports and screen events that follow. addField puts a field on the fixture's
 * screen and has its callback append to the shared actions list, while the screen collects
 * broadcast events in its own list. Keys come either from the fixture's type and press or from
 * keyDown and typeChar, which dispatch an event straight at the stage. A field takes keys only
 * while it has the focus, so a test gives it the focus, by a click or by set_hasFocus(true),
 * before it expects a key to count.
 */
#include "engine/addons/ui/VzInputText.h"

#include "engine/addons/ui/VzUIInputText.h"
#include "engine/core/VzG.h"
#include "kit/Error.h"
#include "kit/RegexPattern.h"
#include "platform/display/BitmapData.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "tests/engine/addons/ui/InputFixture.h"
#include "tests/support/SmallBitmaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::addons::ui::VzInputText;
using vudizi::addons::ui::VzUIInputText;

// Fields of one test share a position and the actions list. A test that makes several therefore
// has to take the focus from one, or remove it, before it drives the next.
class InputTextTest : public InputFixture {
protected:
    // A field in the middle of the screen that writes down what its callback hears.
    template <class T = VzUIInputText> Ref<T> addField(const std::string& text = "", double width = 150) {
        auto field = make<T>(FIELD_X, FIELD_Y, width, text, 8);
        // The callback gets the text first and the action second. They are stored the other way
        // round, so typing a into an empty field is recorded as "input a".
        field->callback = [this](const std::string& t, const std::string& action) {
            actions.push_back(action + " " + t);
        };
        screen->add(field);
        return field;
    }
    // A key going down at the stage, as the display kit hands it on.
    static void keyDown(int32_t keyCode, int32_t charCode = 0) {
        // The event takes the character code before the key code, the reverse of this helper's own
        // parameters. Swapping them would still compile.
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, true, false, charCode, keyCode);
        VzG::get_stage()->dispatchEvent(e);
    }
    // The key code of the key that types c on a US layout, with the character.
    static void typeChar(char c) {
        int32_t code = c;
        // Capitals and digits are their own key codes; small letters share the code of the
        // capital. 'q' is 113 and goes out as key 81 with character 113.
        if (c >= 'a' && c <= 'z') code = c - 32;
        // As a character '.' is 46, which is the code the tests below send for Delete, so without
        // this line a typed dot would delete.
        if (c == '.') code = 190;
        if (c == '-') code = 189;
        keyDown(code, c);
    }

    static constexpr int32_t FIELD_X = 40;
    static constexpr int32_t FIELD_Y = 50;
    std::vector<std::string> actions;
};

// Enter changes no text, yet it is reported to both the callback and the screen. The caret move by
// the left arrow is reported to neither.
TEST_F(InputTextTest, ClickTypeMoveAndEditThroughTheWindow) {
    auto field = addField();
    click(FIELD_X + 20, FIELD_Y + 4);
    ASSERT_TRUE(field->hasFocus);
    type("aB1");
    EXPECT_EQ(field->text, "aB1");
    EXPECT_EQ(field->caretIndex, 3);
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(field->caretIndex, 2);
    // The caret stands at 2 in "aB1", so backspace takes the B before it and moves to 1; Delete
    // then takes the 1 after it and stays.
    press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(field->text, "a1");
    EXPECT_EQ(field->caretIndex, 1);
    press(SDL_SCANCODE_DELETE);
    EXPECT_EQ(field->text, "a");
    EXPECT_EQ(field->caretIndex, 1);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(field->text, "a") << "Enter inserts nothing";
    EXPECT_EQ(actions, (std::vector<std::string>{"input a", "input aB", "input aB1", "backspace a1",
                                                 "delete a", "enter a"}));
    // Every edit sends two events, the specific one first and change_input_text after it, while
    // the callback hears it once. Five edits and one Enter thus give eleven events against six
    // actions.
    EXPECT_EQ(screen->events, (std::vector<std::string>{
                                  "input_input_text a", "change_input_text a", "input_input_text aB",
                                  "change_input_text aB", "input_input_text aB1", "change_input_text aB1",
                                  "delete_input_text a1", "change_input_text a1", "delete_input_text a",
                                  "change_input_text a", "enter_input_text a"}));
}

TEST_F(InputTextTest, AnUnfocusedFieldHearsNothing) {
    auto field = addField("keep");
    type("ab");
    press(SDL_SCANCODE_BACKSPACE);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(field->text, "keep");
    click(FIELD_X + 4, FIELD_Y + 4);
    ASSERT_TRUE(field->hasFocus);
    // 150 pixels below the top of the field is well outside it, so this click lands elsewhere.
    click(FIELD_X + 4, FIELD_Y + 150);
    EXPECT_FALSE(field->hasFocus) << "a click elsewhere takes the focus";
    type("x");
    EXPECT_EQ(field->text, "keep");
    // Gaining and losing the focus must not be reported either, since the field was clicked into
    // and out of by now.
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(InputTextTest, TheFirstClickLeavesTheCaretAtTheEndLaterClicksPlaceIt) {
    auto field = addField("abcdef");
    int gained = 0, lost = 0;
    field->focusGained = [&] { ++gained; };
    field->focusLost = [&] { ++lost; };
    const auto left = field->getCharBoundaries(1);
    ASSERT_TRUE(left);
    // Character boundaries are relative to the field, so its position is added. The point lies
    // just left of the middle of b, the character with index 1, which puts the caret in front of
    // b.
    const int32_t px = FIELD_X + static_cast<int32_t>(left->x + left->width / 2) - 2;
    click(px, FIELD_Y + 4);
    // The same pixel gives two results: the click that brings the focus leaves the caret after the
    // last of the six characters, and only the next one places it.
    EXPECT_EQ(field->caretIndex, 6);
    click(px, FIELD_Y + 4);
    EXPECT_EQ(field->caretIndex, 1);
    EXPECT_EQ(gained, 1) << "only the click that gave the focus";
    click(FIELD_X, FIELD_Y + 150);
    EXPECT_EQ(lost, 1);
}

// Focus alone decides whether keys are heard: hiding the field neither drops the focus nor blocks
// the key.
TEST_F(InputTextTest, AFocusedHiddenFieldStillHearsKeys) {
    auto field = addField();
    field->set_hasFocus(true);
    field->set_visible(false);
    typeChar('q');
    EXPECT_EQ(field->text, "q");
}

// One row of the filter table: the characters are typed one by one, and kept is the whole text
// expected at the end.
struct FilterCase {
    int32_t mode;
    int32_t forceCase;
    std::string typed;
    std::string kept;
};

TEST_F(InputTextTest, TypedCharactersGoThroughCaseThenFilter) {
    const FilterCase cases[] = {
        {VzInputText::NO_FILTER, VzInputText::ALL_CASES, "aZ3-. ", "aZ3-. "},
        {VzInputText::ONLY_ALPHA, VzInputText::ALL_CASES, "a1B2", "aB"},
        {VzInputText::ONLY_NUMERIC, VzInputText::ALL_CASES, "a1B2.", "12"},
        {VzInputText::ONLY_ALPHANUMERIC, VzInputText::ALL_CASES, "a-1 B.", "a1B"},
        {VzInputText::ONLY_ALPHA, VzInputText::UPPER_CASE, "ab1", "AB"},
        {VzInputText::ONLY_ALPHANUMERIC, VzInputText::LOWER_CASE, "AB-9", "ab9"},
        {VzInputText::NO_FILTER, VzInputText::UPPER_CASE, "x.y", "X.Y"},
    };
    for (const FilterCase& c : cases) {
        auto field = addField();
        field->set_filterMode(c.mode);
        field->set_forceCase(c.forceCase);
        field->set_hasFocus(true);
        actions.clear();
        for (char ch : c.typed) typeChar(ch);
        EXPECT_EQ(field->text, c.kept) << c.typed << " in mode " << c.mode << ", case " << c.forceCase;
        // Each character that survives reports one action. "a1B2" in the letters-only mode is four
        // keys but two actions.
        EXPECT_EQ(actions.size(), c.kept.size()) << "a dropped character reports nothing";
        // Without this the field could go on hearing the keys of the next case and add its reports
        // to the shared list.
        field->set_hasFocus(false);
    }
}

// Each setter applies itself at once to the text already there, not just to later typing.
TEST_F(InputTextTest, ChangingTheFilterOrCaseFiltersTheText) {
    auto field = addField("ab12cd");
    field->set_filterMode(VzInputText::ONLY_ALPHA);
    EXPECT_EQ(field->text, "abcd");
    field->set_forceCase(VzInputText::UPPER_CASE);
    EXPECT_EQ(field->text, "ABCD");
    // The pattern names what is removed, not what is kept: "[BD]" turns "ABCD" into "AC". Setting
    // it also switches the mode to the custom one.
    field->set_customFilterPattern(std::make_shared<vudizi::RegexPattern>("[BD]", false));
    EXPECT_EQ(field->filterMode, VzInputText::CUSTOM_FILTER);
    EXPECT_EQ(field->text, "AC");
    field->set_hasFocus(true);
    typeChar('b');
    typeChar('e');
    EXPECT_EQ(field->text, "ACE") << "b becomes B, which the pattern removes";
}

TEST_F(InputTextTest, TheCustomModeWithoutAPatternRemovesNothing) {
    auto field = addField("a1-");
    field->set_filterMode(VzInputText::CUSTOM_FILTER);
    EXPECT_EQ(field->text, "a1-");
    field->set_hasFocus(true);
    typeChar('.');
    EXPECT_EQ(field->text, "a1-.");
}

TEST_F(InputTextTest, AnUnknownFilterModeIsAnError) {
    auto field = addField();
    // Written to the member directly, because the setter also filters the current text and could
    // raise the error before the try block is entered.
    field->filterMode = 7;
    try {
        (void)field->filter("a");
        // FAIL records the failure and returns from the test; with the default settings it throws
        // nothing, so the handler below does not see it.
        FAIL() << "no error";
    } catch (const vudizi::Error& e) {
        EXPECT_STREQ(e.what(), "VzInputText: Unknown filterMode (7)");
    }
}

TEST_F(InputTextTest, AFilterThatHitsItsMatchLimitLetsNothingUncheckedThrough) {
    // Forty letters can be split into pieces of one and two in 165,580,141 ways, and the final b
    // makes each of them fail, so a backtracking matcher has to try them all.
    auto field = addField(std::string(40, 'a') + "b");
    // Nested repetition without a way to fail fast: the engine gives up at its match limit.
    field->set_customFilterPattern(std::make_shared<vudizi::RegexPattern>("^(a|aa)+$", false));
    EXPECT_EQ(field->text, "") << "the text the filter could not check is not kept";
    field->set_hasFocus(true);
    // The pattern does not match "z", so nothing is removed. The earlier failure must not leave
    // the field refusing later input.
    typeChar('z');
    EXPECT_EQ(field->text, "z") << "short texts still pass through the pattern";
}

// The limit is inclusive: the fifth character still goes in. The sixth and seventh are dropped
// without a report, hence five actions for seven keys.
TEST_F(InputTextTest, ALimitOfNTakesNCharacters) {
    auto field = addField();
    field->set_maxLength(5);
    field->set_hasFocus(true);
    for (char c : std::string("abcdefg")) typeChar(c);
    EXPECT_EQ(field->text, "abcde");
    EXPECT_EQ(actions.size(), 5u);
}

TEST_F(InputTextTest, SettingTheLimitCutsLongerTextsAndZeroKeepsIt) {
    auto field = addField("abcdef");
    field->set_maxLength(3);
    EXPECT_EQ(field->text, "abc");
    // Lifting the limit does not bring back what the earlier one cut off; it only lets the text
    // grow again, here to eight characters.
    field->set_maxLength(0);
    EXPECT_EQ(field->text, "abc") << "0 means no limit";
    field->set_hasFocus(true);
    for (char c : std::string("defgh")) typeChar(c);
    EXPECT_EQ(field->text, "abcdefgh");
}

TEST_F(InputTextTest, WithoutACaretPositionDeleteDoesNothingAndTypingAppends) {
    auto field = addField("abc");
    field->set_hasFocus(true);
    // 10 lies beyond the three characters, so the index becomes -1, meaning no position, instead
    // of being clamped to 3.
    field->set_caretIndex(10);
    ASSERT_EQ(field->caretIndex, -1);
    keyDown(46);
    EXPECT_EQ(field->text, "abc");
    EXPECT_TRUE(actions.empty());
    typeChar('d');
    EXPECT_EQ(field->text, "abcd");
    // Typing also restores a valid caret, behind the appended character.
    EXPECT_EQ(field->caretIndex, 4);
}

TEST_F(InputTextTest, BackspaceAndDeleteAroundTheCaret) {
    auto field = addField("abcdef");
    field->set_hasFocus(true);
    field->set_caretIndex(3);
    keyDown(8);
    EXPECT_EQ(field->text, "abdef");
    EXPECT_EQ(field->caretIndex, 2);
    // Setting the text from code reports no action, which is why the list below holds just the two
    // key edits.
    field->set_text("abcdef");
    field->set_caretIndex(3);
    keyDown(46);
    EXPECT_EQ(field->text, "abcef");
    // Delete takes the d after the caret, so the index stays; backspace took the c before it and
    // moved the index down by one.
    EXPECT_EQ(field->caretIndex, 3);
    EXPECT_EQ(actions, (std::vector<std::string>{"backspace abdef", "delete abcef"}));
    // At the ends nothing changes and nothing is reported.
    actions.clear();
    // Backspace and the left arrow at index 0, then Delete and the right arrow at index 5, the end
    // of "abcef". The index must neither leave the range 0 to 5 nor wrap.
    field->set_caretIndex(0);
    keyDown(8);
    keyDown(37);
    EXPECT_EQ(field->caretIndex, 0);
    field->set_caretIndex(5);
    keyDown(46);
    keyDown(39);
    EXPECT_EQ(field->caretIndex, 5);
    EXPECT_EQ(field->text, "abcef");
    EXPECT_TRUE(actions.empty());
    keyDown(36);
    EXPECT_EQ(field->caretIndex, 0);
    keyDown(35);
    EXPECT_EQ(field->caretIndex, 5);
}

TEST_F(InputTextTest, KeyEditsLeaveWhatSettingTheEditedTextLeaves) {
    // Typing and deleting in the middle, at the ends, in a text with non-ASCII characters and in
    // password display; each time the field must look and measure as one given that text anew.
    for (const std::string& start :
         {std::string("the quick brown fox"), std::string("h\u00e9llo w\u00f6rld")}) {
        for (bool password : {false, true}) {
            auto field = addField(start, 60);
            field->set_passwordMode(password);
            field->set_hasFocus(true);
            // Builds a second field with the same text, mode, focus, scroll and caret, and
            // compares the two. A failed ASSERT leaves only this lambda, not the test.
            const auto compare = [&](const std::string& what) {
                auto fresh = addField(field->text, 60);
                fresh->set_passwordMode(password);
                fresh->set_hasFocus(true);
                // Where a field scrolls depends on where it was: the fresh one is put there.
                fresh->textField->set_scrollH(field->textField->get_scrollH());
                // Set after the scroll position, because where the caret is drawn depends on how
                // far the text is scrolled.
                fresh->set_caretIndex(field->caretIndex);
                const std::string where = what + " in \"" + field->text + "\"";
                // This compares what the inner text fields hold, and the loop below compares where
                // each character lies; equal strings alone would not reveal stale measurements.
                ASSERT_EQ(fresh->textField->get_text(), field->textField->get_text()) << where;
                ASSERT_EQ(field->textLength(), fresh->textLength()) << where;
                for (int32_t i = 0; i < field->textLength(); ++i) {
                    const auto mine = field->getCharBoundaries(i);
                    const auto theirs = fresh->getCharBoundaries(i);
                    ASSERT_TRUE(mine && theirs) << where << " at " << i;
                    EXPECT_EQ(*mine, *theirs) << where << " at " << i;
                }
                EXPECT_DOUBLE_EQ(field->caret->x, fresh->caret->x) << where;
                const auto& look = *field->textField->bitmap();
                const auto& freshLook = *fresh->textField->bitmap();
                // Passing both ends makes the comparison fail on pixel data of different lengths
                // as well as on different pixels.
                EXPECT_TRUE(std::equal(look.data().begin(), look.data().end(), freshLook.data().begin(),
                                       freshLook.data().end()))
                    << where;
                fresh->destroy();
            };
            // For the first text the steps go "the zquick", then "thequick" after two backspaces,
            // then "theuick" after Delete. An a is put in front, two w are added at the end, and
            // one w is taken off again.
            field->set_caretIndex(4);
            typeChar('z');
            compare("typed in the middle");
            keyDown(8);
            keyDown(8);
            compare("backspace in the middle");
            keyDown(46);
            compare("delete in the middle");
            keyDown(36);
            typeChar('a');
            compare("typed at the start");
            keyDown(35);
            typeChar('w');
            typeChar('w');
            compare("typed at the end");
            keyDown(8);
            compare("backspace at the end");
            field->destroy();
        }
    }
}

TEST_F(InputTextTest, IgnoredKeysAndKeysThatTypeNothing) {
    auto field = addField();
    field->set_hasFocus(true);
    keyDown(16);
    keyDown(17);
    // Three keys that do carry a character code and must still type nothing.
    keyDown(27, 27);
    keyDown(220, '\\');
    keyDown(9, 9);
    // The same key with no character, then with one beyond ASCII: neither is inserted.
    keyDown(65, 0);
    keyDown(65, 0xE9);
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(actions.empty());
}

TEST_F(InputTextTest, CaretMovesAlongTheCharacters) {
    auto field = addField("abc");
    field->set_hasFocus(true);
    const double atEnd = field->caret->x;
    field->set_caretIndex(1);
    const auto b = field->getCharBoundaries(1);
    ASSERT_TRUE(b);
    // The caret is placed in screen coordinates and the boundaries in those of the field, so they
    // differ by the position of the field.
    EXPECT_DOUBLE_EQ(field->caret->x, FIELD_X + b->x);
    EXPECT_LT(field->caret->x, atEnd);
    const double before = field->caret->x;
    field->set_caretIndex(99);
    EXPECT_EQ(field->caretIndex, -1);
    EXPECT_DOUBLE_EQ(field->caret->x, before) << "the caret stays where it was";
    field->set_text("");
    field->set_caretIndex(0);
    // With no character to measure, the caret falls back to two pixels from the left edge.
    EXPECT_DOUBLE_EQ(field->caret->x, FIELD_X + 2);
}

TEST_F(InputTextTest, ALongTextScrollsToKeepTheCaretInView) {
    auto field = addField("", 60);
    field->set_hasFocus(true);
    for (int i = 0; i < 30; ++i) typeChar('w');
    // Kept to check that End returns to the very scroll position that typing reached.
    const int scrolled = field->textField->get_scrollH();
    EXPECT_GT(scrolled, 0);
    EXPECT_LE(field->caret->x, FIELD_X + 60);
    EXPECT_GE(field->caret->x, FIELD_X);
    keyDown(36);
    EXPECT_EQ(field->textField->get_scrollH(), 0);
    EXPECT_DOUBLE_EQ(field->caret->x, FIELD_X + 2);
    keyDown(35);
    EXPECT_EQ(field->textField->get_scrollH(), scrolled);
}

TEST_F(InputTextTest, PasswordModeShowsAsterisksAndKeepsTheText) {
    auto field = addField("secret");
    field->set_passwordMode(true);
    EXPECT_TRUE(field->get_passwordMode());
    EXPECT_TRUE(field->textField->get_displayAsPassword());
    EXPECT_EQ(field->text, "secret");
    auto stars = addField("******");
    const auto shown = field->getCharBoundaries(5);
    const auto expected = stars->getCharBoundaries(5);
    // Both texts have six characters, so index 5 is the last one in each. Equal right edges show
    // that the field is measured by the asterisks drawn, not by the letters of "secret".
    ASSERT_TRUE(shown && expected);
    EXPECT_DOUBLE_EQ(shown->right(), expected->right()) << "the caret follows the asterisks";
}

TEST_F(InputTextTest, WithoutABackgroundColourThereAreNoRectangles) {
    // Both colours are 0 here, and the field is built as the plain class instead of through the
    // default of addField.
    auto plain =
        make<VzInputText>(0, 0, 100, std::string("x"), 8, vudizi::util::VzColor(0), vudizi::util::VzColor(0));
    EXPECT_FALSE(plain->background);
    EXPECT_FALSE(plain->backgroundSprite);
    EXPECT_FALSE(plain->fieldBorderSprite);
    plain->background = true;
    // Neither the flag nor a visible colour creates the rectangles afterwards for a field that was
    // built without them.
    plain->set_backgroundColor(static_cast<int32_t>(0xFFFF0000u));
    EXPECT_FALSE(plain->backgroundSprite);
    plain->destroy();
    auto boxed = addField<VzInputText>("x");
    ASSERT_TRUE(boxed->backgroundSprite && boxed->fieldBorderSprite);
    // The frame sticks out by its thickness of one pixel, so it starts at 39 for a field at 40.
    // Moving the field to 10 must carry it along to 9.
    EXPECT_DOUBLE_EQ(boxed->fieldBorderSprite->x, FIELD_X - 1);
    boxed->set_x(10);
    EXPECT_DOUBLE_EQ(boxed->fieldBorderSprite->x, 9);
    EXPECT_DOUBLE_EQ(boxed->backgroundSprite->x, 10);
    boxed->set_fieldBorderThickness(0);
    // A thickness of 0 hides the frame sprite and keeps the object, so code holding it still has
    // something to read.
    EXPECT_FALSE(boxed->fieldBorderSprite->visible);
}

// More than one line turns word wrap on and exactly one turns it off; 0 must change neither the
// count nor the wrap.
TEST_F(InputTextTest, LinesOfZeroAreIgnored) {
    auto field = addField();
    field->set_lines(3);
    EXPECT_TRUE(field->textField->get_wordWrap());
    field->set_lines(0);
    EXPECT_EQ(field->lines, 3);
    field->set_lines(1);
    EXPECT_FALSE(field->textField->get_wordWrap());
}

TEST_F(InputTextTest, ParamsGainTheValueRecord) {
    auto field = addField("hi");
    // Even without any parameters passed in, the result is a list, holding one record with the
    // current text.
    const auto& params = field->set_params(nullptr);
    ASSERT_TRUE(params);
    ASSERT_EQ(params->size(), 1u);
    EXPECT_EQ((*params)[0].toString(), "{name: value, value: hi}");
}

TEST_F(InputTextTest, DestroyStopsListening) {
    auto field = addField();
    field->set_hasFocus(true);
    screen->remove(field);
    // The field still has the focus when it is destroyed, so a listener left on the stage would
    // take the key below. The reference keeps the object readable for the last check.
    field->destroy();
    typeChar('a');
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(field->text, "");
}

TEST_F(InputTextTest, EnterSendsOnlyItsOwnEvent) {
    auto field = addField("x");
    field->set_hasFocus(true);
    keyDown(13, 13);
    // Unlike an edit, Enter is not followed by change_input_text, because the text stays the same.
    EXPECT_EQ(screen->events, (std::vector<std::string>{"enter_input_text x"}));
}

TEST_F(InputTextTest, WithoutBroadcastTheCallbackStillRuns) {
    auto field = addField("x");
    // The flag governs only the events sent to the screen; the callback does not depend on it.
    field->broadcastToVzUI = false;
    field->set_hasFocus(true);
    typeChar('y');
    EXPECT_EQ(actions, (std::vector<std::string>{"input xy"}));
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(InputTextTest, BackspaceAtTheStartSendsNothing) {
    auto field = addField("x");
    field->set_hasFocus(true);
    field->set_caretIndex(0);
    keyDown(8);
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(InputTextTest, ResizeSizesTheBoxAndKeepsTheTextField) {
    auto field = addField("x", 100);
    const double fieldWidth = field->textField->get_width();
    field->resize(140, 30);
    // Only the background rectangle follows the new size; the width of the inner text field stays
    // what it was at construction.
    EXPECT_EQ(field->textField->get_width(), fieldWidth);
    ASSERT_TRUE(field->backgroundSprite && field->backgroundSprite->graphic);
    EXPECT_EQ(field->backgroundSprite->graphic->width, 140);
    EXPECT_EQ(field->backgroundSprite->graphic->height, 30);
}

// A field given a text that lays out larger than a bitmap may be (line breaks of either kind, a
// long text wrapped while the field is built) is made and drawn cut to the limit, frame and fill
// included, and takes typing as any other.
TEST_F(InputTextTest, ATextBeyondTheBitmapLimitMakesAFieldCutToIt) {
    // Declared before any field is made, so that the limit of 120 pixels is in force while they
    // are built.
    const SmallBitmaps small(120);
    std::string lines, returns, words;
    // Sixty lines pass 120 pixels as soon as a line is taller than two, and 840 characters of
    // words have to wrap many times at a width of 100.
    for (int i = 0; i < 60; ++i) {
        lines += "line\n";
        returns += "line\r";
        words += "wrapped words ";
    }
    for (const std::string& text : {lines, returns, words, std::string(400, 'W')}) {
        SCOPED_TRACE(text.substr(0, 12));
        // Declared outside the macro, whose statement has a scope of its own; a variable declared
        // in there would be gone afterwards.
        Ref<VzUIInputText> field;
        ASSERT_NO_THROW(field = addField(text, 100));
        step();
        for (const vudizi::VzSprite* sprite :
             {static_cast<vudizi::VzSprite*>(field.get()), field->fieldBorderSprite.get(),
              field->backgroundSprite.get()}) {
            ASSERT_TRUE(sprite && sprite->graphic);
            EXPECT_LE(sprite->graphic->width, 120);
            EXPECT_LE(sprite->graphic->height, 120);
        }
        click(FIELD_X + 20, FIELD_Y + 4);
        ASSERT_TRUE(field->hasFocus);
        typeChar('a');
        EXPECT_NE(field->text.find('a'), std::string::npos);
        // The next field is made at the same place, so this one must be gone before the next
        // click.
        screen->remove(field, true);
        field->destroy();
    }
}

} // namespace
} // namespace vztest
