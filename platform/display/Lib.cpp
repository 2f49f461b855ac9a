/*
 * Holds two process-wide values, the clock's start and the root clip, in function-local statics
 * created on first use. The remaining code decides which web addresses may be opened and hands the
 * accepted ones to SDL. getURL asks isOpenableURL first, so both give one verdict on an address.
 */
#include "platform/display/Lib.h"

#include "kit/AsciiCase.h"
#include "platform/display/Sprite.h"

#include <SDL.h>

#include <cctype>
#include <chrono>
#include <string>

namespace platform {

namespace {

const std::chrono::steady_clock::time_point& startTime() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

vudizi::Ref<Sprite>& currentRoot() {
    static vudizi::Ref<Sprite> root;
    return root;
}

// Only s is lowered, so prefix must already be in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (vudizi::asciiLower(s[i]) != prefix[i]) return false;
    return true;
}

} // namespace

int32_t Lib::getTimer() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startTime());
    return static_cast<int32_t>(ms.count());
}

vudizi::Ref<Sprite> Lib::get_current() { return currentRoot(); }

void Lib::setCurrent(const vudizi::Ref<Sprite>& root) { currentRoot() = root; }

bool Lib::isOpenableURL(std::string_view url) {
    const std::size_t scheme = startsWithNoCase(url, "https://")  ? 8
                               : startsWithNoCase(url, "http://") ? 7
                                                                  : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and fail the
    // test.
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

bool Lib::getURL(std::string_view url, std::string_view) {
    if (!isOpenableURL(url)) {
        SDL_Log("Refusing to open \"%s\": only http and https addresses are opened",
                std::string(url).c_str());
        return false;
    }
    // The copy supplies the terminating null that a string_view lacks; SDL returns 0 on success.
    return SDL_OpenURL(std::string(url).c_str()) == 0;
}

} // namespace platform
