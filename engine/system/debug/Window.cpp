/*
 * Runs the debugger's movable windows: a header to drag, an optional resize handle and either a
 * close button or a remembered visibility. construct builds and lays out the parts, then waits for
 * a stage, because dragging needs the stage's mouse events. Moves set the hover flags, a press
 * turns them into dragging or resizing, and further moves then go through reposition or resize,
 * which apply the limits. Windows that cannot be closed take a number from a shared counter and
 * use it as their index in the saved settings.
 */
#include "engine/system/debug/Window.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/system/debug/DebuggerUtil.h"
#include "engine/system/debug/GraphicCloseButton.h"
#include "engine/system/debug/GraphicWindowHandle.h"
#include "engine/system/debug/VzSystemButton.h"
#include "kit/Numbers.h"
#include "platform/display/Event.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vudizi::system::debug {

// Both the number of windows that cannot be closed and the number the next one gets.
int32_t Window::WINDOW_AMOUNT = 0;

namespace {

// Stands for no limit, so the clamping code needs no separate case for it.
constexpr double NO_LIMIT = std::numeric_limits<double>::max();
constexpr int32_t DEFAULT_WINDOW_SETTINGS = 10;

// Lower limit first, so that the upper one wins when they cross.
double windowClamp(double value, double low, double high) { return std::min(std::max(value, low), high); }

// Null without a save or a record in it, so callers have to test the result.
DynamicRecord* windowSaveRecord() { return VzG::save ? VzG::save->data.getRecord() : nullptr; }

} // namespace

const ClassInfo& Window::staticClass() {
    static const ClassInfo& info = ClassInfo::define<Window>("vudizi.system.debug.Window", nullptr).done();
    return info;
}

void Window::construct(const std::string& title, const Ref<platform::BitmapData>& icon, double width,
                       double height, bool resizable, const std::optional<platform::Rectangle>& bounds,
                       bool closable, bool alwaysOnTop) {
    minSize = platform::Point(50, 30);
    _width = vudizi::num::truncInt(std::abs(width));
    _height = vudizi::num::truncInt(std::abs(height));

    // This sets maxSize, which updateSize reads further down.
    updateBounds(bounds);
    _drag = platform::Point(0, 0);
    _resizable = resizable;
    _closable = closable;
    _alwaysOnTop = alwaysOnTop;

    _shadow = make<platform::Bitmap>(make<platform::BitmapData>(1, 2, true, 0xFF000000));
    _background = make<platform::Bitmap>(make<platform::BitmapData>(1, 1, true, BG_COLOR));
    _header = make<platform::Bitmap>(make<platform::BitmapData>(1, HEADER_HEIGHT, true, HEADER_COLOR));
    _background->set_y(_header->get_height());

    _title = DebuggerUtil::createTextField(2, -1);
    _title->set_alpha(HEADER_ALPHA);
    _title->set_text(title);

    addChild(_shadow);
    addChild(_background);
    addChild(_header);
    addChild(_title);

    if (icon) {
        _icon = make<platform::Bitmap>(icon);
        _icon->set_x(5);
        _icon->set_y(2);
        _icon->set_alpha(HEADER_ALPHA);
        // The title starts 2 pixels after the icon: one 12 wide at x 5 puts it at 19.
        _title->set_x(2 + _icon->get_x() + _icon->get_width());
        addChild(_icon);
    }

    if (_resizable) {
        _handle = make<platform::Bitmap>(make<GraphicWindowHandle>(0, 0));
        addChild(_handle);
    }

    if (_closable) {
        _closeButton = make<VzSystemButton>(make<GraphicCloseButton>(0, 0), [this] { close(); });
        _closeButton->set_alpha(HEADER_ALPHA);
        addChild(_closeButton);
    } else {
        // Numbers follow the order of building, so these windows must be built in the same order
        // on every run to find their own saved entries.
        _id = WINDOW_AMOUNT;
        loadSaveData();
        ++WINDOW_AMOUNT;
    }

    // A window of 0 by 0 skips the layout until it is resized; one of 200 by 0 is raised to the
    // minimum height of 30.
    if (_width != 0 || _height != 0) updateSize();
    // Runs after updateSize because it needs the final width and height.
    bound();

    _initListener = platform::EventListener::lambda([this](platform::Event& e) { init(e); });
    _mouseDownListener = platform::EventListener::lambda([this](platform::Event& e) { onMouseDown(e); });
    _removedListener = platform::EventListener::lambda([this](platform::Event& e) { onRemovedFromStage(e); });
    // The window may not be on a stage yet, so init tries again on each frame until it is.
    addEventListener(platform::Event::ENTER_FRAME, _initListener);
}

void Window::init(platform::Event&) {
    platform::Stage* stage = get_stage();
    if (!stage) return;
    removeEventListener(platform::Event::ENTER_FRAME, _initListener);
    // Kept because the listeners must come off this same stage, even once the window has left it.
    _listenedStage = stage;
    stage->addEventListener(platform::MouseEvent::MOUSE_MOVE,
                            platform::EventListener(this, &Window::onMouseMove));
    stage->addEventListener(platform::MouseEvent::MOUSE_UP,
                            platform::EventListener(this, &Window::onMouseUp));
    addEventListener(platform::MouseEvent::MOUSE_DOWN, _mouseDownListener);
    // The stage's listeners hold the window; they must not outlive its time on that stage.
    addEventListener(platform::Event::REMOVED_FROM_STAGE, _removedListener);
}

void Window::onRemovedFromStage(platform::Event&) {
    // Every descendant leaving with the window hears the event too: act once, for the window.
    if (!_listenedStage) return;
    // This also removes the listener for leaving the stage; init adds it again.
    stopListeningToStage();
    _dragging = _resizing = false;
    // Waiting for a frame again lets a window that is put back on a stage resume by itself.
    addEventListener(platform::Event::ENTER_FRAME, _initListener);
}

void Window::stopListeningToStage() {
    if (_listenedStage) {
        _listenedStage->removeEventListener(platform::MouseEvent::MOUSE_MOVE,
                                            platform::EventListener(this, &Window::onMouseMove));
        _listenedStage->removeEventListener(platform::MouseEvent::MOUSE_UP,
                                            platform::EventListener(this, &Window::onMouseUp));
        _listenedStage = nullptr;
    }
    removeEventListener(platform::MouseEvent::MOUSE_DOWN, _mouseDownListener);
    removeEventListener(platform::Event::REMOVED_FROM_STAGE, _removedListener);
}

// Covers both states a window can be in: listening to a stage, or still waiting for one through
// ENTER_FRAME.
void Window::destroy() {
    minSize.reset();
    maxSize.reset();
    _bounds.reset();
    for (Ref<platform::Bitmap>* part : {&_shadow, &_background, &_header, &_handle}) {
        if (*part && (*part)->get_parent() == this) removeChild(*part);
        *part = nullptr;
    }
    if (_title && _title->get_parent() == this) removeChild(_title);
    _title = nullptr;
    _drag.reset();
    if (_closeButton) _closeButton->destroy();
    _closeButton = nullptr;
    stopListeningToStage();
    removeEventListener(platform::Event::ENTER_FRAME, _initListener);
}

void Window::resize(double width, double height) {
    _width = vudizi::num::truncInt(std::abs(width));
    _height = vudizi::num::truncInt(std::abs(height));
    updateSize();
}

void Window::reposition(double x, double y) {
    set_x(x);
    set_y(y);
    bound();
}

void Window::updateBounds(const std::optional<platform::Rectangle>& bounds) {
    _bounds = bounds;
    // The window may grow as large as its bounds but no larger, which leaves bound a position that
    // fits.
    maxSize = bounds ? platform::Point(bounds->width, bounds->height) : platform::Point(NO_LIMIT, NO_LIMIT);
}

// Limits the size first and then lays out the parts from it, so a change to _width or _height
// shows only after this call.
void Window::updateSize() {
    const platform::Point low = minSize.value_or(platform::Point(0, 0));
    const platform::Point high = maxSize.value_or(platform::Point(NO_LIMIT, NO_LIMIT));
    _width = vudizi::num::truncInt(windowClamp(_width, low.x, high.x));
    _height = vudizi::num::truncInt(windowClamp(_height, low.y, high.y));

    // After destroy the parts are gone and only the numbers change.
    if (!_header) return;
    _header->set_scaleX(_width);
    _background->set_scaleX(_width);
    // The background starts below the header, so it covers only the remaining height.
    _background->set_scaleY(_height - _header->get_height());
    _shadow->set_scaleX(_width);
    _shadow->set_y(_height);
    _title->set_width(_width - 4);
    if (_resizable && _handle) {
        _handle->set_x(_width - _handle->get_width());
        _handle->set_y(_height - _handle->get_height());
    }
    if (_closeButton) {
        _closeButton->set_x(_width - _closeButton->get_width() - 3);
        _closeButton->set_y(3);
    }
}

void Window::bound() {
    if (!_bounds) return;
    // The range for x ends at the right edge less the width: in bounds from 0 to 800 a window 200
    // wide asked to go to 700 stops at 600.
    set_x(windowClamp(get_x(), _bounds->left(), _bounds->right() - _width));
    set_y(windowClamp(get_y(), _bounds->top(), _bounds->bottom() - _height));
}

// Acts on the flags that the latest mouse move left; the header wins if both are set.
void Window::onMouseDown(platform::Event&) {
    if (_overHeader) {
        if (_alwaysOnTop) putOnTop();
        _dragging = true;
        // The grip point inside the window, which stays under the pointer during the drag.
        _drag = platform::Point(get_mouseX(), get_mouseY());
    } else if (_overHandle) {
        if (_alwaysOnTop) putOnTop();
        _resizing = true;
        // The distance from the pointer to the far corner: pressing at 195 in a width of 200 keeps
        // 5.
        _drag = platform::Point(_width - get_mouseX(), _height - get_mouseY());
    }
}

void Window::onMouseMove(platform::Event&) {
    // Left of or above the window counts as 0. Otherwise the abs in resize would make the window
    // grow again as the pointer moved further out.
    const double mouseX = std::max(get_mouseX(), 0.0);
    const double mouseY = std::max(get_mouseY(), 0.0);
    platform::DisplayObjectContainer* parent = get_parent();
    if (!parent || !parent->get_visible()) {
        _overHeader = _overHandle = false;
        return;
    }
    const platform::Point drag = _drag.value_or(platform::Point(0, 0));
    if (_dragging) {
        // The pointer can leave the header when the bounds stop the window, so the flag is held
        // for the whole drag.
        _overHeader = true;
        // With a grip of (12, 5) and the parent's pointer at (212, 105), the window goes to (200,
        // 100).
        reposition(parent->get_mouseX() - drag.x, parent->get_mouseY() - drag.y);
    } else if (_resizing) {
        _overHandle = true;
        // With 5 kept from the press, a pointer at 245 asks for a width of 250.
        resize(mouseX + drag.x, mouseY + drag.y);
    } else if (mouseX >= 0 && mouseX <= _width && mouseY >= 0 && mouseY <= _height) {
        _overHeader = _header && mouseX <= _header->get_width() && mouseY <= _header->get_height();
        if (_resizable && _handle)
            _overHandle =
                mouseX >= _width - _handle->get_width() && mouseY >= _height - _handle->get_height();
    } else {
        _overHeader = _overHandle = false;
    }
}

// Listened for on the stage, so a release outside the window ends the drag too.
void Window::onMouseUp(platform::Event&) { _dragging = _resizing = false; }

// Windows that cannot be closed also store the new state, under their own number, and flush the
// save at once.
void Window::setVisible(bool value) {
    set_visible(value);
    if (!_closable) {
        if (DynamicRecord* record = windowSaveRecord()) {
            Dynamic settings = record->get("windowSettings");
            if (!settings.isArray()) {
                // A foreign value cannot hold the entry; a list takes its place.
                settings = Dynamic::array();
                record->set("windowSettings", settings);
            }
            DynamicArray& list = *settings.getArray();
            if (_id >= 0) {
                // Skipped places become false: number 12 in a list of 10 grows it to 13, with 10
                // and 11 false.
                if (list.size() <= static_cast<std::size_t>(_id))
                    list.resize(static_cast<std::size_t>(_id) + 1, false);
                list[static_cast<std::size_t>(_id)] = get_visible();
            }
            VzG::save->flush();
        }
    }
    // The button counts as toggled while the window is hidden, which dims it if it is in toggle
    // mode.
    if (toggleButton) toggleButton->set_toggled(!get_visible());
    if (get_visible() && _alwaysOnTop) putOnTop();
}

void Window::toggleVisible() { setVisible(!get_visible()); }

void Window::putOnTop() { DebuggerUtil::putOnTop(*this); }

void Window::loadSaveData() {
    DynamicRecord* record = windowSaveRecord();
    // The first window to find no settings writes the defaults for all.
    if (record && !record->has("windowSettings")) {
        initSaveData();
        record = windowSaveRecord();
    }
    bool visible = false;
    if (record && _id >= 0) {
        const Dynamic& entry = record->get("windowSettings").at(static_cast<std::size_t>(_id));
        // Only a stored true shows the window; another kind of value, or no save at all, leaves it
        // hidden.
        visible = entry.isBool() && entry.asBool();
    }
    // Setting the flag directly avoids setVisible, which would write the value just read back to
    // the save.
    set_visible(visible);
}

void Window::initSaveData() {
    DynamicRecord* record = windowSaveRecord();
    if (!record) return;
    // The first ten windows start visible, numbers 0 to 9.
    record->set("windowSettings", Dynamic::array(DynamicArray(DEFAULT_WINDOW_SETTINGS, Dynamic(true))));
    VzG::save->flush();
}

} // namespace vudizi::system::debug
