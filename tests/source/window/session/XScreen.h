#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sessiontest {

// An RGB picture of the X server's screen.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, opaque

    [[nodiscard]] uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Distinct colours in a rectangle, counted up to `cap`.
    [[nodiscard]] std::size_t colours(int x, int y, int w, int h, std::size_t cap = 64) const;
    // The share of pixels of the rectangle that are (nearly) black.
    [[nodiscard]] double blackShare(int x, int y, int w, int h) const;
    // The share of pixels that differ from `other` by more than `tolerance` in any channel.
    [[nodiscard]] double differenceShare(const Picture& other, int tolerance = 24) const;
};

// The display the tests run on (DISPLAY, from xvfb-run): screenshots and windows through Xlib,
// pointer and message-box events through xdotool, as a player's hands would give them (keys go
// through KeyFeed below).
class XScreen {
public:
    XScreen();
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    [[nodiscard]] bool open() const noexcept { return _display != nullptr; }
    [[nodiscard]] Picture capture() const;
    static void savePng(const Picture& picture, const std::filesystem::path& file);

    // The mapped top-level windows whose name matches the pattern (a regular expression).
    [[nodiscard]] std::vector<unsigned long> windows(const std::string& namePattern) const;
    [[nodiscard]] std::string windowName(unsigned long window) const;
    // Width and height of a window as the server has it.
    [[nodiscard]] std::optional<std::pair<int, int>> windowSize(unsigned long window) const;

    // xdotool key commands, e.g. {"key", "Return"} or {"keydown", "Left", "keydown", "Up"}.
    static void send(const std::vector<std::string>& commands);
    // A press held for a few frames: a press and release inside one frame of the program's
    // would go unseen, as a player's tap never does.
    static void tap(const std::string& key);

private:
    void* _display = nullptr;
};

// Key presses and releases through the X server's test extension, as xdotool makes them, but
// from this process: on a loaded machine starting xdotool takes a few hundred milliseconds, more
// than a note's hit window, and a key must land on the song's time.
class KeyFeed {
public:
    KeyFeed(); // its own connection to DISPLAY
    ~KeyFeed();
    KeyFeed(const KeyFeed&) = delete;
    KeyFeed& operator=(const KeyFeed&) = delete;

    // False without a display or without the extension: then the keys go through xdotool.
    [[nodiscard]] bool open() const noexcept { return _display != nullptr; }
    // Each key by its X name ("Left", "j"), down or up, in order; all reach the server before
    // this returns.
    void send(const std::vector<std::pair<std::string, bool>>& keys);

private:
    void* _display = nullptr;
};

} // namespace sessiontest
