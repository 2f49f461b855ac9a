/*
 * Feeds SDL key events to platform::Application and checks the KeyboardEvents that come out on the
 * stage. The fixture's press puts an event in SDL's queue and calls processEvents, and stage
 * listeners copy what arrives into received, which the tests then inspect. Key codes are compared
 * with a table of the engine's keys, both directly and after the engine's own correction step. The
 * KeyMapping tests skip the window and queue and convert hand-built SDL events, which lets them
 * pair a key position with a character from another layout.
 */
#include "platform/app/Application.h"
#include "platform/app/KeyMapping.h"
#include "platform/display/KeyCorrection.h"
#include "platform/display/KeyboardEvent.h"
#include "tests/support/SdlKeyEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Application;
using platform::ApplicationConfig;
using platform::Event;
using platform::EventListener;
using platform::KeyboardEvent;
using vudizi::make;

namespace {

// One row of the expected table: code is the keyCode that pressing scancode must yield. name is
// null for the function keys and numpad 1 to 9, so failure messages take their key name from SDL
// instead.
struct Key {
    const char* name;
    int32_t code;
    SDL_Scancode scancode;
};

// The engine's 93 keys with their codes, and the key of a US keyboard that should produce each.
std::vector<Key> engineKeys() {
    std::vector<Key> keys;
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Letter codes equal the ASCII capitals and SDL numbers its letter scancodes consecutively, so
    // i = 2 gives "C", 67 and SDL_SCANCODE_C.
    for (int i = 0; i < 26; ++i)
        keys.push_back({letters[i], 65 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)});
    static const char* const digits[] = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                                         "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    // Zero is added apart because SDL places its scancode after 9, not before 1. In the loop
    // below, i = 5 gives code 53 and SDL_SCANCODE_1 + 4, which is the 5 key.
    keys.push_back({digits[0], 48, SDL_SCANCODE_0});
    for (int i = 1; i < 10; ++i)
        keys.push_back({digits[i], 48 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i - 1)});
    const Key others[] = {
        {"PAGEUP", 33, SDL_SCANCODE_PAGEUP},
        {"PAGEDOWN", 34, SDL_SCANCODE_PAGEDOWN},
        {"HOME", 36, SDL_SCANCODE_HOME},
        {"END", 35, SDL_SCANCODE_END},
        {"INSERT", 45, SDL_SCANCODE_INSERT},
        {"ESCAPE", 27, SDL_SCANCODE_ESCAPE},
        {"MINUS", 189, SDL_SCANCODE_MINUS},
        {"PLUS", 187, SDL_SCANCODE_EQUALS},
        {"DELETE", 46, SDL_SCANCODE_DELETE},
        {"BACKSPACE", 8, SDL_SCANCODE_BACKSPACE},
        {"LBRACKET", 219, SDL_SCANCODE_LEFTBRACKET},
        {"RBRACKET", 221, SDL_SCANCODE_RIGHTBRACKET},
        {"BACKSLASH", 220, SDL_SCANCODE_BACKSLASH},
        {"CAPSLOCK", 20, SDL_SCANCODE_CAPSLOCK},
        {"SEMICOLON", 186, SDL_SCANCODE_SEMICOLON},
        {"QUOTE", 222, SDL_SCANCODE_APOSTROPHE},
        {"ENTER", 13, SDL_SCANCODE_RETURN},
        {"SHIFT", 16, SDL_SCANCODE_LSHIFT},
        {"COMMA", 188, SDL_SCANCODE_COMMA},
        {"PERIOD", 190, SDL_SCANCODE_PERIOD},
        {"SLASH", 191, SDL_SCANCODE_SLASH},
        {"GRAVEACCENT", 192, SDL_SCANCODE_GRAVE},
        {"CONTROL", 17, SDL_SCANCODE_LCTRL},
        {"ALT", 18, SDL_SCANCODE_LALT},
        {"SPACE", 32, SDL_SCANCODE_SPACE},
        {"UP", 38, SDL_SCANCODE_UP},
        {"DOWN", 40, SDL_SCANCODE_DOWN},
        {"LEFT", 37, SDL_SCANCODE_LEFT},
        {"RIGHT", 39, SDL_SCANCODE_RIGHT},
        {"TAB", 9, SDL_SCANCODE_TAB},
        {"PRINTSCREEN", 301, SDL_SCANCODE_PRINTSCREEN},
    };
    keys.insert(keys.end(), std::begin(others), std::end(others));
    // F1 to F12 take 112 to 123; F5, for example, is i = 4 and code 116.
    for (int i = 0; i < 12; ++i)
        keys.push_back({nullptr, 112 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)});
    keys.push_back({"NUMPADZERO", 96, SDL_SCANCODE_KP_0});
    // The keypad has the same order in SDL as the digit row, with 0 after 9, so i = 7 gives code
    // 103 and SDL_SCANCODE_KP_7.
    for (int i = 1; i < 10; ++i)
        keys.push_back({nullptr, 96 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i - 1)});
    keys.push_back({"NUMPADMINUS", 109, SDL_SCANCODE_KP_MINUS});
    keys.push_back({"NUMPADPLUS", 107, SDL_SCANCODE_KP_PLUS});
    keys.push_back({"NUMPADPERIOD", 110, SDL_SCANCODE_KP_PERIOD});
    keys.push_back({"NUMPADMULTIPLY", 106, SDL_SCANCODE_KP_MULTIPLY});
    return keys;
}

// The engine keyboard's correction of (character code, key code) pairs, applied to every event.
int32_t resolveAsTheEngineDoes(int32_t charCode, int32_t keyCode) {
    // The first entry matching both codes wins. A pair that is not in the table keeps its key
    // code.
    for (const platform::KeyCorrection& c : platform::keyCorrections)
        if (c.charCode == charCode && c.keyCode == keyCode) return c.correctedKeyCode;
    return keyCode;
}

// Owns a real 320 by 200 application window for each test and records the key events that reach
// its stage.
class KeyTable : public testing::Test {
protected:
    void SetUp() override {
        ApplicationConfig config;
        config.window.title = "keys";
        config.window.width = 320;
        config.window.height = 200;
        app = make<Application>(config);
        // The event is copied, so tests can read it after dispatch has ended. The downcast holds
        // because this listener is registered for a keyboard event type.
        app->get_stage()->addEventListener(KeyboardEvent::KEY_DOWN, EventListener::lambda([this](Event& e) {
                                               received.push_back(static_cast<KeyboardEvent&>(e));
                                           }));
        app->get_stage()->addEventListener(KeyboardEvent::KEY_UP, EventListener::lambda([this](Event& e) {
                                               received.push_back(static_cast<KeyboardEvent&>(e));
                                           }));
    }
    void TearDown() override {
        // The listeners capture this fixture, so they are detached before the application is
        // released.
        app->get_stage()->removeAllEventListeners();
        app = nullptr;
    }

    // Delivery is synchronous: when this returns, processEvents has run and received can be
    // checked. A failed ASSERT here leaves just this helper, and the calling test goes on.
    void press(SDL_Scancode sc, uint16_t mod, bool down = true) {
        SDL_Event e = vztest::sdlKeyEvent(app->get_window()->id(), sc, mod, down);
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        app->processEvents();
    }

    vudizi::Ref<Application> app;
    std::vector<KeyboardEvent> received;
};

} // namespace

TEST_F(KeyTable, EveryEngineKeyArrivesAsItselfWithAndWithoutShift) {
    const auto keys = engineKeys();
    ASSERT_EQ(keys.size(), 93u);
    // Five modifier states times 93 keys, with a press and a release for each. Num Lock and Caps
    // Lock are included because they change character codes but must leave key codes alone.
    for (const uint16_t mod : {uint16_t{KMOD_NONE}, uint16_t{KMOD_LSHIFT}, uint16_t{KMOD_NUM},
                               uint16_t{KMOD_LSHIFT | KMOD_NUM}, uint16_t{KMOD_CAPS}}) {
        for (const Key& key : keys) {
            received.clear();
            press(key.scancode, mod, true);
            press(key.scancode, mod, false);
            ASSERT_EQ(received.size(), 2u) << SDL_GetScancodeName(key.scancode);
            for (const KeyboardEvent& e : received) {
                EXPECT_EQ(e.keyCode, key.code) << SDL_GetScancodeName(key.scancode) << " mod " << mod;
                // Checks the pair, not just the key code: a character code that happens to match a
                // correction entry would make the engine see a different key even though keyCode
                // was right.
                EXPECT_EQ(resolveAsTheEngineDoes(e.charCode, e.keyCode), key.code)
                    << SDL_GetScancodeName(key.scancode) << " mod " << mod << " sends " << e.charCode << "_"
                    << e.keyCode;
            }
            EXPECT_EQ(received[0].type, KeyboardEvent::KEY_DOWN);
            EXPECT_EQ(received[1].type, KeyboardEvent::KEY_UP);
            // The flag must follow the event's modifier mask, not the key itself: the left Shift
            // key sent with KMOD_NONE is expected to report false. KMOD_SHIFT covers both the left
            // and the right key.
            EXPECT_EQ(received[0].shiftKey, (mod & KMOD_SHIFT) != 0);
        }
    }
}

TEST_F(KeyTable, CharacterCodesFollowShiftCapsAndNumLock) {
    struct Case {
        SDL_Scancode sc;
        uint16_t mod;
        int32_t charCode;
    };
    // Caps Lock and Shift cancel out for letters. Keypad 5 gives a character only with Num Lock
    // on, while keypad * gives one without it. Keys that type nothing, such as F5, Up and Shift,
    // must send 0.
    const Case cases[] = {
        {SDL_SCANCODE_A, KMOD_NONE, 'a'},
        {SDL_SCANCODE_A, KMOD_LSHIFT, 'A'},
        {SDL_SCANCODE_A, KMOD_CAPS, 'A'},
        {SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 'a'},
        {SDL_SCANCODE_1, KMOD_NONE, '1'},
        {SDL_SCANCODE_1, KMOD_LSHIFT, '!'},
        {SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, '"'},
        {SDL_SCANCODE_LEFTBRACKET, KMOD_LSHIFT, '{'},
        {SDL_SCANCODE_SPACE, KMOD_NONE, ' '},
        {SDL_SCANCODE_RETURN, KMOD_NONE, 13},
        {SDL_SCANCODE_KP_5, KMOD_NUM, '5'},
        {SDL_SCANCODE_KP_5, KMOD_NONE, 0},
        {SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, '*'},
        {SDL_SCANCODE_F5, KMOD_NONE, 0},
        {SDL_SCANCODE_UP, KMOD_NONE, 0},
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 0},
    };
    for (const Case& c : cases) {
        received.clear();
        press(c.sc, c.mod);
        // Exactly one event, because press is called here without a matching release.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].charCode, c.charCode) << SDL_GetScancodeName(c.sc) << " mod " << c.mod;
    }
    EXPECT_EQ(platform::KeyMapping::location(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT), platform::KeyLocation::RIGHT);
    EXPECT_EQ(platform::KeyMapping::location(SDLK_KP_1, SDL_SCANCODE_KP_1), platform::KeyLocation::NUM_PAD);
}

TEST(KeyMapping, OtherLayoutsNeverProduceARewrittenPair) {
    // A French layout types "é" on the 2 key and "*" could sit where J is on a US keyboard.
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.keysym.scancode = SDL_SCANCODE_2;
    key.keysym.sym = 0xE9;
    KeyboardEvent e = platform::KeyMapping::toEvent(key);
    // The é has no engine key code, so the key's position decides: the 2 key gives 50.
    EXPECT_EQ(e.keyCode, 50);
    EXPECT_EQ(resolveAsTheEngineDoes(e.charCode, e.keyCode), 50);

    key.keysym.scancode = SDL_SCANCODE_J;
    key.keysym.sym = '*';
    e = platform::KeyMapping::toEvent(key);
    EXPECT_EQ(e.keyCode, 74);
    EXPECT_EQ(resolveAsTheEngineDoes(e.charCode, e.keyCode), 74);
    // The character is taken from the US position as well. Passing '*' on with key code 74 would
    // describe a key that the engine's US table does not contain.
    EXPECT_EQ(e.charCode, 'j');

    // Letters follow the layout: the key at US "Q" types "a" on a French keyboard.
    key.keysym.scancode = SDL_SCANCODE_Q;
    key.keysym.sym = 'a';
    EXPECT_EQ(platform::KeyMapping::toEvent(key).keyCode, 65);
}

TEST_F(KeyTable, KeysGoToTheFocusedObjectAndBubbleToTheStage) {
    // The local Ref keeps the sprite alive while the stage is given a raw pointer for the focus.
    auto field = make<platform::Sprite>();
    app->get_stage()->addChild(field);
    app->get_stage()->set_focus(field.get());
    std::vector<std::string> order;
    field->addEventListener(KeyboardEvent::KEY_DOWN,
                            EventListener::lambda([&](Event&) { order.push_back("field"); }));
    app->get_stage()->addEventListener(KeyboardEvent::KEY_DOWN,
                                       EventListener::lambda([&](Event&) { order.push_back("stage"); }));
    press(SDL_SCANCODE_K, KMOD_NONE);
    // The focused object's listener must run before the stage's, so this checks the order as well
    // as the delivery.
    EXPECT_EQ(order, (std::vector<std::string>{"field", "stage"}));
    ASSERT_EQ(received.size(), 1u);
    // The copy was recorded by the fixture's stage listener, yet its target must still be the
    // field where the event started. The cast makes both sides of the comparison base-class
    // pointers.
    EXPECT_EQ(received[0].target, static_cast<platform::EventDispatcher*>(field.get()));
}

TEST(KeyMapping, CarriesTheWindowKitsTimestamp) {
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYUP;
    key.timestamp = 123456;
    key.keysym.scancode = SDL_SCANCODE_A;
    key.keysym.sym = 'a';
    EXPECT_EQ(platform::KeyMapping::toEvent(key).timestamp, 123456u);
    // An event built without SDL has no time to carry and must report 0.
    EXPECT_EQ(KeyboardEvent(KeyboardEvent::KEY_DOWN).timestamp, 0u);
}
