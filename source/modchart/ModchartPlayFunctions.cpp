/*
 * Fills the script's function table with the entries that read and change the play screen's
 * cameras, health, strum line and notes, and the application window. The lambdas capture nothing:
 * they look their target up again on each call through the helpers at the top, so a replaced
 * screen, camera or window is picked up at once. A missing play-screen target raises a script
 * error that carries the function's name, while the window entries do nothing or answer 0 when
 * there is no window. Changes to a note go through touch, which marks it as the script's; readings
 * leave that mark alone.
 */
#include "source/modchart/ModchartPlayFunctions.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "kit/Dynamic.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "source/modchart/ModchartState.h"
#include "source/modchart/ModchartWindow.h"
#include "source/play/Note.h"
#include "source/play/PlayState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace game {

using vudizi::Dynamic;

namespace {

// The name passed in is the one the script called, so the error reads like "setHealth: no play
// screen". fail does not return, which is why the dereference after it needs no further check.
PlayState& play(std::string_view function) {
    if (!PlayState::instance) ModchartBridge::fail(function, "no play screen");
    return *PlayState::instance;
}

vudizi::VzCamera& gameCamera(std::string_view function) {
    if (!vudizi::VzG::camera) ModchartBridge::fail(function, "no game camera");
    return *vudizi::VzG::camera;
}

// Asks for the play screen first, so without one the script hears of the missing screen, not of a
// missing camera.
vudizi::VzCamera& hudCamera(std::string_view function) {
    PlayState& screen = play(function);
    if (!screen.camHUD) ModchartBridge::fail(function, "no HUD camera");
    return *screen.camHUD;
}

// An id is a position in the rendered notes, so it names whichever note sits there at the moment
// of the call. A negative id, one past the end, an empty slot or a missing group gives null; a
// missing play screen still raises the script error.
Note* findNote(std::string_view function, int32_t id) {
    PlayState& screen = play(function);
    if (!screen.notes || id < 0) return nullptr;
    // Both the group's length and its storage bound the id. With length 3 and 5 members, ids 0 to
    // 2 are accepted; a negative length counts as 0 before the cast to an unsigned size.
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(screen.notes->length, 0)),
                                             screen.notes->members.size());
    if (static_cast<std::size_t>(id) >= count) return nullptr;
    return screen.notes->members[static_cast<std::size_t>(id)].get();
}

// The raising form of findNote: a script asking isSustain for a note that is not there gets
// "isSustain: no rendered note 7".
Note& note(std::string_view function, int32_t id) {
    Note* found = findNote(function, id);
    if (!found) ModchartBridge::fail(function, "no rendered note " + vudizi::num::toText(id));
    return *found;
}

// The parent is the note's prevNote. A missing note and a note without a previous one raise
// different messages, so a script can tell them apart.
Note& parent(std::string_view function, int32_t id) {
    Note& child = note(function, id);
    if (!child.prevNote)
        ModchartBridge::fail(function, "rendered note " + vudizi::num::toText(id) + " has no previous note");
    return *child.prevNote;
}

// Changes a note the script owns from now on: the play screen no longer places it.
Note& touch(std::string_view function, int32_t id) {
    note(function, id).modifiedByLua = true;
    return note(function, id);
}

// A number the script gave as a window position or side, truncated; none for one that is not
// finite (such a request is dropped).
std::optional<double> windowValue(const Dynamic& value) {
    const double number = ModchartBridge::toFloat(value);
    if (!std::isfinite(number)) return std::nullopt;
    // Truncation goes toward zero: 10.9 becomes 10 and -10.9 becomes -10.
    return std::trunc(number);
}

// The clamp has to come before the cast, since casting a double outside the range of int32_t is
// undefined; 1e12 becomes 2147483647. A NaN would pass the clamp unchanged, so callers filter
// their values through windowValue first.
int32_t toWindowInt(double value) {
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// The place nearest (x, y) at which a window of that size shows at least a part of itself on
// some display; (x, y) itself when it already does.
std::pair<int32_t, int32_t> keepOnDisplay(double x, double y, double width, double height,
                                          const std::vector<ModchartWindow::DisplayBounds>& displays) {
    // This start value is also the answer when no display has a usable size.
    std::pair<double, double> best = {x, y};
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const ModchartWindow::DisplayBounds& display : displays) {
        if (display.width <= 0 || display.height <= 0) continue;
        // Capping the part at the window's and the display's own size keeps the clamp bounds below
        // in order, which std::clamp requires. A window 40 wide therefore has to show all of its
        // 40, not 64.
        const double partX =
            std::min({double(ModchartPlayFunctions::WINDOW_VISIBLE_PART), width, double(display.width)});
        const double partY =
            std::min({double(ModchartPlayFunctions::WINDOW_VISIBLE_PART), height, double(display.height)});
        // For a display at 0 that is 1920 wide, a window 800 wide and a part of 64, x may run from
        // -736 to 1856, so a request for 5000 lands at 1856.
        const double placedX = std::clamp(x, display.x - width + partX, display.x + display.width - partX);
        const double placedY = std::clamp(y, display.y - height + partY, display.y + display.height - partY);
        const double distance = (placedX - x) * (placedX - x) + (placedY - y) * (placedY - y);
        // Squared distances are enough to rank the displays, and a place that already shows the
        // part has distance 0 and stays as asked. On a tie the earlier display wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = {placedX, placedY};
        }
    }
    return {toWindowInt(best.first), toWindowInt(best.second)};
}

// A borrowed pointer that may be null; ModchartState::window keeps the ownership, so callers test
// it and do not store it.
ModchartWindow* window() { return ModchartState::window.get(); }

} // namespace

// The order of these calls is the order of the entries in the table. A name added twice would
// replace the earlier entry in its place rather than give a second one.
void ModchartPlayFunctions::addScreen(Table& functions) {
    addCameras(functions);
    addNoteReadings(functions);
    addNoteChanges(functions);
}

void ModchartPlayFunctions::addCameras(Table& functions) {
    ModchartBridge::add(functions, "setHudAngle",
                        [](double angle) { hudCamera("setHudAngle").set_angle(angle); });
    ModchartBridge::add(functions, "setHealth", [](double health) { play("setHealth").health = health; });
    // Positions arrive as int32_t, so a script places the cameras on whole coordinates, while
    // angles and zooms keep their fractions.
    ModchartBridge::add(functions, "setHudPosition", [](int32_t x, int32_t y) {
        vudizi::VzCamera& camera = hudCamera("setHudPosition");
        camera.set_x(x);
        camera.set_y(y);
    });
    ModchartBridge::add(functions, "getHudX", [] { return hudCamera("getHudX").x; });
    ModchartBridge::add(functions, "getHudY", [] { return hudCamera("getHudY").y; });
    ModchartBridge::add(functions, "setCamPosition", [](int32_t x, int32_t y) {
        vudizi::VzCamera& camera = gameCamera("setCamPosition");
        camera.set_x(x);
        camera.set_y(y);
    });
    ModchartBridge::add(functions, "getCameraX", [] { return gameCamera("getCameraX").x; });
    ModchartBridge::add(functions, "getCameraY", [] { return gameCamera("getCameraY").y; });
    ModchartBridge::add(functions, "setCamZoom",
                        [](double zoom) { gameCamera("setCamZoom").set_zoom(zoom); });
    ModchartBridge::add(functions, "setHudZoom", [](double zoom) { hudCamera("setHudZoom").set_zoom(zoom); });
    ModchartBridge::add(functions, "setStrumlineY", [](double y) {
        PlayState& screen = play("setStrumlineY");
        if (!screen.strumLine) ModchartBridge::fail("setStrumlineY", "no strum line");
        screen.strumLine->set_y(y);
    });
}

void ModchartPlayFunctions::addNoteReadings(Table& functions) {
    ModchartBridge::add(functions, "getRenderedNotes", [] {
        PlayState& screen = play("getRenderedNotes");
        // A missing group counts as no notes instead of raising an error. A slot below this count
        // may still be empty, and reading that id raises.
        return screen.notes ? screen.notes->length : 0;
    });
    ModchartBridge::add(functions, "getRenderedNoteX",
                        [](int32_t id) { return note("getRenderedNoteX", id).x; });
    ModchartBridge::add(functions, "getRenderedNoteY",
                        [](int32_t id) { return note("getRenderedNoteY", id).y; });
    ModchartBridge::add(functions, "getRenderedNoteType",
                        [](int32_t id) { return note("getRenderedNoteType", id).noteData; });
    ModchartBridge::add(functions, "isSustain",
                        [](int32_t id) { return note("isSustain", id).isSustainNote; });
    ModchartBridge::add(functions, "isParentSustain",
                        [](int32_t id) { return parent("isParentSustain", id).isSustainNote; });
    ModchartBridge::add(functions, "getRenderedNoteParentX",
                        [](int32_t id) { return parent("getRenderedNoteParentX", id).x; });
    ModchartBridge::add(functions, "getRenderedNoteParentY",
                        [](int32_t id) { return parent("getRenderedNoteParentY", id).y; });
    // Answers mustPress, the same flag that picks the player's strums in getRenderedNoteCalcX.
    ModchartBridge::add(functions, "getRenderedNoteHit",
                        [](int32_t id) { return note("getRenderedNoteHit", id).mustPress; });
    ModchartBridge::add(functions, "getRenderedNoteCalcX", [](int32_t id) {
        const Note& found = note("getRenderedNoteCalcX", id);
        // The lane is the magnitude of noteData, so -2 and 2 both give lane 2. The index cannot be
        // negative, and the check below needs to test the upper end alone.
        const auto lane = static_cast<int64_t>(std::floor(std::fabs(static_cast<double>(found.noteData))));
        // playerStrums is indexed from its own first lane; notes without mustPress index
        // strumLineNotes directly.
        const auto& strums = found.mustPress ? PlayState::playerStrums : PlayState::strumLineNotes;
        if (!strums || lane >= static_cast<int64_t>(strums->members.size()) ||
            !strums->members[static_cast<std::size_t>(lane)])
            ModchartBridge::fail("getRenderedNoteCalcX",
                                 "no strum for lane " + vudizi::num::toText(found.noteData));
        return strums->members[static_cast<std::size_t>(lane)]->x;
    });
    ModchartBridge::add(functions, "anyNotes", [] {
        PlayState& screen = play("anyNotes");
        // Looks at the group's storage rather than its length, so it can answer differently from
        // getRenderedNotes.
        return screen.notes && !screen.notes->members.empty();
    });
    ModchartBridge::add(functions, "getRenderedNoteStrumtime",
                        [](int32_t id) { return note("getRenderedNoteStrumtime", id).strumTime; });
    ModchartBridge::add(functions, "getRenderedNoteScaleX", [](int32_t id) {
        const Note& found = note("getRenderedNoteScaleX", id);
        // A note without a scale point reads as unscaled.
        return found.scale ? found.scale->x : 1.0;
    });
}

void ModchartPlayFunctions::addNoteChanges(Table& functions) {
    ModchartBridge::add(functions, "setRenderedNotePos", [](double x, double y, int32_t id) {
        // Tested ahead of touch so that a missing note raises this wording instead of the "no
        // rendered note" message of note.
        if (!findNote("setRenderedNotePos", id))
            throw vudizi::Error("error! you cannot set a rendered notes position when it doesnt exist! ID: " +
                                vudizi::num::toText(id));
        Note& found = touch("setRenderedNotePos", id);
        found.set_x(x);
        found.set_y(y);
    });
    ModchartBridge::add(functions, "setRenderedNoteAlpha",
                        [](double alpha, int32_t id) { touch("setRenderedNoteAlpha", id).set_alpha(alpha); });
    ModchartBridge::add(functions, "setRenderedNoteScale", [](int32_t width, int32_t height, int32_t id) {
        touch("setRenderedNoteScale", id).setGraphicSize(width, height);
    });
    // Uses note and not touch: reading the width must not take the note away from the play
    // screen's placing.
    ModchartBridge::add(functions, "getRenderedNoteWidth",
                        [](int32_t id) { return note("getRenderedNoteWidth", id).width; });
    ModchartBridge::add(functions, "setRenderedNoteAngle",
                        [](double angle, int32_t id) { touch("setRenderedNoteAngle", id).set_angle(angle); });
}

void ModchartPlayFunctions::addWindow(Table& functions) {
    ModchartBridge::add(functions, "setWindowPos", [](Dynamic x, Dynamic y) {
        ModchartWindow* target = window();
        const std::optional<double> placeX = windowValue(x);
        const std::optional<double> placeY = windowValue(y);
        // Both coordinates have to be usable; one bad value drops the whole move instead of moving
        // the window along the other axis.
        if (!target || !placeX || !placeY) return;
        const auto [placedX, placedY] =
            keepOnDisplay(*placeX, *placeY, target->width(), target->height(), target->displays());
        target->move(placedX, placedY);
    });
    ModchartBridge::add(functions, "getWindowX", [] { return window() ? window()->x() : 0; });
    ModchartBridge::add(functions, "getWindowY", [] { return window() ? window()->y() : 0; });
    ModchartBridge::add(functions, "resizeWindow", [](Dynamic width, Dynamic height) {
        ModchartWindow* target = window();
        const std::optional<double> sizeX = windowValue(width);
        const std::optional<double> sizeY = windowValue(height);
        if (!target || !sizeX || !sizeY) return;
        // One list serves both the size limits and the placing below, so the two agree on the
        // displays.
        const std::vector<ModchartWindow::DisplayBounds> displays = target->displays();
        // Up to twice the largest display, so a script can neither hide the window by making it
        // tiny nor ask for a surface no display could show.
        double largestWidth = 0;
        double largestHeight = 0;
        for (const ModchartWindow::DisplayBounds& display : displays) {
            largestWidth = std::max(largestWidth, double(display.width));
            largestHeight = std::max(largestHeight, double(display.height));
        }
        // The widest and the tallest display may be different ones: 1920x1080 beside 1080x1920
        // allows up to 3840x3840. With no usable display the limit is what an int32_t can hold.
        const double limitX = largestWidth > 0 ? 2 * largestWidth : std::numeric_limits<int32_t>::max();
        const double limitY = largestHeight > 0 ? 2 * largestHeight : std::numeric_limits<int32_t>::max();
        // The lower bound of 1 turns a zero or negative request into one pixel.
        const int32_t newWidth = toWindowInt(std::clamp(*sizeX, 1.0, limitX));
        const int32_t newHeight = toWindowInt(std::clamp(*sizeY, 1.0, limitY));
        target->resize(newWidth, newHeight);
        // The position is read after the resize because the new size changes what is visible. On a
        // display starting at 0, a window 800 wide at x -700 shows 100; shrunk to 200 it would
        // show nothing, so it moves to -136.
        const int32_t oldX = target->x();
        const int32_t oldY = target->y();
        const auto [placedX, placedY] = keepOnDisplay(oldX, oldY, newWidth, newHeight, displays);
        if (placedX != oldX || placedY != oldY) target->move(placedX, placedY);
    });
    ModchartBridge::add(functions, "getScreenWidth",
                        [] { return window() ? window()->displayMode().width : 0; });
    ModchartBridge::add(functions, "getScreenHeight",
                        [] { return window() ? window()->displayMode().height : 0; });
    ModchartBridge::add(functions, "getWindowWidth", [] { return window() ? window()->width() : 0; });
    ModchartBridge::add(functions, "getWindowHeight", [] { return window() ? window()->height() : 0; });
}

} // namespace game
