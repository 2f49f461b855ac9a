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
#define VZ_KEY_LIST(X)                                                                                       \
    X(A, 65)                                                                                                 \
    X(B, 66) X(C, 67) X(D, 68) X(E, 69) X(F, 70) X(G, 71) X(H, 72) X(I, 73) X(J, 74) X(K, 75) X(L, 76)       \
        X(M, 77) X(N, 78) X(O, 79) X(P, 80) X(Q, 81) X(R, 82) X(S, 83) X(T, 84) X(U, 85) X(V, 86) X(W, 87)   \
            X(X, 88) X(Y, 89) X(Z, 90) X(ZERO, 48) X(ONE, 49) X(TWO, 50) X(THREE, 51) X(FOUR, 52)            \
                X(FIVE, 53) X(SIX, 54) X(SEVEN, 55) X(EIGHT, 56) X(NINE, 57) X(PAGEUP, 33) X(PAGEDOWN, 34)   \
                    X(HOME, 36) X(END, 35) X(INSERT, 45) X(ESCAPE, 27) X(MINUS, 189) X(PLUS, 187)            \
                        X(DELETE, 46) X(BACKSPACE, 8) X(LBRACKET, 219) X(RBRACKET, 221) X(BACKSLASH, 220)    \
                            X(CAPSLOCK, 20) X(SEMICOLON, 186) X(QUOTE, 222) X(ENTER, 13) X(SHIFT, 16)        \
                                X(COMMA, 188) X(PERIOD, 190) X(SLASH, 191) X(GRAVEACCENT, 192)               \
                                    X(CONTROL, 17) X(ALT, 18) X(SPACE, 32) X(UP, 38) X(DOWN, 40) X(LEFT, 37) \
                                        X(RIGHT, 39) X(TAB, 9) X(PRINTSCREEN, 301) X(F1, 112) X(F2, 113)     \
                                            X(F3, 114) X(F4, 115) X(F5, 116) X(F6, 117) X(F7, 118)           \
                                                X(F8, 119) X(F9, 120) X(F10, 121) X(F11, 122) X(F12, 123)    \
                                                    X(NUMPADZERO, 96) X(NUMPADONE, 97) X(NUMPADTWO, 98)      \
                                                        X(NUMPADTHREE, 99) X(NUMPADFOUR, 100)                \
                                                            X(NUMPADFIVE, 101) X(NUMPADSIX, 102)             \
                                                                X(NUMPADSEVEN, 103) X(NUMPADEIGHT, 104)      \
                                                                    X(NUMPADNINE, 105) X(NUMPADMINUS, 109)   \
                                                                        X(NUMPADPLUS, 107)                   \
                                                                            X(NUMPADPERIOD, 110)             \
                                                                                X(NUMPADMULTIPLY, 106)

namespace vudizi::input {

// Key codes are plain 32-bit integers; this class names them and maps names to codes and back.
class VzKey {
public:
    static constexpr int32_t ANY = -2;
    static constexpr int32_t NONE = -1;
#define VZ_KEY_CONSTANT(name, code) static constexpr int32_t name = code;
    VZ_KEY_LIST(VZ_KEY_CONSTANT)
#undef VZ_KEY_CONSTANT

    // ANY and the named keys, in declaration order: the order in which the keyboard makes its
    // keys.
    [[nodiscard]] static const std::vector<std::pair<std::string, int32_t>>& entries();
    [[nodiscard]] static const std::unordered_map<std::string, int32_t>& fromStringMap();
    [[nodiscard]] static const std::unordered_map<int32_t, std::string>& toStringMap();

    // Case-insensitive; NONE for a name without an entry.
    [[nodiscard]] static int32_t fromString(std::string_view name);
    // Null for a code without a name (NONE included).
    [[nodiscard]] static std::optional<std::string> toString(int32_t code);
};

} // namespace vudizi::input
