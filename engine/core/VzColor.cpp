/*
 * Converts colours between packed ARGB and RGB, CMYK, HSB, HSL and text, and derives new colours
 * from existing ones. The static makers start from zero and hand over to the matching setter.
 * Float setters round into the integer channel setters, which write through setChannel, while HSB
 * and HSL meet in setHSChromaMatch first. Only the packed integer is stored, so hue, saturation
 * and the like are worked out afresh from the 8-bit channels at each read and carry their
 * rounding.
 */
#include "engine/core/VzColor.h"

#include "engine/core/VzMath.h"
#include "engine/core/VzStringUtil.h"
#include "kit/AsciiCase.h"
#include "kit/Numbers.h"
#include "kit/RegexPattern.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace vudizi::util {

namespace {

// Float channel to 0-255: round half up, then clamp.
int32_t floatChannel(double value) { return VzColor::boundChannel(num::floorInt(value * 255 + 0.5)); }

// Writes the high four bits first and keeps the leading zero, so 10 gives 0A. Bits above the low
// eight are dropped.
std::string hex2(int32_t channel) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[(channel >> 4) & 0xF], digits[channel & 0xF]};
}

const RegexPattern& colorRegex() {
    // Built on first use and never deleted, so the reference stays valid until the process ends,
    // even for code run by static destructors.
    static const auto* pattern = new RegexPattern("^(0x|#)(([A-F0-9]{2}){3,4})$", true);
    return *pattern;
}

int32_t wrapHue(int32_t hue, int32_t max) { return math::VzMath::wrap(hue, 0, max); }

} // namespace

// fromString searches this list from the top, so a named constant can be found by its name only if
// it has an entry here.
const std::vector<std::pair<std::string, VzColor>>& VzColor::colorLookup() {
    static const auto* lookup = new std::vector<std::pair<std::string, VzColor>>{{"TRANSPARENT", TRANSPARENT},
                                                                                 {"WHITE", WHITE},
                                                                                 {"GRAY", GRAY},
                                                                                 {"BLACK", BLACK},
                                                                                 {"GREEN", GREEN},
                                                                                 {"LIME", LIME},
                                                                                 {"YELLOW", YELLOW},
                                                                                 {"ORANGE", ORANGE},
                                                                                 {"RED", RED},
                                                                                 {"PURPLE", PURPLE},
                                                                                 {"BLUE", BLUE},
                                                                                 {"BROWN", BROWN},
                                                                                 {"PINK", PINK},
                                                                                 {"MAGENTA", MAGENTA},
                                                                                 {"CYAN", CYAN}};
    return *lookup;
}

VzColor VzColor::fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    return VzColor(0).setRGB(red, green, blue, alpha);
}

VzColor VzColor::fromRGBFloat(double red, double green, double blue, double alpha) {
    return VzColor(0).setRGBFloat(red, green, blue, alpha);
}

VzColor VzColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
    return VzColor(0).setCMYK(cyan, magenta, yellow, black, alpha);
}

// A hue that setHSChromaMatch does not handle, such as -90, leaves the zero this starts from:
// transparent black, whatever alpha was passed.
VzColor VzColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
    return VzColor(0).setHSB(hue, saturation, brightness, alpha);
}

VzColor VzColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
    return VzColor(0).setHSL(hue, saturation, lightness, alpha);
}

// Tries the hex form first, then the names; text that fits neither gives an empty optional, not a
// default colour.
std::optional<VzColor> VzColor::fromString(std::string_view text) {
    const std::string_view trimmed = VzStringUtil::trim(text);
    if (const auto groups = colorRegex().match(trimmed); groups && (*groups)[2]) {
        // Group 2 is the digits without their prefix, so the # and 0x forms are parsed alike.
        const std::string prefixed = "0x" + *(*groups)[2];
        VzColor color(num::parseInt(prefixed).value_or(0));
        // Eight characters are 0x and six digits, which carry no alpha, so the colour is made
        // opaque: #FF8000 becomes 0xFFFF8000.
        if (prefixed.size() == 8) color.set_alpha(255);
        return color;
    }
    // Both sides are raised to upper case, so red and Red find RED.
    const std::string name = asciiUpper(trimmed);
    for (const auto& [key, value] : colorLookup())
        if (asciiUpper(key) == name) return value;
    return std::nullopt;
}

// The alpha of both operands is ignored and the result is opaque, through the default of fromRGB;
// subtract and multiply do the same.
VzColor VzColor::add(VzColor lhs, VzColor rhs) {
    return fromRGB(std::min(lhs.get_red() + rhs.get_red(), 255),
                   std::min(lhs.get_green() + rhs.get_green(), 255),
                   std::min(lhs.get_blue() + rhs.get_blue(), 255));
}

VzColor VzColor::subtract(VzColor lhs, VzColor rhs) {
    return fromRGB(std::max(lhs.get_red() - rhs.get_red(), 0), std::max(lhs.get_green() - rhs.get_green(), 0),
                   std::max(lhs.get_blue() - rhs.get_blue(), 0));
}

// Works on 0-1 fractions, so white leaves the other colour's channels unchanged and black gives
// black. Two channels of 128 give about 0.252, stored as 64.
VzColor VzColor::multiply(VzColor lhs, VzColor rhs) {
    return fromRGBFloat(lhs.get_redFloat() * rhs.get_redFloat(), lhs.get_greenFloat() * rhs.get_greenFloat(),
                        lhs.get_blueFloat() * rhs.get_blueFloat());
}

// Alpha is mixed like the other channels. A factor outside 0-1 runs past the two colours, and the
// channel setters then clamp the result.
VzColor VzColor::interpolate(VzColor color1, VzColor color2, double factor) {
    // Drops the fraction instead of rounding: from 0 to 255 at 0.5 is 127.5, which gives 127.
    const auto mix = [factor](int32_t c1, int32_t c2) { return num::truncInt((c2 - c1) * factor + c1); };
    return fromRGB(mix(color1.get_red(), color2.get_red()), mix(color1.get_green(), color2.get_green()),
                   mix(color1.get_blue(), color2.get_blue()), mix(color1.get_alpha(), color2.get_alpha()));
}

std::vector<VzColor> VzColor::gradient(VzColor color1, VzColor color2, int32_t steps,
                                       const std::function<double(double)>& ease) {
    std::vector<VzColor> output;
    // Must come before reserve, since a negative count cast to size_t would become a huge one.
    if (steps <= 0) return output;
    output.reserve(static_cast<std::size_t>(steps));
    for (int32_t i = 0; i < steps; ++i) {
        // Dividing by steps - 1 puts both end colours in the list: three steps give 0, 0.5 and 1.
        // An ease function remaps these and may move the ends.
        const double t = steps == 1 ? 0.0 : static_cast<double>(i) / (steps - 1);
        output.push_back(interpolate(color1, color2, ease ? ease(t) : t));
    }
    return output;
}

std::vector<VzColor> VzColor::getHSBColorWheel(int32_t alpha) {
    std::vector<VzColor> wheel;
    wheel.reserve(360);
    // The index is the hue in degrees, at full saturation and brightness: entry 120 is pure green.
    // Alpha comes in as 0-255 and is scaled to the 0-1 that fromHSB takes.
    for (int32_t i = 0; i < 360; ++i) wheel.push_back(fromHSB(i, 1, 1, alpha / 255.0));
    return wheel;
}

// The one place that changes a single channel: clears its eight bits, then puts the clamped value
// there. With shift 8 and value 300 the mask is 0xFFFF00FF and 255 goes into green. Unsigned
// arithmetic lets alpha reach bit 31 without signed overflow.
void VzColor::setChannel(int shift, int32_t value) noexcept {
    const uint32_t mask = ~(0xFFu << shift);
    _value = static_cast<int32_t>((bits() & mask) | (static_cast<uint32_t>(boundChannel(value)) << shift));
}

// Returns the argument, not the stored channel: set_red(300) returns 300 while get_red then gives
// 255. The other channel setters, integer and float, do likewise.
int32_t VzColor::set_red(int32_t value) noexcept {
    setChannel(16, value);
    return value;
}

int32_t VzColor::set_green(int32_t value) noexcept {
    setChannel(8, value);
    return value;
}

int32_t VzColor::set_blue(int32_t value) noexcept {
    setChannel(0, value);
    return value;
}

int32_t VzColor::set_alpha(int32_t value) noexcept {
    setChannel(24, value);
    return value;
}

double VzColor::set_redFloat(double value) noexcept {
    set_red(floatChannel(value));
    return value;
}

double VzColor::set_greenFloat(double value) noexcept {
    set_green(floatChannel(value));
    return value;
}

double VzColor::set_blueFloat(double value) noexcept {
    set_blue(floatChannel(value));
    return value;
}

double VzColor::set_alphaFloat(double value) noexcept {
    set_alpha(floatChannel(value));
    return value;
}

// Takes the hue as the angle of the colour around the grey axis, in degrees from red. Pure green
// gives atan2(1.73, -1), about 120; pure blue gives about -120, which becomes 240.
double VzColor::get_hue() const {
    const double r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
    const double angle = std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b);
    // Covers red and also greys, where both arguments of atan2 are zero.
    if (angle == 0) return 0;
    const double hue = angle * 180 / std::numbers::pi;
    return hue < 0 ? hue + 360 : hue;
}

double VzColor::get_saturation() const { return (maxColor() - minColor()) / get_brightness(); }

// The getters are evaluated as arguments, before setHSB writes a channel, so they all describe the
// old colour. The setters below rely on the same order; calling the channel setters one by one
// between reads would mix old and new values.
double VzColor::set_hue(double value) {
    setHSB(value, get_saturation(), get_brightness(), get_alphaFloat());
    return value;
}

double VzColor::set_saturation(double value) {
    setHSB(get_hue(), value, get_brightness(), get_alphaFloat());
    return value;
}

double VzColor::set_brightness(double value) {
    setHSB(get_hue(), get_saturation(), value, get_alphaFloat());
    return value;
}

double VzColor::set_lightness(double value) {
    setHSL(get_hue(), get_saturation(), value, get_alphaFloat());
    return value;
}

// Rebuilds all three colour channels from the four ink values, with only cyan replaced; alpha
// passes through its 0-1 form.
double VzColor::set_cyan(double value) {
    setCMYK(value, get_magenta(), get_yellow(), get_black(), get_alphaFloat());
    return value;
}

double VzColor::set_magenta(double value) {
    setCMYK(get_cyan(), value, get_yellow(), get_black(), get_alphaFloat());
    return value;
}

double VzColor::set_yellow(double value) {
    setCMYK(get_cyan(), get_magenta(), value, get_black(), get_alphaFloat());
    return value;
}

double VzColor::set_black(double value) {
    setCMYK(get_cyan(), get_magenta(), get_yellow(), value, get_alphaFloat());
    return value;
}

VzColor& VzColor::setRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    set_red(red);
    set_green(green);
    set_blue(blue);
    set_alpha(alpha);
    return *this;
}

VzColor& VzColor::setRGBFloat(double red, double green, double blue, double alpha) {
    set_redFloat(red);
    set_greenFloat(green);
    set_blueFloat(blue);
    set_alphaFloat(alpha);
    return *this;
}

// Each ink removes its share of one channel and black scales all three. Cyan 0, magenta 0.5,
// yellow 1 and black 0.2 give 0.8, 0.4 and 0, stored as 204, 102 and 0.
VzColor& VzColor::setCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
    set_redFloat((1 - cyan) * (1 - black));
    set_greenFloat((1 - magenta) * (1 - black));
    set_blueFloat((1 - yellow) * (1 - black));
    set_alphaFloat(alpha);
    return *this;
}

VzColor& VzColor::setHSB(double hue, double saturation, double brightness, double alpha) {
    const double chroma = brightness * saturation;
    return setHSChromaMatch(hue, chroma, brightness - chroma, alpha);
}

// Chroma is widest at lightness 0.5 and shrinks to 0 at black and white. Lightness 0.75 with
// saturation 1 gives chroma 0.5 and match 0.5, so channels run from 0.5 to 1.
VzColor& VzColor::setHSL(double hue, double saturation, double lightness, double alpha) {
    const double chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
    return setHSChromaMatch(hue, chroma, lightness - chroma / 2, alpha);
}

VzColor& VzColor::setHSChromaMatch(double hue, double chroma, double match, double alpha) {
    // Brings 360 to 0 and 400 to 40. The remainder keeps the sign of the hue, so negative hues
    // stay negative.
    hue = std::fmod(hue, 360);
    const double sector = hue / 60;
    // Rises from match to top across even sectors and falls back across odd ones, so neighbouring
    // cases meet without a jump.
    const double mid = chroma * (1 - std::abs(std::fmod(sector, 2) - 1)) + match;
    const double top = chroma + match;
    switch (num::truncInt(sector)) {
    case 0: return setRGBFloat(top, mid, match, alpha);
    case 1: return setRGBFloat(mid, top, match, alpha);
    case 2: return setRGBFloat(match, top, mid, alpha);
    case 3: return setRGBFloat(match, mid, top, alpha);
    case 4: return setRGBFloat(mid, match, top, alpha);
    case 5: return setRGBFloat(top, match, mid, alpha);
    default: return *this;
    }
}

VzColor VzColor::getInverted() const {
    // Flips the low 24 bits, which turns each channel c into 255 - c, and keeps alpha: 0xFF008000
    // becomes 0xFFFF7FFF.
    return VzColor(static_cast<int32_t>((bits() & 0xFF000000u) | (~bits() & 0x00FFFFFFu)));
}

// Works on a copy. Factor 0 keeps the lightness and 1 takes it to 0; pure red at 0.2 drops from
// 0.5 to 0.4 and becomes 204, 0, 0.
VzColor VzColor::getDarkened(double factor) const {
    factor = math::VzMath::bound(factor, 0, 1);
    VzColor output = *this;
    output.set_lightness(output.get_lightness() * (1 - factor));
    return output;
}

// Factor is the share of the remaining way to lightness 1, so the result cannot pass white. Pure
// red at 0.2 goes from 0.5 to 0.6 and becomes 255, 51, 51.
VzColor VzColor::getLightened(double factor) const {
    factor = math::VzMath::bound(factor, 0, 1);
    VzColor output = *this;
    const double lightness = output.get_lightness();
    output.set_lightness(lightness + (1 - lightness) * factor);
    return output;
}

VzColor VzColor::getComplementHarmony() const {
    return fromHSB(wrapHue(num::wrapAdd(num::truncInt(get_hue()), 180), 350), get_saturation(),
                   get_brightness(), get_alphaFloat());
}

// Keeps this colour as the first member and turns the hue by threshold degrees down and up for the
// other two, which share its saturation, brightness and alpha.
VzColor::Harmony VzColor::getAnalogousHarmony(int32_t threshold) const {
    const int32_t hue = num::truncInt(get_hue());
    const double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    return {*this, fromHSB(wrapHue(num::wrapSub(hue, threshold), 350), s, b, a),
            fromHSB(wrapHue(num::wrapAdd(hue, threshold), 350), s, b, a)};
}

// Like getAnalogousHarmony, but the two turned hues lie around the opposite hue, not around this
// colour's own.
VzColor::Harmony VzColor::getSplitComplementHarmony(int32_t threshold) const {
    const int32_t opposite = wrapHue(num::wrapAdd(num::truncInt(get_hue()), 180), 350);
    const double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    return {*this, fromHSB(wrapHue(num::wrapSub(opposite, threshold), 350), s, b, a),
            fromHSB(wrapHue(num::wrapAdd(opposite, threshold), 350), s, b, a)};
}

VzColor::TriadicHarmony VzColor::getTriadicHarmony() const {
    const double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    const VzColor color2 = fromHSB(wrapHue(num::wrapAdd(num::truncInt(get_hue()), 120), 359), s, b, a);
    // Starts from the hue read back from color2, so the rounding of color2's channels carries into
    // this one.
    const VzColor color3 = fromHSB(wrapHue(num::wrapAdd(num::truncInt(color2.get_hue()), 120), 359), s, b, a);
    return {*this, color2, color3};
}

// Alpha comes first, as in the packed value: red is 0xFFFF0000, or FF0000 without alpha and
// prefix.
std::string VzColor::toHexString(bool alpha, bool prefix) const {
    std::string out = prefix ? "0x" : "";
    if (alpha) out += hex2(get_alpha());
    return out + hex2(get_red()) + hex2(get_green()) + hex2(get_blue());
}

// Alpha is left out, so colours that differ only in alpha give the same text.
std::string VzColor::toWebString() const { return "#" + toHexString(false, false); }

// Three lines of text: the packed hex, the channels as 0-255, then hue in degrees with the three
// 0-1 measures.
std::string VzColor::getColorInfo() const {
    const auto r2 = [](double v) { return num::toText(math::VzMath::roundDecimal(v, 2)); };
    return toHexString() + "\nAlpha: " + num::toText(get_alpha()) + " Red: " + num::toText(get_red()) +
           " Green: " + num::toText(get_green()) + " Blue: " + num::toText(get_blue()) +
           "\nHue: " + r2(get_hue()) + " Saturation: " + r2(get_saturation()) +
           " Brightness: " + r2(get_brightness()) + " Lightness: " + r2(get_lightness());
}

double VzColor::maxColor() const { return std::max({get_redFloat(), get_greenFloat(), get_blueFloat()}); }

double VzColor::minColor() const { return std::min({get_redFloat(), get_greenFloat(), get_blueFloat()}); }

} // namespace vudizi::util
