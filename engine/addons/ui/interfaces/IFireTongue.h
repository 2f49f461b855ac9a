#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <string>

namespace vudizi::addons::ui::interfaces {

// A localisation provider: the text to show for a flag in a context, and the font (and its
// size) to use in place of the one a layout names, so that a locale may bring its own faces.
// A provider without faces of its own keeps the defaults, which hand back what they are given.
class IFireTongue : public virtual RefCounted {
public:
    [[nodiscard]] virtual std::string get(const std::string& flag, const std::string& context, bool safe) = 0;
    [[nodiscard]] virtual std::string getFont(const std::string& font) { return font; }
    [[nodiscard]] virtual int32_t getFontSize(const std::string& font, int32_t size) {
        (void)font;
        return size;
    }
    // The current locale code.
    [[nodiscard]] virtual std::string get_locale() const { return ""; }
};

} // namespace vudizi::addons::ui::interfaces
