/*
 * Ties key names to integer codes through a list macro that takes another macro and applies it to
 * each name and code pair. Here the list expands into constants; the source file expands it again
 * into an ordered table, from which the maps for both directions are filled. A new key needs one
 * new entry, whose name must be a valid identifier not yet used in the list. Its code should be
 * new as well, because the code-to-name map keeps a single name per code.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Every named key with its code, in declaration order. One list feeds the constants, the name
// tables and the key-list getters, so they cannot drift apart.
#define VZ_KEY_LIST(entry)                                                                                   \
    entry(A, 65) entry(B, 66) entry(C, 67) entry(D, 68) entry(E, 69) entry(F, 70) entry(G, 71) entry(        \
        H, 72) entry(I, 73) entry(J, 74) entry(K, 75) entry(L, 76) entry(M, 77) entry(N, 78) entry(O, 79)    \
        entry(P, 80) entry(Q, 81) entry(R, 82) entry(S, 83) entry(T, 84) entry(U, 85) entry(V, 86) entry(    \
            W, 87) entry(X, 88) entry(Y, 89) entry(Z, 90) entry(ZERO, 48) entry(ONE, 49) entry(TWO, 50)      \
            entry(THREE, 51) entry(FOUR, 52) entry(FIVE, 53) entry(SIX, 54) entry(SEVEN, 55) entry(          \
                EIGHT, 56) entry(NINE, 57) entry(PAGEUP, 33) entry(PAGEDOWN,                                 \
                                                                   34) entry(HOME, 36)                       \
                entry(END, 35) entry(INSERT, 45) entry(ESCAPE, 27) entry(MINUS, 189) entry(PLUS, 187)        \
                    entry(DELETE, 46) entry(BACKSPACE, 8) entry(LBRACKET, 219) entry(RBRACKET, 221)          \
                        entry(BACKSLASH, 220) entry(CAPSLOCK, 20) entry(SEMICOLON, 186) entry(QUOTE, 222)    \
                            entry(ENTER, 13) entry(SHIFT, 16) entry(COMMA, 188) entry(PERIOD, 190)           \
                                entry(SLASH, 191) entry(GRAVEACCENT, 192) entry(CONTROL, 17) entry(ALT, 18)  \
                                    entry(SPACE, 32) entry(UP, 38) entry(DOWN, 40) entry(LEFT, 37)           \
                                        entry(RIGHT, 39) entry(TAB, 9) entry(PRINTSCREEN, 301)               \
                                            entry(F1, 112) entry(F2, 113) entry(F3, 114) entry(F4, 115)      \
                                                entry(F5, 116) entry(F6, 117) entry(F7, 118) entry(F8, 119)  \
                                                    entry(F9, 120) entry(F10, 121) entry(F11, 122) entry(    \
                                                        F12, 123) entry(NUMPADZERO, 96)                      \
                                                        entry(NUMPADONE, 97) entry(NUMPADTWO, 98) entry(     \
                                                            NUMPADTHREE, 99) entry(NUMPADFOUR, 100)          \
                                                            entry(NUMPADFIVE, 101) entry(NUMPADSIX, 102)     \
                                                                entry(NUMPADSEVEN,                           \
                                                                      103) entry(NUMPADEIGHT,                \
                                                                                 104) entry(NUMPADNINE, 105) \
                                                                    entry(NUMPADMINUS, 109)                  \
                                                                        entry(NUMPADPLUS, 107)               \
                                                                            entry(NUMPADPERIOD, 110)         \
                                                                                entry(NUMPADMULTIPLY, 106)

namespace vudizi::input {

// Key codes are plain 32-bit integers; this class names them and maps names to codes and back.
class VzKey {
public:
    // Stands for whichever key: a status check with it asks whether some key has the state. Being
    // negative it meets no listed code, the lowest of which is 8, and it has its own row in
    // entries(), so fromString("any") gives -2.
    static constexpr int32_t ANY = -2;
    // Serves both as a query, where a status check asks that no key has the state, and as the
    // answer when a search finds nothing. It has no row in entries(), so fromString("none") gives
    // -1 by way of the failed lookup.
    static constexpr int32_t NONE = -1;
// ENTER, for one, becomes a constant equal to 13. The name is used as a bare token, so a macro of
// the same name defined before this header would be substituted into the declaration.
#define VZ_KEY_CONSTANT(name, code) static constexpr int32_t name = code;
    VZ_KEY_LIST(VZ_KEY_CONSTANT)
#undef VZ_KEY_CONSTANT

    // ANY and the named keys, in declaration order: the order in which the keyboard makes its
    // keys.
    [[nodiscard]] static const std::vector<std::pair<std::string, int32_t>>& entries();
    // Keyed by the upper-case names as listed, so looking up "enter" directly misses; fromString
    // folds the case first.
    [[nodiscard]] static const std::unordered_map<std::string, int32_t>& fromStringMap();
    // Holds ANY too, so -2 leads to "ANY".
    [[nodiscard]] static const std::unordered_map<int32_t, std::string>& toStringMap();

    // Case-insensitive; NONE for a name without an entry.
    [[nodiscard]] static int32_t fromString(std::string_view name);
    // Null for a code without a name (NONE included).
    [[nodiscard]] static std::optional<std::string> toString(int32_t code);
};

} // namespace vudizi::input
