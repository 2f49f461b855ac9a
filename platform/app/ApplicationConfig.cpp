/*
 * Reads command-line options into the application's settings. applyCommandLine splits each window
 * option into name and value, and applyWindowAttribute picks the field and checks the value with
 * the strict parsers above it. A refused value leaves its field as it was and becomes a warning
 * for the caller, so bad options do not stop the start. Application::construct copies the
 * settings, so options have to be applied before it.
 */
#include "platform/app/ApplicationConfig.h"

#include "kit/Numbers.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace platform {

namespace {

// Case matters: "TRUE", "yes" and an empty text all give none.
std::optional<bool> toBool(std::string_view v) {
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    return std::nullopt;
}

// Whole text only: "800px" is refused rather than read as 800.
std::optional<int32_t> toInt(std::string_view v) {
    if (v.empty()) return std::nullopt;
    std::size_t i = (v[0] == '-' || v[0] == '+') ? 1 : 0;
    // A sign without digits is no number.
    if (i == v.size()) return std::nullopt;
    int64_t n = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9') return std::nullopt;
        n = n * 10 + (v[i] - '0');
        // Checked after each digit, so n cannot overflow however long the text is. The range is
        // the same on both sides of zero: 2147483647 and -2147483647 pass, one further is refused.
        if (n > 0x7FFFFFFF) return std::nullopt;
    }
    return static_cast<int32_t>(v[0] == '-' ? -n : n);
}

std::optional<uint32_t> toColor(std::string_view v) {
    if (v.starts_with("0x") || v.starts_with("0X") || v.starts_with("#")) {
        v.remove_prefix(v[0] == '#' ? 1 : 2);
        // Eight hex digits are 32 bits, the most n can hold.
        if (v.empty() || v.size() > 8) return std::nullopt;
        uint32_t n = 0;
        for (char c : v) {
            const int d = vudizi::num::hexDigit(c);
            if (d < 0) return std::nullopt;
            n = n << 4 | static_cast<uint32_t>(d);
        }
        // The top eight bits are dropped, so 0x80FF8000 gives 0xFF8000. Short forms are not
        // widened: "#FFF" is 0x000FFF.
        return n & 0xFFFFFFu;
    }
    // Without a prefix the text is decimal: "16744448" is 0xFF8000.
    const auto n = toInt(v);
    if (!n || *n < 0) return std::nullopt;
    return static_cast<uint32_t>(*n) & 0xFFFFFFu;
}

// Returns false for an unknown name or a bad value. Names must match exactly, including case.
bool applyWindowAttribute(WindowAttributes& w, std::string_view name, std::string_view value) {
    auto setBool = [&](bool& field) {
        const auto b = toBool(value);
        if (b) field = *b;
        return b.has_value();
    };
    auto setSize = [&](int32_t& field) {
        const auto n = toInt(value);
        // Sizes run from 1 to 16384.
        if (!n || *n <= 0 || *n > 16384) return false;
        field = *n;
        return true;
    };
    if (name == "width") return setSize(w.width);
    if (name == "height") return setSize(w.height);
    if (name == "x" || name == "y") {
        // Positions may be negative, unlike sizes.
        const auto n = toInt(value);
        if (!n) return false;
        (name == "x" ? w.x : w.y) = *n;
        return true;
    }
    if (name == "title") {
        w.title = std::string(value);
        return true;
    }
    if (name == "resizable") return setBool(w.resizable);
    if (name == "fullscreen") return setBool(w.fullscreen);
    if (name == "borderless") return setBool(w.borderless);
    if (name == "hidden") return setBool(w.hidden);
    if (name == "allowHighDPI") return setBool(w.allowHighDPI);
    if (name == "alwaysOnTop") return setBool(w.alwaysOnTop);
    if (name == "hardware") return setBool(w.hardware);
    if (name == "depthBuffer") return setBool(w.depthBuffer);
    if (name == "stencilBuffer") return setBool(w.stencilBuffer);
    if (name == "vsync") return setBool(w.vsync);
    if (name == "antialiasing") {
        const auto n = toInt(value);
        if (!n || *n < 0 || *n > 16) return false;
        w.antialiasing = *n;
        return true;
    }
    if (name == "background") {
        const auto c = toColor(value);
        if (c) w.background = *c;
        return c.has_value();
    }
    if (name == "frameRate") {
        const double fps = vudizi::num::parseFloat(value);
        // Fractions such as 59.94 are allowed; the first test also refuses NaN, which would pass
        // both comparisons.
        if (!std::isfinite(fps) || fps <= 0 || fps > 1000) return false;
        w.frameRate = fps;
        return true;
    }
    return false;
}

} // namespace

// Arguments are applied in order, so the last of several settings for one attribute wins.
// Arguments without the prefix are skipped without a warning.
std::vector<std::string> ApplicationConfig::applyCommandLine(std::span<const char* const> args) {
    constexpr std::string_view prefix = "--window-";
    std::vector<std::string> warnings;
    for (const char* raw : args) {
        if (!raw) continue;
        const std::string_view arg(raw);
        if (arg == "-v" || arg == "-verbose") {
            verbose = true;
            continue;
        }
        if (!arg.starts_with(prefix)) continue;
        const std::string_view rest = arg.substr(prefix.size());
        // Splits at the first "=", so "--window-title=a=b" sets the title to "a=b".
        const auto eq = rest.find('=');
        // A missing "=" or an empty name is refused here; an empty value goes on, and
        // "--window-title=" clears the title.
        if (eq == std::string_view::npos || eq == 0) {
            warnings.push_back("Ignoring window option \"" + std::string(arg) +
                               "\": expected --window-<attribute>=<value>");
            continue;
        }
        if (!applyWindowAttribute(window, rest.substr(0, eq), rest.substr(eq + 1)))
            warnings.push_back("Ignoring window option \"" + std::string(arg) +
                               "\": unknown attribute or bad value");
    }
    return warnings;
}

} // namespace platform
