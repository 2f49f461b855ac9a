#pragma once

#include <array>
#include <cstdint>

namespace platform {

// A pair of character code and key code that the native layer reports for another key, and the
// key code meant. The engine's keyboard rewrites such events; the window's key mapping keeps a
// real key from producing one of these pairs by accident.
struct KeyCorrection {
    // The corrected code of a pair that names no key: such an event changes no key.
    static constexpr int32_t NO_KEY = -1;

    int32_t charCode;
    int32_t keyCode;
    int32_t correctedKeyCode;
};

inline constexpr std::array<KeyCorrection, 45> keyCorrections = {{
    {0, 64, 45},                    // INSERT
    {0, 65, 35},                    // END
    {0, 67, 34},                    // PAGEDOWN
    {0, 69, KeyCorrection::NO_KEY}, // no key
    {0, 73, 33},                    // PAGEUP
    {0, 266, 46},                   // DELETE
    {123, 222, 219},                // LBRACKET
    {125, 187, 221},                // RBRACKET
    {126, 233, 192},                // GRAVEACCENT
    {0, 80, 112},                   // F1
    {0, 81, 113},                   // F2
    {0, 82, 114},                   // F3
    {0, 83, 115},                   // F4
    {0, 84, 116},                   // F5
    {0, 85, 117},                   // F6
    {0, 86, 118},                   // F7
    {0, 87, 119},                   // F8
    {0, 88, 120},                   // F9
    {0, 89, 121},                   // F10
    {0, 90, 122},                   // F11
    {48, 224, 48},                  // ZERO
    {49, 38, 49},                   // ONE
    {50, 233, 50},                  // TWO
    {51, 34, 51},                   // THREE
    {52, 222, 52},                  // FOUR
    {53, 40, 53},                   // FIVE
    {54, 189, 54},                  // SIX
    {55, 232, 55},                  // SEVEN
    {56, 95, 56},                   // EIGHT
    {57, 231, 57},                  // NINE
    {48, 64, 96},                   // NUMPADZERO
    {49, 65, 97},                   // NUMPADONE
    {50, 66, 98},                   // NUMPADTWO
    {51, 67, 99},                   // NUMPADTHREE
    {52, 68, 100},                  // NUMPADFOUR
    {53, 69, 101},                  // NUMPADFIVE
    {54, 70, 102},                  // NUMPADSIX
    {55, 71, 103},                  // NUMPADSEVEN
    {56, 72, 104},                  // NUMPADEIGHT
    {57, 73, 105},                  // NUMPADNINE
    {43, 75, 107},                  // NUMPADPLUS
    {45, 77, 109},                  // NUMPADMINUS
    {47, 79, 191},                  // SLASH
    {46, 78, 110},                  // NUMPADPERIOD
    {42, 74, 106},                  // NUMPADMULTIPLY
}};

} // namespace platform
