/*
 * Declares a colour type that is just one packed integer, with reads, writes and conversions
 * layered on top. Integer channel getters cut bits out of that integer, the float ones scale them
 * to 0-1, and hue, brightness and ink values are computed from the floats. Methods named set
 * change the object in place; those named from, and the derived colours, return a new value. Hue
 * is in degrees, and the other float measures run from 0 to 1.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vudizi::util {

// A 32-bit ARGB colour held in a plain integer and passed by value: alpha in bits 24-31, then
// red, green, blue. It converts to and from int32_t freely; every channel reads as 0-255 and is
// clamped to 0-255 when written, so nothing spills into a neighbouring channel.
class VzColor {
public:
    // Only declared here, because both hold VzColor members by value and need the finished class;
    // they are defined below it.
    struct Harmony;
    struct TriadicHarmony;

    // The constants cannot be given values inside the class, whose type is still incomplete; the
    // definitions follow it.
    static const VzColor TRANSPARENT;
    static const VzColor WHITE;
    static const VzColor GRAY;
    static const VzColor BLACK;
    // Half-strength green, 0x008000; full green, 0x00FF00, is LIME.
    static const VzColor GREEN;
    static const VzColor LIME;
    static const VzColor YELLOW;
    static const VzColor ORANGE;
    static const VzColor RED;
    static const VzColor PURPLE;
    static const VzColor BLUE;
    static const VzColor BROWN;
    static const VzColor PINK;
    static const VzColor MAGENTA;
    static const VzColor CYAN;

    // Implicit in both directions, so operators work on the packed integer: == compares all four
    // channels at once, but + lets one channel carry into the next. Use add to sum colours channel
    // by channel.
    constexpr VzColor(int32_t value = 0) noexcept : _value(value) {}
    constexpr operator int32_t() const noexcept { return _value; }

    // The fifteen names above, upper case, in declaration order.
    [[nodiscard]] static const std::vector<std::pair<std::string, VzColor>>& colorLookup();

    // Takes the integer as full ARGB, so 0xFF0000 is red with alpha 0. fromRGB, by contrast, is
    // opaque by default.
    [[nodiscard]] static VzColor fromInt(int32_t value) { return VzColor(value); }
    [[nodiscard]] static VzColor fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);
    [[nodiscard]] static VzColor fromRGBFloat(double red, double green, double blue, double alpha = 1);
    [[nodiscard]] static VzColor fromCMYK(double cyan, double magenta, double yellow, double black,
                                          double alpha = 1);
    [[nodiscard]] static VzColor fromHSB(double hue, double saturation, double brightness, double alpha = 1);
    [[nodiscard]] static VzColor fromHSL(double hue, double saturation, double lightness, double alpha = 1);
    // "0x" or "#" with six or eight hex digits (eight carry alpha), or a colour name; nothing else.
    [[nodiscard]] static std::optional<VzColor> fromString(std::string_view text);

    [[nodiscard]] static VzColor add(VzColor lhs, VzColor rhs);
    [[nodiscard]] static VzColor subtract(VzColor lhs, VzColor rhs);
    [[nodiscard]] static VzColor multiply(VzColor lhs, VzColor rhs);
    // Factor 0 gives color1 and 1 gives color2.
    [[nodiscard]] static VzColor interpolate(VzColor color1, VzColor color2, double factor = 0.5);
    // One step gives color1 alone (its factor would be 0 / 0).
    [[nodiscard]] static std::vector<VzColor> gradient(VzColor color1, VzColor color2, int32_t steps,
                                                       const std::function<double(double)>& ease = {});
    // One entry for each whole degree of hue, 360 in all.
    [[nodiscard]] static std::vector<VzColor> getHSBColorWheel(int32_t alpha = 255);

    // The mask also removes the copies of the sign bit that a right shift brings in when the value
    // is negative.
    [[nodiscard]] int32_t get_red() const noexcept { return (_value >> 16) & 0xFF; }
    [[nodiscard]] int32_t get_green() const noexcept { return (_value >> 8) & 0xFF; }
    [[nodiscard]] int32_t get_blue() const noexcept { return _value & 0xFF; }
    // Shifts the unsigned form, because a signed shift would spread the top bit: alpha 255 would
    // read as -1.
    [[nodiscard]] int32_t get_alpha() const noexcept { return static_cast<int32_t>(bits() >> 24); }
    int32_t set_red(int32_t value) noexcept;
    int32_t set_green(int32_t value) noexcept;
    int32_t set_blue(int32_t value) noexcept;
    int32_t set_alpha(int32_t value) noexcept;

    // Steps of 1/255, so a float written and read back can differ slightly: 0.5 is stored as 128
    // and reads as about 0.502.
    [[nodiscard]] double get_redFloat() const noexcept { return get_red() / 255.0; }
    [[nodiscard]] double get_greenFloat() const noexcept { return get_green() / 255.0; }
    [[nodiscard]] double get_blueFloat() const noexcept { return get_blue() / 255.0; }
    [[nodiscard]] double get_alphaFloat() const noexcept { return get_alpha() / 255.0; }
    double set_redFloat(double value) noexcept;
    double set_greenFloat(double value) noexcept;
    double set_blueFloat(double value) noexcept;
    double set_alphaFloat(double value) noexcept;

    [[nodiscard]] double get_hue() const;
    [[nodiscard]] double get_saturation() const;
    // The strongest channel alone, whereas lightness is the midpoint of the strongest and weakest:
    // pure red has brightness 1 and lightness 0.5.
    [[nodiscard]] double get_brightness() const { return maxColor(); }
    [[nodiscard]] double get_lightness() const { return (maxColor() + minColor()) / 2; }
    // How far red falls short of the strongest channel, relative to that channel; magenta and
    // yellow do the same for green and blue. For 255, 128, 0 black is 0, cyan 0, magenta about
    // 0.498 and yellow 1.
    [[nodiscard]] double get_cyan() const { return (1 - get_redFloat() - get_black()) / get_brightness(); }
    [[nodiscard]] double get_magenta() const {
        return (1 - get_greenFloat() - get_black()) / get_brightness();
    }
    [[nodiscard]] double get_yellow() const { return (1 - get_blueFloat() - get_black()) / get_brightness(); }
    [[nodiscard]] double get_black() const { return 1 - get_brightness(); }
    double set_hue(double value);
    double set_saturation(double value);
    double set_brightness(double value);
    double set_lightness(double value);
    double set_cyan(double value);
    double set_magenta(double value);
    double set_yellow(double value);
    double set_black(double value);

    // The set methods that take several values return the colour itself, so calls can be chained.
    // Alpha defaults to opaque here, which overwrites the alpha the colour had unless it is
    // passed.
    VzColor& setRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);
    VzColor& setRGBFloat(double red, double green, double blue, double alpha = 1);
    VzColor& setCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
    // Alpha has no default here or in setHSL, so a caller must pass get_alphaFloat to keep the
    // present one.
    VzColor& setHSB(double hue, double saturation, double brightness, double alpha);
    VzColor& setHSL(double hue, double saturation, double lightness, double alpha);
    // A hue of -60 or less, or not a number, leaves the colour as it was.
    VzColor& setHSChromaMatch(double hue, double chroma, double match, double alpha);

    [[nodiscard]] VzColor getInverted() const;
    [[nodiscard]] VzColor getDarkened(double factor = 0.2) const;
    [[nodiscard]] VzColor getLightened(double factor = 0.2) const;
    [[nodiscard]] VzColor getComplementHarmony() const;
    [[nodiscard]] Harmony getAnalogousHarmony(int32_t threshold = 30) const;
    [[nodiscard]] Harmony getSplitComplementHarmony(int32_t threshold = 30) const;
    [[nodiscard]] TriadicHarmony getTriadicHarmony() const;

    // Clears alpha to 0, for use as a plain 0xRRGGBB number; read as ARGB again, the result is
    // fully transparent.
    [[nodiscard]] VzColor to24Bit() const { return VzColor(_value & 0xFFFFFF); }
    [[nodiscard]] std::string toHexString(bool alpha = true, bool prefix = true) const;
    [[nodiscard]] std::string toWebString() const;
    [[nodiscard]] std::string getColorInfo() const;

    // Limits a channel to the eight bits it has: 300 gives 255 and -5 gives 0. setChannel relies
    // on this to keep its neighbours intact.
    [[nodiscard]] static int32_t boundChannel(int32_t value) {
        return value > 255 ? 255 : (value < 0 ? 0 : value);
    }

private:
    // The same bits without a sign, for shifts and masks that touch the alpha byte.
    [[nodiscard]] uint32_t bits() const noexcept { return static_cast<uint32_t>(_value); }
    void setChannel(int shift, int32_t value) noexcept;
    [[nodiscard]] double maxColor() const;
    [[nodiscard]] double minColor() const;

    // Signed, so a colour with alpha of 128 or more is a negative number; do not test for a colour
    // with value > 0.
    int32_t _value;
};

// The colour of an 0xAARRGGBB literal: argb(0xFF000000) is opaque black. Spelled unsigned, so
// that literals with the top bit set need no cast at every use.
[[nodiscard]] constexpr VzColor argb(uint32_t value) noexcept { return VzColor(static_cast<int32_t>(value)); }

// Both harmony getters store the hue turned down by the threshold in warmer and the one turned up
// in colder, whatever the starting hue.
struct VzColor::Harmony {
    VzColor original;
    VzColor warmer;
    VzColor colder;
};

// color1 is the starting colour; the others follow in steps of 120 degrees of hue.
struct VzColor::TriadicHarmony {
    VzColor color1;
    VzColor color2;
    VzColor color3;
};

// Inline, so that many sources can include this header and share one object for each constant. It
// equals a default-constructed VzColor.
inline constexpr VzColor VzColor::TRANSPARENT{0x00000000};
// The cast is needed from here on: these literals do not fit int32_t, and braces reject a
// narrowing conversion.
inline constexpr VzColor VzColor::WHITE{static_cast<int32_t>(0xFFFFFFFFu)};
inline constexpr VzColor VzColor::GRAY{static_cast<int32_t>(0xFF808080u)};
inline constexpr VzColor VzColor::BLACK{static_cast<int32_t>(0xFF000000u)};
inline constexpr VzColor VzColor::GREEN{static_cast<int32_t>(0xFF008000u)};
inline constexpr VzColor VzColor::LIME{static_cast<int32_t>(0xFF00FF00u)};
inline constexpr VzColor VzColor::YELLOW{static_cast<int32_t>(0xFFFFFF00u)};
inline constexpr VzColor VzColor::ORANGE{static_cast<int32_t>(0xFFFFA500u)};
inline constexpr VzColor VzColor::RED{static_cast<int32_t>(0xFFFF0000u)};
inline constexpr VzColor VzColor::PURPLE{static_cast<int32_t>(0xFF800080u)};
inline constexpr VzColor VzColor::BLUE{static_cast<int32_t>(0xFF0000FFu)};
inline constexpr VzColor VzColor::BROWN{static_cast<int32_t>(0xFF8B4513u)};
inline constexpr VzColor VzColor::PINK{static_cast<int32_t>(0xFFFFC0CBu)};
inline constexpr VzColor VzColor::MAGENTA{static_cast<int32_t>(0xFFFF00FFu)};
inline constexpr VzColor VzColor::CYAN{static_cast<int32_t>(0xFF00FFFFu)};

} // namespace vudizi::util
