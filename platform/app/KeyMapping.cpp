/*
 * Translates an SDL key event into a KeyboardEvent with a key code, a character code and a
 * location. toEvent() is the way in: it asks keyCode() which key was pressed and charCode() what
 * it types, then swaps the character if the pair would be taken for another key. Both work from
 * SDL's layout-dependent sym first and use the scancode, the physical position, for the numeric
 * pad; keyCode() also falls back to it for other keys. Nothing is kept between calls.
 */
#include "platform/app/KeyMapping.h"

#include "platform/display/KeyCorrection.h"

namespace platform {

namespace {

// Kit codes by the key's position on a US keyboard.
int32_t codeOfScancode(SDL_Scancode sc) {
    // SDL numbers the letter scancodes in alphabetical order, so the offset carries over: C is 65
    // + 2 = 67.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 65 + (sc - SDL_SCANCODE_A);
    // SDL places the scancode of 0 after that of 9, not before 1, so 0 can't join this range and
    // has its own case below.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return 49 + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 112 + (sc - SDL_SCANCODE_F1);
    // A range of its own because SDL's scancodes for F13 and up do not follow directly on F12,
    // though the codes returned do (123, then 124).
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F15) return 124 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 97 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_0: return 48;
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    // Both enter keys give 13; only location() tells them apart.
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_RETURN: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_SPACE: return 32;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_NONUSBACKSLASH: return 220;
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_PRINTSCREEN: return 301;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    case SDL_SCANCODE_PAUSE: return 19;
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_DELETE: return 46;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_RIGHT: return 39;
    case SDL_SCANCODE_LEFT: return 37;
    case SDL_SCANCODE_DOWN: return 40;
    case SDL_SCANCODE_UP: return 38;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    // Left and right modifiers share one code, and location() reports the side.
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return 17;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return 16;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return 18;
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI: return 15;
    default: return 0;
    }
}

// Relies on SDL's scancode order, in which the four operators, enter, 1 to 9, 0 and the period
// form one unbroken run. Keypad keys that SDL numbers elsewhere, such as the keypad's equals sign,
// do not count.
bool isKeypad(SDL_Scancode sc) { return sc >= SDL_SCANCODE_KP_DIVIDE && sc <= SDL_SCANCODE_KP_PERIOD; }

// The character of an ASCII key with shift held, on a US keyboard.
int32_t shifted(int32_t c) {
    // Upper case lies 32 below lower case in ASCII: 'a' is 97 and 'A' is 65.
    if (c >= 'a' && c <= 'z') return c - 32;
    switch (c) {
    case '1': return '!';
    case '2': return '@';
    case '3': return '#';
    case '4': return '$';
    case '5': return '%';
    case '6': return '^';
    case '7': return '&';
    case '8': return '*';
    case '9': return '(';
    case '0': return ')';
    case '-': return '_';
    case '=': return '+';
    case '[': return '{';
    case ']': return '}';
    case '\\': return '|';
    case ';': return ':';
    case '\'': return '"';
    case '`': return '~';
    case ',': return '<';
    case '.': return '>';
    case '/': return '?';
    // Characters without a shift pair, the space among them, come back unchanged.
    default: return c;
    }
}

int32_t keypadChar(SDL_Scancode sc, bool numLock) {
    switch (sc) {
    case SDL_SCANCODE_KP_DIVIDE: return '/';
    case SDL_SCANCODE_KP_MULTIPLY: return '*';
    case SDL_SCANCODE_KP_MINUS: return '-';
    case SDL_SCANCODE_KP_PLUS: return '+';
    case SDL_SCANCODE_KP_ENTER: return 13;
    default: break;
    }
    // The operators and enter above type the same either way, but without num lock the digit keys
    // and the period are navigation keys and type nothing.
    if (!numLock) return 0;
    if (sc == SDL_SCANCODE_KP_0) return '0';
    // Keypad 7 is six past keypad 1, which gives '1' + 6 = '7'.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return '1' + (sc - SDL_SCANCODE_KP_1);
    if (sc == SDL_SCANCODE_KP_PERIOD) return '.';
    return 0;
}

// The character a key types unshifted on a US keyboard; 0 for keys that type nothing.
int32_t usChar(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'a' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_SPACE: return ' ';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSBACKSLASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    default: return 0;
    }
}

// On unusual layouts a key could produce a pair the engine's keyboard rewrites into another key;
// it then reports its US character instead, so that it is still read as the key it is.
bool rewrittenToAnotherKey(int32_t charCode, int32_t keyCode) {
    // The first row that matches both codes decides. A row that corrects a key to itself does not
    // count as a rewrite, so the character is kept.
    for (const KeyCorrection& c : keyCorrections)
        if (c.charCode == charCode && c.keyCode == keyCode) return c.correctedKeyCode != keyCode;
    return false;
}

} // namespace

int32_t KeyMapping::keyCode(SDL_Keycode sym, SDL_Scancode scancode) {
    // The numeric pad keeps its own codes whatever num lock and the layout say.
    if (isKeypad(scancode)) return codeOfScancode(scancode);
    // The sym is the layout's unshifted character, so letters follow the layout: the key at the US
    // Q position with sym 'a' gives 65, not 81. A sym such as '&' is neither letter nor digit, so
    // at the position of 1 it gives 49 by scancode.
    if (sym >= 'a' && sym <= 'z') return sym - 32;
    if (sym >= '0' && sym <= '9') return sym;
    return codeOfScancode(scancode);
}

int32_t KeyMapping::charCode(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
    if (isKeypad(scancode)) return keypadChar(scancode, (mod & KMOD_NUM) != 0);
    // These come before the test for syms below 32, which would otherwise turn return, escape,
    // backspace and tab into 0.
    switch (sym) {
    case SDLK_RETURN: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_DELETE: return 127;
    default: break;
    }
    // Keys that type nothing carry scancode-derived codes with the SDL flag bit set.
    if (sym <= 0 || (sym & SDLK_SCANCODE_MASK) != 0) return 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    if (sym >= 'a' && sym <= 'z') {
        const bool caps = (mod & KMOD_CAPS) != 0;
        // Shift and caps lock cancel each other: either one alone turns 97 into 65, both together
        // leave 97.
        return shift != caps ? sym - 32 : sym;
    }
    if (sym < 32) return 0;
    // The US shift pairs cover ASCII only. With shift, ';' becomes ':', while a sym of 233 stays
    // 233.
    return shift && sym < 128 ? shifted(sym) : sym;
}

// Tells apart keys that share a code or a character: the two shift keys are both 16, and both
// enter keys are 13.
KeyLocation KeyMapping::location(SDL_Keycode, SDL_Scancode scancode) {
    if (isKeypad(scancode)) return KeyLocation::NUM_PAD;
    switch (scancode) {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_LGUI: return KeyLocation::LEFT;
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_RGUI: return KeyLocation::RIGHT;
    default: return KeyLocation::STANDARD;
    }
}

KeyboardEvent KeyMapping::toEvent(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const SDL_Scancode sc = key.keysym.scancode;
    const uint16_t mod = key.keysym.mod;
    const int32_t code = keyCode(sym, sc);
    int32_t ch = charCode(sym, sc, mod);
    // Only the character is replaced; the key code stays as found. The substitute ignores shift
    // and caps lock, so a letter comes out in lower case, and a key without a US character reports
    // 0.
    if (rewrittenToAnotherKey(ch, code)) ch = usChar(sc);
    KeyboardEvent event(key.type == SDL_KEYDOWN ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, true,
                        false, ch, code, location(sym, sc), (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
                        (mod & KMOD_SHIFT) != 0);
    // SDL counts this in milliseconds since it was initialised, so it is not a time of day.
    event.timestamp = key.timestamp;
    return event;
}

} // namespace platform
