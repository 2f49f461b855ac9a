/*
 * Lets a test see the X screen and press keys on it. Screenshots become Pictures, whose measures
 * count colours, dark pixels or changed pixels, and windows are found by name through Xlib
 * queries. XScreen and KeyFeed each own a separate connection, held as an untyped pointer that
 * stays null when opening fails, and the methods check it before querying. Keys go either to
 * xdotool as a child command or, from KeyFeed, straight to the server, with xdotool as the
 * fallback.
 */
#include "tests/source/window/session/XScreen.h"
#include "platform/display/PngCodec.h"
#include "tests/source/window/session/GameProcess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <unordered_set>

namespace sessiontest {

// Only the right and bottom edges are clipped to the picture, so x and y must not be negative.
// Counting stops as soon as cap is reached, so a result equal to cap means "at least that many".
std::size_t Picture::colours(int x, int y, int w, int h, std::size_t cap) const {
    std::unordered_set<uint32_t> seen;
    for (int j = y; j < y + h && j < height; ++j)
        for (int i = x; i < x + w && i < width; ++i) {
            seen.insert(at(i, j));
            if (seen.size() >= cap) return cap;
        }
    return seen.size();
}

double Picture::blackShare(int x, int y, int w, int h) const {
    std::size_t black = 0, all = 0;
    for (int j = y; j < y + h && j < height; ++j)
        for (int i = x; i < x + w && i < width; ++i) {
            const uint32_t c = at(i, j);
            ++all;
            // Each channel must be below 16: 0xFF0F0F0F counts as black, 0xFF100000 does not. The
            // divisor is the clipped pixel count, and a rectangle wholly past the right or bottom
            // edge gives 0.
            if (((c >> 16) & 0xFF) < 16 && ((c >> 8) & 0xFF) < 16 && (c & 0xFF) < 16) ++black;
        }
    return all ? static_cast<double>(black) / static_cast<double>(all) : 0;
}

double Picture::differenceShare(const Picture& other, int tolerance) const {
    // Pictures that cannot be compared count as wholly different, and so do two empty ones.
    if (other.width != width || other.height != height || pixels.empty()) return 1;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t a = pixels[i], b = other.pixels[i];
        // Shifts 0, 8 and 16 visit blue, green and red; alpha is left out. With a tolerance of 24,
        // a channel that moves from 100 to 124 still matches and one at 125 differs. The break
        // counts a pixel once however many channels differ.
        for (int shift = 0; shift <= 16; shift += 8) {
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (std::abs(d) > tolerance) {
                ++differ;
                break;
            }
        }
    }
    return static_cast<double>(differ) / static_cast<double>(pixels.size());
}

namespace {

// Windows of the program come and go while the test looks at the screen: asking after one that
// just went is a failed query, not the end of the test (Xlib's own handler ends the process).
int ignoreVanishedWindows(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)
        return 0;
    // Any other error is printed and the run goes on, since returning from the handler keeps Xlib
    // from ending the process.
    std::fprintf(stderr, "X error %d (request %d)\n", error->error_code, error->request_code);
    return 0;
}

} // namespace

XScreen::XScreen() {
    _display = XOpenDisplay(nullptr);
    // The handler is process-wide, so it also covers KeyFeed's connection, and it stays set after
    // this object is gone.
    XSetErrorHandler(ignoreVanishedWindows);
}

XScreen::~XScreen() {
    if (_display) XCloseDisplay(static_cast<Display*>(_display));
}

// Gives an empty Picture when there is no display or the server returns no image.
Picture XScreen::capture() const {
    Picture picture;
    auto* display = static_cast<Display*>(_display);
    if (!display) return picture;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // XGetPixel hides the image's byte order and padding. The low 24 bits are taken as red, green
    // and blue, which needs a root visual with that layout; alpha is forced to opaque.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
                0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return picture;
}

void XScreen::savePng(const Picture& picture, const std::filesystem::path& file) {
    if (picture.pixels.empty()) return;
    // An ofstream does not create missing folders.
    std::filesystem::create_directories(file.parent_path());
    const std::vector<uint8_t> bytes =
        platform::PngCodec::encode(picture.pixels, picture.width, picture.height);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned long> XScreen::windows(const std::string& namePattern) const {
    std::vector<unsigned long> out;
    auto* display = static_cast<Display*>(_display);
    if (!display) return out;
    const std::regex pattern(namePattern);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Lists only the root's direct children, in stacking order from bottom to top, so the topmost
    // match comes last.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window can vanish between the listing and this query; the query then returns zero and
        // the window is skipped.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (std::regex_search(windowName(children[i]), pattern)) out.push_back(children[i]);
    }
    if (children) XFree(children);
    return out;
}

std::string XScreen::windowName(unsigned long window) const {
    auto* display = static_cast<Display*>(_display);
    if (!display) return {};
    // The window kit and the message boxes name their windows in UTF-8 (_NET_WM_NAME).
    const Atom utf8Name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length is in 32-bit units, so 1024 reads up to 4096 bytes of the name.
    if (XGetWindowProperty(display, window, utf8Name, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        name.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
    }
    // Falls back to the older WM_NAME when the UTF-8 property is absent, empty or of another type.
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(display, window, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

std::optional<std::pair<int, int>> XScreen::windowSize(unsigned long window) const {
    auto* display = static_cast<Display*>(_display);
    XWindowAttributes attributes;
    if (!display || !XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
    return std::make_pair(attributes.width, attributes.height);
}

void XScreen::tap(const std::string& key) {
    send({"keydown", key});
    // Blocks the caller; at 60 frames a second, 80 ms spans nearly five frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    send({"keyup", key});
}

void XScreen::send(const std::vector<std::string>& commands) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), commands.begin(), commands.end());
    (void)runCommand(argv);
}

KeyFeed::KeyFeed() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    int event = 0, error = 0, major = 0, minor = 0;
    // Without the extension the connection is closed and _display stays null, which sends later
    // keys through xdotool.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return;
    }
    _display = display;
}

KeyFeed::~KeyFeed() {
    if (_display) XCloseDisplay(static_cast<Display*>(_display));
}

void KeyFeed::send(const std::vector<std::pair<std::string, bool>>& keys) {
    if (keys.empty()) return;
    auto* display = static_cast<Display*>(_display);
    std::vector<KeyCode> codes;
    for (const auto& key : keys) {
        const KeySym sym = display ? XStringToKeysym(key.first.c_str()) : NoSymbol;
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        codes.push_back(code);
        // Stopping at the first key without a code means only the last entry of codes can be 0, so
        // the check on codes.back() covers the whole batch. If the second of three keys has no
        // code, codes holds two entries and all three keys go to xdotool, which keeps their order.
        if (code == 0) break;
    }
    if (!display || codes.back() == 0) {
        // A key without a code here is one xdotool maps for the moment.
        std::vector<std::string> commands;
        for (const auto& [name, down] : keys) {
            commands.emplace_back(down ? "keydown" : "keyup");
            commands.push_back(name);
        }
        XScreen::send(commands);
        return;
    }
    // The last argument is a delay in milliseconds; CurrentTime is 0, so the events follow at
    // once.
    for (std::size_t i = 0; i < keys.size(); ++i)
        XTestFakeKeyEvent(display, codes[i], keys[i].second ? True : False, CurrentTime);
    // Sync, not flush: the events are with the server when this returns.
    XSync(display, False);
}

} // namespace sessiontest
