/*
 * Shows a pointer beside the focused widget and turns keys and gamepad buttons into focus moves
 * and mouse events. Widgets stand in one or more sorted lists: _listIndex picks the list,
 * _location the widget in it, and -1 means no focus. The setters for both end in _updateCursor,
 * which refreshes _current and places, flips or hides the pointer. At each update a moved mouse
 * takes the focus first, then _checkKeys runs the moves through _doInput. It also turns the click
 * keys into press, move and release.
 */
#include "engine/addons/ui/VzUICursor.h"

#include "engine/addons/ui/Anchor.h"
#include "engine/addons/ui/VzMultiGamepad.h"
#include "engine/addons/ui/VzMultiGamepadAnalogStick.h"
#include "engine/addons/ui/VzMultiKey.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/VzUIMouse.h"
#include "engine/addons/ui/interfaces/ICursorPointable.h"
#include "engine/addons/ui/interfaces/IVzUIWidget.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "kit/Numbers.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vudizi::addons::ui {

namespace {

using input::VzGamepadInputID;
using input::VzKey;
using Widgets = std::vector<Ref<VzSprite>>;

using num::INF;

// List bounds, hit tests and click points all measure through this and heightOf, so they agree on
// a widget's size. The widget interface is asked before the plain sprite.
double widthOf(const VzSprite& widget) {
    if (const auto* w = dynamic_cast<const interfaces::IVzUIWidget*>(&widget)) return w->get_width();
    return widget.get_width();
}

double heightOf(const VzSprite& widget) {
    if (const auto* w = dynamic_cast<const interfaces::IVzUIWidget*>(&widget)) return w->get_height();
    return widget.get_height();
}

// Gives -1 for an empty or missing list, the same value that _location uses for no focus.
int32_t lastIndex(const Widgets* widgets) { return widgets ? static_cast<int32_t>(widgets->size()) - 1 : -1; }

Ref<VzSprite> at(const Widgets* widgets, int32_t index) {
    if (!widgets || index < 0 || index >= static_cast<int32_t>(widgets->size())) return nullptr;
    return (*widgets)[static_cast<std::size_t>(index)];
}

// Visible first, then top to bottom, then left to right.
bool sortXYVisible(const Ref<VzSprite>& a, const Ref<VzSprite>& b) {
    // The entries are used without a null test; this holds because addWidget refuses null.
    if (a->visible != b->visible) return a->visible;
    if (a->y != b->y) return a->y < b->y;
    return a->x < b->x;
}

bool sortIDVisible(const Ref<VzSprite>& a, const Ref<VzSprite>& b) {
    if (a->visible != b->visible) return a->visible;
    return a->ID < b->ID;
}

// Lists are ordered by their top left corner alone; unlike widgets, they have no visible flag that
// counts here.
bool sortXYWidgetList(const Ref<CursorList>& a, const Ref<CursorList>& b) {
    if (a->y != b->y) return a->y < b->y;
    return a->x < b->x;
}

// Navigation compares whole pixels.
struct Spot {
    int32_t x;
    int32_t y;
};

// Cutting to whole pixels puts widgets at y 10.2 and 10.9 in the same row, 10.
Spot spotOf(const VzSprite& w) { return {num::truncInt(w.x), num::truncInt(w.y)}; }
Spot spotOf(const CursorList& l) { return {l.x, l.y}; }

// The nearest entry above (direction < 0) or below the start one: nearest row first, then
// nearest in x; -1 when there is none.
template <class T> int32_t findNextY(int32_t direction, int32_t start, const std::vector<Ref<T>>& entries) {
    if (start < 0 || start >= static_cast<int32_t>(entries.size())) return -1;
    const Spot s = spotOf(*entries[static_cast<std::size_t>(start)]);
    int32_t best = -1;
    double bestDy = INF, bestDx = INF;
    for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
        if (i == start) continue;
        const Spot e = spotOf(*entries[static_cast<std::size_t>(i)]);
        const int32_t dy = e.y - s.y;
        // Skips the start's own row and the entries on the wrong side. Going up (direction -1), an
        // entry 20 higher has dy -20: both signs are negative, so it stays in.
        if (dy == 0 || (dy < 0) != (direction < 0)) continue;
        const double ady = std::abs(dy), adx = std::abs(s.x - e.x);
        // From (0, 0) going down, with entries at (50, 20), (10, 20) and (0, 40), the row at 20
        // wins and x 10 beats x 50. On a full tie the earlier entry stays.
        if (ady < bestDy || (ady == bestDy && adx < bestDx)) {
            best = i;
            bestDy = ady;
            bestDx = adx;
        }
    }
    return best;
}

// Past the end going down (or up): the farthest entry the other way, nearest in x.
template <class T> int32_t wrapY(int32_t direction, int32_t start, const std::vector<Ref<T>>& entries) {
    // Unlike findNextY this gives back the start when there is nowhere to go, so the result can be
    // used as an index without a test for -1.
    if (entries.empty() || start < 0 || start >= static_cast<int32_t>(entries.size())) return start;
    const Spot s = spotOf(*entries[static_cast<std::size_t>(start)]);
    int32_t best = start;
    double bestDy = 0, bestDx = INF;
    for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
        if (i == start) continue;
        const Spot e = spotOf(*entries[static_cast<std::size_t>(i)]);
        const int32_t dy = e.y - s.y;
        if (dy == 0 || (dy < 0) == (direction < 0)) continue;
        const double ady = std::abs(dy), adx = std::abs(s.x - e.x);
        // bestDy starts at 0 and dy is not 0 here, so the first candidate is taken. Going down
        // from y 60 with rows at 0 and 20, the row at 0 is 60 away and wins.
        if (ady > bestDy || (ady == bestDy && adx < bestDx)) {
            best = i;
            bestDy = ady;
            bestDx = adx;
        }
    }
    return best;
}

// Meant for a step that leaves the range: with size 5, index 4 and step 1 give 0, index 0 and step
// -1 give 4. A step that stays inside returns the index unmoved, so callers test for that first.
int32_t wrapX(int32_t step, int32_t index, int32_t size) {
    const int32_t s = index + step;
    if (s < 0) return s + size;
    if (s >= size) return s - size;
    return index;
}

} // namespace

VzUICursor::VzUICursor() = default;
VzUICursor::~VzUICursor() = default;

void VzUICursor::construct(Callback newCallback, int32_t newInputMethod, int32_t defaultKeys,
                           const graphics::VzGraphicAsset& asset) {
    wrap = true;
    _location = -1;
    _listIndex = 0;
    gamepadAutoConnect = GamepadAutoConnectPreference::FirstActive();
    dispatchEvents = true;
    _clickPressed = false;
    lastMouseX = lastMouseY = 0;
    _clickTime = 0;
    graphics::VzGraphicAsset graphic = asset;
    // Without a graphic of its own the cursor takes the finger picture that suits the screen: the
    // big one from a height of 400 up.
    if (graphic.isNull())
        graphic = std::string(VzG::height >= 400 ? "vudizi/vudizi-ui/img/finger_big.png"
                                                 : "vudizi/vudizi-ui/img/finger_small.png");
    VzUISprite::construct(0, 0, graphic);
    inputMethod = newInputMethod;
    // Starts with one empty list, so that addWidget has somewhere to put things. addWidgetList
    // fills this one before it makes new ones.
    _lists = {make<CursorList>()};
    _current = _lists[0];
    anchor = make<Anchor>(-2, 0, "left", "center", "right", "center");
    // Must come after gamepadAutoConnect is set, because binding the keys looks for a gamepad by
    // that preference.
    setDefaultKeys(defaultKeys);
    callback = std::move(newCallback);
    scrollFactor->set(0, 0);
    const Ref<input::VzMouse> engineMouse = VzG::mouse;
    // The cursor needs a mouse whose position it can take over during a click. One already of that
    // kind is shared, another is replaced, and without an engine mouse _newMouse stays null.
    if (engineMouse && !dynamic_cast<VzUIMouse*>(engineMouse.get())) {
        _newMouse = make<VzUIMouse>(engineMouse->cursorContainer);
        VzG::set_mouse(_newMouse);
    } else {
        _newMouse = refCast<VzUIMouse>(engineMouse);
    }
}

std::vector<Ref<VzSprite>>* VzUICursor::currentWidgets() const {
    return _current ? &_current->widgets : nullptr;
}

const std::vector<Ref<VzSprite>>& VzUICursor::widgets() const {
    // A shared empty list lets this return a reference even when there is no current list.
    static const Widgets none;
    return _current ? _current->widgets : none;
}

// Stores a pointable widget in the current list and opens up any other group, member by member,
// through recursion; what is neither is ignored. Duplicates are not filtered out. The sort at the
// end can shift positions, and _location is not adjusted for it.
void VzUICursor::addWidget(const Ref<VzSprite>& widget) {
    Widgets* widgets = currentWidgets();
    if (!widget || !widgets) return;
    if (dynamic_cast<interfaces::ICursorPointable*>(widget.get())) {
        widgets->push_back(widget);
    } else if (auto* group = dynamic_cast<VzUIGroup*>(widget.get())) {
        // A copy: a member's own handling must not disturb the walk.
        const Widgets members = group->get_members();
        for (const Ref<VzSprite>& member : members)
            if (member && dynamic_cast<interfaces::IVzUIWidget*>(member.get())) addWidget(member);
    }
    std::stable_sort(widgets->begin(), widgets->end(), sortXYVisible);
}

void VzUICursor::addWidgetList(const std::vector<Ref<VzSprite>>& given) {
    // The same widgets in the same order are taken once. Empty lists are exempt from this test.
    for (const Ref<CursorList>& list : _lists)
        if (!given.empty() && list->source == given) return;
    double left = INF, top = INF, right = -INF, bottom = -INF;
    for (const Ref<VzSprite>& w : given) {
        if (!w) continue;
        left = std::min(left, w->x);
        top = std::min(top, w->y);
        right = std::max(right, w->x + widthOf(*w));
        bottom = std::max(bottom, w->y + heightOf(*w));
    }
    Ref<CursorList> list;
    // Reuses the empty list made at the start, which would otherwise remain as a stop with nothing
    // in it.
    if (_lists.size() == 1 && _lists[0]->widgets.empty()) {
        list = _lists[0];
        list->widgets.clear();
    } else {
        list = make<CursorList>();
        _lists.push_back(list);
    }
    // left is still infinite if there was no widget to measure; the bounds are then 0, as infinity
    // has no whole-number form.
    const bool empty = left == INF;
    list->x = empty ? 0 : num::truncInt(left);
    list->y = empty ? 0 : num::truncInt(top);
    // Widgets at x 10 with width 20 and at x 50 with width 30 span 10 to 80, so the width is 70.
    list->width = empty ? 0 : num::truncInt(right - left);
    list->height = empty ? 0 : num::truncInt(bottom - top);
    list->source = given;
    const Ref<CursorList> before = _current;
    // addWidget writes to the current list, so the new one takes that place for the loop and the
    // old one returns afterwards.
    _current = list;
    for (const Ref<VzSprite>& w : given) addWidget(w);
    _current = before;
    // Sorting may move lists to other indices while _listIndex stays; addWidgetsFromUI sets it
    // anew once it has added them all.
    std::stable_sort(_lists.begin(), _lists.end(), sortXYWidgetList);
    for (const Ref<CursorList>& l : _lists)
        std::stable_sort(l->widgets.begin(), l->widgets.end(), sortXYVisible);
}

void VzUICursor::addWidgetsFromUI(const Ref<VzUI>& ui) {
    if (!ui) return;
    if (ui->cursorLists) {
        // A copy: the layout may drop its lists while the cursor still walks them.
        const std::vector<Widgets> lists = *ui->cursorLists;
        for (const Widgets& list : lists) addWidgetList(list);
        // Set by hand before the setters, because set_location limits its value by the size of the
        // current list.
        _current = _lists.empty() ? nullptr : _lists[0];
        set_location(0);
        set_listIndex(0);
        return;
    }
    // A copy: adding never changes the layout, but a widget's handling might.
    const Widgets members = ui->get_members();
    for (const Ref<VzSprite>& member : members)
        if (member && (dynamic_cast<interfaces::ICursorPointable*>(member.get()) ||
                       dynamic_cast<VzUIGroup*>(member.get())))
            addWidget(member);
}

bool VzUICursor::removeWidget(const Ref<VzSprite>& widget, CursorList* list) {
    if (!list) list = _current.get();
    if (!list) return false;
    const auto found = std::find(list->widgets.begin(), list->widgets.end(), widget);
    if (found == list->widgets.end()) return false;
    list->widgets.erase(found);
    // Erasing keeps the order; the sort takes in widgets that have moved or been hidden since the
    // last one.
    std::stable_sort(list->widgets.begin(), list->widgets.end(), sortXYVisible);
    return true;
}

void VzUICursor::clearWidgets() {
    if (_current) _current->widgets.clear();
}

// Goes back to the state that construct leaves: one empty list and no focus. clearWidgets, in
// contrast, empties the current list and keeps the others.
void VzUICursor::clearLists() {
    _lists = {make<CursorList>()};
    _current = _lists[0];
    _location = -1;
    _listIndex = 0;
}

void VzUICursor::sortWidgets(SortMethod method, CursorList* list) {
    if (!list) list = _current.get();
    if (!list) return;
    std::stable_sort(list->widgets.begin(), list->widgets.end(),
                     method == SortMethod::XY ? sortXYVisible : sortIDVisible);
}

Ref<VzSprite> VzUICursor::getCurrentWidget() const { return at(currentWidgets(), _location); }

int32_t VzUICursor::set_location(int32_t value) {
    const int32_t size = static_cast<int32_t>(widgets().size());
    // Limits the top end alone: with 3 widgets a value of 7 becomes 2, and an empty list gives -1.
    // Negative values pass through and hide the cursor.
    _location = value < size ? value : size - 1;
    _updateCursor();
    return _location;
}

int32_t VzUICursor::set_listIndex(int32_t value) {
    const int32_t count = static_cast<int32_t>(_lists.size());
    // Asks about the list being left, since _current still points to it. Coming from an empty list
    // there is no focus, otherwise the focus goes to index 0.
    const bool wasEmpty = widgets().empty();
    // The inner max keeps the range valid when there are no lists: the upper end is then 0 instead
    // of -1.
    _listIndex = std::clamp(value, 0, std::max(count - 1, 0));
    _location = wasEmpty ? -1 : 0;
    _updateCursor();
    _updateCursor();
    return _listIndex;
}

bool VzUICursor::jumpTo(const Ref<VzSprite>& widget) {
    for (std::size_t i = 0; i < _lists.size(); ++i) {
        const Widgets& ws = _lists[i]->widgets;
        const auto found = std::find(ws.begin(), ws.end(), widget);
        if (found == ws.end()) continue;
        const auto index = static_cast<int32_t>(found - ws.begin());
        // The list has to be set first, because set_listIndex resets the location.
        set_listIndex(static_cast<int32_t>(i));
        set_location(index);
        return true;
    }
    return false;
}

// Focuses the visible widget under the point, edges included, over all the lists. Where several
// overlap the nearest centre wins; with no hit the focus stays and the result is false.
bool VzUICursor::jumpToXY(double px, double py) {
    int32_t bestList = -1, bestIndex = -1;
    double bestDistance = INF;
    for (std::size_t l = 0; l < _lists.size(); ++l) {
        const Widgets& ws = _lists[l]->widgets;
        for (std::size_t i = 0; i < ws.size(); ++i) {
            const VzSprite* w = ws[i].get();
            if (!w || !w->visible) continue;
            const double wd = widthOf(*w), ht = heightOf(*w);
            if (px < w->x || px > w->x + wd || py < w->y || py > w->y + ht) continue;
            const double dx = w->x + wd * 0.5 - px, dy = w->y + ht * 0.5 - py;
            // The squared distance is enough for comparing. For the point (10, 10), a square from
            // 0 to 100 scores 3200 and one from 0 to 20 scores 0, so the small one on top of a
            // large one can be reached.
            const double distance = dx * dx + dy * dy;
            if (distance < bestDistance) {
                bestDistance = distance;
                bestList = static_cast<int32_t>(l);
                bestIndex = static_cast<int32_t>(i);
            }
        }
    }
    if (bestIndex < 0) return false;
    set_listIndex(bestList);
    set_location(bestIndex);
    return true;
}

// Walks from start, one index at a time, to the first visible widget. With 5 widgets, start 3 and
// both 3 and 4 hidden, a forward walk goes on to 0 if it may wrap. If it finds none, the location
// ends at -1.
void VzUICursor::findVisibleLocation(int32_t start, bool forward, bool wrapAround) {
    set_location(start);
    if (_location == -1) return;
    bool wrapped = false;
    // Bounded: each pass either steps towards an end or wraps, and wraps only once.
    for (;;) {
        const Ref<VzSprite> widget = getCurrentWidget();
        if (widget && widget->visible) return;
        const int32_t last = lastIndex(currentWidgets());
        if (forward) {
            if (_location >= last) {
                if (!wrapAround || wrapped) {
                    set_location(-1);
                    return;
                }
                // Going round once has covered the whole list, so a second arrival at the end
                // gives up.
                set_location(0);
                wrapped = true;
            } else {
                set_location(_location + 1);
            }
        } else {
            // A start below 0 counts as the first index, or a backward walk would never end.
            if (_location <= 0) {
                if (!wrapAround || wrapped) {
                    set_location(-1);
                    return;
                }
                set_location(last);
                wrapped = true;
            } else {
                set_location(_location - 1);
            }
        }
    }
}

// Makes one move. A vertical step goes by position on the screen, a horizontal one by index; if
// both are given the vertical one counts. The callback is told the target, or null for a move that
// had nowhere to go, in which case the focus stays.
void VzUICursor::_doInput(int32_t xStep, int32_t yStep, int32_t recursion) {
    // Swallows one input and clears the flag, so the next one works again.
    if (ignoreNextInput) {
        ignoreNextInput = false;
        return;
    }
    bool noTarget = false;
    if (yStep != 0) {
        Widgets* ws = currentWidgets();
        // Nothing focused gives no row to start from: the move is void.
        if (!getCurrentWidget()) {
            noTarget = true;
        } else if (const int32_t r = findNextY(yStep, _location, *ws); r != -1) {
            set_location(std::min(r, lastIndex(ws)));
        } else if (!wrap) {
            noTarget = true;
        } else if (_lists.size() == 1) {
            set_location(wrapY(yStep, _location, *ws));
        } else {
            // With several lists, each counts as one block placed at its top left corner. If none
            // lies further on, the search wraps round to the far end.
            int32_t l = findNextY(yStep, _listIndex, _lists);
            if (l == -1) l = wrapY(yStep, _listIndex, _lists);
            set_listIndex(l);
            // set_listIndex has put the focus on the first widget; a move upwards enters the list
            // from its end instead.
            if (yStep < 0) set_location(lastIndex(currentWidgets()));
        }
    } else {
        const int32_t size = static_cast<int32_t>(widgets().size());
        const int32_t n = _location + xStep;
        // Rows follow each other in the index, so moving right from the end of a row reaches the
        // next one: in two rows of three, index 2 goes to 3.
        if (n >= 0 && n < size) {
            set_location(n);
        } else if (!wrap) {
            // The focus stays.
        } else if (_lists.size() == 1) {
            set_location(wrapX(xStep, _location, size));
        } else {
            const auto count = static_cast<int32_t>(_lists.size());
            const int32_t m = _listIndex + xStep;
            // Takes the neighbouring list if there is one, otherwise the one at the other end:
            // from the last of 3 lists, a step right gives list 0.
            set_listIndex(m >= 0 && m < count ? m : wrapX(xStep, _listIndex, count));
            if (xStep < 0) set_location(lastIndex(currentWidgets()));
        }
    }
    const Ref<VzSprite> target = noTarget ? nullptr : getCurrentWidget();
    // Repeats the step while it lands on hidden widgets. The bound ends this when they are all
    // hidden: with 3 widgets there are at most 3 further steps. The return keeps the outer calls
    // from sending the event again.
    if (target && currentWidgets() && !target->visible &&
        recursion < static_cast<int32_t>(widgets().size())) {
        _doInput(xStep, yStep, recursion + 1);
        return;
    }
    if (callback) callback(JUMP_EVENT, target);
}

// A check box is pointed at by its box, not by the whole of it with its label.
VzObject& VzUICursor::cursorTarget(VzSprite& widget) const {
    if (auto* checkBox = dynamic_cast<VzUICheckBox*>(&widget); checkBox && checkBox->box)
        return *checkBox->box;
    return widget;
}

void VzUICursor::_updateCursor() {
    // _current is derived from _listIndex here, so an index out of range leads to no list and a
    // hidden cursor.
    _current = _listIndex >= 0 && _listIndex < static_cast<int32_t>(_lists.size())
                   ? _lists[static_cast<std::size_t>(_listIndex)]
                   : nullptr;
    if (_location < 0 || !_current) {
        set_visible(false);
        return;
    }
    active = true;
    set_visible(true);
    const Ref<VzSprite> widget = getCurrentWidget();
    if (!widget || !anchor) return;
    // Copies the widget's scroll factor, so the cursor scrolls along with a widget in the world
    // and stays fixed with one that does not move.
    if (widget->scrollFactor) scrollFactor->set(widget->scrollFactor->x, widget->scrollFactor->y);
    VzObject& target = cursorTarget(*widget);
    anchor->anchorThing(*this, target);
    bool flipH = false, flipV = false;
    // Tests whether the placed cursor sticks out of the screen. One hanging on the widget's left
    // side at x -12 is moved to the other side and mirrored.
    if (x < 0) {
        flipH = true;
        _flipAnchor("left", target);
    } else if (x + get_width() > VzG::width) {
        flipH = true;
        _flipAnchor("right", target);
    }
    if (y < 0) {
        flipV = true;
        _flipAnchor("top", target);
    } else if (y + get_height() > VzG::height) {
        flipV = true;
        _flipAnchor("bottom", target);
    }
    // Both flips start from false at each call, so the cursor turns back as soon as there is room
    // again.
    set_flipX(flipH);
    set_flipY(flipV);
}

void VzUICursor::_flipAnchor(const std::string& edge, VzObject& target) {
    Ref<Anchor>* cache = nullptr;
    bool horizontal = false;
    // Flipping makes sense only if the anchor holds the side that sticks out; in other cases no
    // cache is chosen and the cursor stays put. Each side keeps its flipped anchor, which is
    // offered to getFlipped for reuse.
    if (edge == "left" && anchor->x.side == Anchor::LEFT) {
        cache = &_leftAnchor;
        horizontal = true;
    } else if (edge == "right" && anchor->x.side == Anchor::RIGHT) {
        cache = &_rightAnchor;
        horizontal = true;
    } else if (edge == "top" && anchor->y.side == Anchor::TOP) {
        cache = &_topAnchor;
    } else if (edge == "bottom" && anchor->y.side == Anchor::BOTTOM) {
        cache = &_bottomAnchor;
    }
    if (!cache) return;
    *cache = anchor->getFlipped(horizontal, !horizontal, *cache);
    (*cache)->anchorThing(*this, target);
}

// Throws away the present bindings and builds new ones from the flags, which can be combined. The
// flags are remembered so that set_gamepad can repeat this for another pad.
void VzUICursor::setDefaultKeys(int32_t flags) {
    _defaultCode = flags;
    _clearKeys();
    _newKeys();
    using Codes = VzBaseMultiInput::Codes;
    const auto key = [](int32_t code, Codes combos = std::nullopt, Codes forbiddens = std::nullopt) {
        return make<VzMultiKey>(code, std::move(combos), std::move(forbiddens));
    };
    const Codes shift = std::vector<int32_t>{VzKey::SHIFT};
    if (flags & KEYS_TAB) {
        // Shift is forbidden for the move right and required for the move left; without that
        // Shift+Tab would trigger both.
        _addToKeys(keysRight, key(VzKey::TAB, std::nullopt, shift));
        _addToKeys(keysLeft, key(VzKey::TAB, shift));
        _addToKeys(keysClick, key(VzKey::ENTER));
    }
    const auto keySet = [&](int32_t right, int32_t left, int32_t down, int32_t up) {
        _addToKeys(keysRight, key(right));
        _addToKeys(keysLeft, key(left));
        _addToKeys(keysDown, key(down));
        _addToKeys(keysUp, key(up));
        // Several key sets add Enter; _addToKeys drops the repeats, so one press is not bound
        // twice.
        _addToKeys(keysClick, key(VzKey::ENTER));
    };
    if (flags & KEYS_ARROWS) keySet(VzKey::RIGHT, VzKey::LEFT, VzKey::DOWN, VzKey::UP);
    if (flags & KEYS_WASD) keySet(VzKey::D, VzKey::A, VzKey::S, VzKey::W);
    if (flags & KEYS_NUMPAD)
        keySet(VzKey::NUMPADSIX, VzKey::NUMPADFOUR, VzKey::NUMPADTWO, VzKey::NUMPADEIGHT);

    // Searches all active pads here, and may still find none. The bindings then hold a null pad
    // until update finds one and calls set_gamepad.
    if (!_gamepad) _gamepad = getGamepad(true);
    const auto button = [this](int32_t id) { return make<VzMultiGamepad>(_gamepad, id); };
    if (flags & GAMEPAD_DPAD) {
        _addToKeys(keysLeft, button(VzGamepadInputID::DPAD_LEFT));
        _addToKeys(keysRight, button(VzGamepadInputID::DPAD_RIGHT));
        _addToKeys(keysDown, button(VzGamepadInputID::DPAD_DOWN));
        _addToKeys(keysUp, button(VzGamepadInputID::DPAD_UP));
        _addToKeys(keysClick, button(VzGamepadInputID::A));
    }
    if (flags & GAMEPAD_SHOULDER_BUTTONS) {
        _addToKeys(keysLeft, button(VzGamepadInputID::LEFT_SHOULDER));
        _addToKeys(keysRight, button(VzGamepadInputID::RIGHT_SHOULDER));
        _addToKeys(keysClick, button(VzGamepadInputID::A));
    }
    const auto stickSet = [&](int32_t stick) {
        const auto dir = [&](XY axis, bool positive) {
            return make<VzMultiGamepadAnalogStick>(_gamepad, StickInput{stick, axis, positive});
        };
        _addToKeys(keysLeft, dir(XY::X, false));
        _addToKeys(keysRight, dir(XY::X, true));
        // The stick's negative y direction means up, in line with screen coordinates.
        _addToKeys(keysUp, dir(XY::Y, false));
        _addToKeys(keysDown, dir(XY::Y, true));
        _addToKeys(keysClick, button(VzGamepadInputID::A));
    };
    if (flags & GAMEPAD_LEFT_STICK) stickSet(VzGamepadInputID::LEFT_ANALOG_STICK);
    if (flags & GAMEPAD_RIGHT_STICK) stickSet(VzGamepadInputID::RIGHT_ANALOG_STICK);
}

void VzUICursor::_addToKeys(std::optional<Bindings>& list, const Ref<VzBaseMultiInput>& input) {
    if (!list) return;
    // An equal binding is skipped and the first one kept. A list that has been reset takes
    // nothing, so _newKeys must run before.
    for (const Ref<VzBaseMultiInput>& existing : *list)
        if (input->equals(existing.get())) return;
    list->push_back(input);
}

void VzUICursor::_clearKeys() {
    for (std::optional<Bindings>* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) {
        if (!*list) continue;
        while (!(*list)->empty()) {
            // Taken off the list before it is destroyed, so the list does not hold a destroyed
            // input at any moment.
            const Ref<VzBaseMultiInput> input = (*list)->back();
            (*list)->pop_back();
            if (input) input->destroy();
        }
        list->reset();
    }
}

void VzUICursor::_newKeys() {
    for (std::optional<Bindings>* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick})
        list->emplace();
}

// Picks a pad by preference. With exhaustive set, any active pad will do if that fails, even when
// the preference is Never.
Ref<input::VzGamepad> VzUICursor::getGamepad(bool exhaustive) const {
    const auto& manager = VzG::gamepads;
    if (!manager) return nullptr;
    Ref<input::VzGamepad> pad;
    using Kind = GamepadAutoConnectPreference::Kind;
    switch (gamepadAutoConnect.kind) {
    case Kind::Never: break;
    case Kind::FirstActive: pad = manager->getFirstActiveGamepad(); break;
    case Kind::LastActive: pad = manager->lastActive; break;
    case Kind::GamepadID: {
        const int32_t id = gamepadAutoConnect.id;
        if (id >= 0 && id < static_cast<int32_t>(manager->_activeGamepads.size()))
            pad = manager->_activeGamepads[static_cast<std::size_t>(id)];
        break;
    }
    }
    if (!pad && exhaustive) {
        // Takes the smaller of the two counts, with a negative one as 0, so the loop stays inside
        // the array.
        const auto n = std::min(static_cast<std::size_t>(std::max(manager->get_numActiveGamepads(), 0)),
                                manager->_activeGamepads.size());
        for (std::size_t i = 0; i < n && !pad; ++i) pad = manager->_activeGamepads[i];
    }
    return pad;
}

const Ref<input::VzGamepad>& VzUICursor::set_gamepad(const Ref<input::VzGamepad>& pad) {
    _gamepad = pad;
    // Rebuilds all the bindings from the stored flags; inputs put into the lists by other means
    // are destroyed in the process.
    setDefaultKeys(_defaultCode);
    for (std::optional<Bindings>* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick})
        if (*list)
            for (const Ref<VzBaseMultiInput>& input : **list)
                if (auto* padInput = dynamic_cast<VzMultiGamepad*>(input.get())) padInput->gamepad = pad;
    return _gamepad;
}

void VzUICursor::update(double elapsed) {
    // Looks again at each update until a pad turns up, by preference alone and without the wider
    // search.
    if (!_gamepad)
        if (const Ref<input::VzGamepad> pad = getGamepad(false)) set_gamepad(pad);
    // Reacts to movement, not to position: a mouse at rest on a widget does not pull the focus
    // back after a key has moved it.
    if (const Ref<input::VzMouse> mouse = VzG::mouse;
        mouse && (mouse->x != lastMouseX || mouse->y != lastMouseY)) {
        // The pointer takes the focus along without showing or hiding the cursor.
        const bool wasVisible = visible;
        jumpToXY(mouse->x, mouse->y);
        set_visible(wasVisible);
        lastMouseX = mouse->x;
        lastMouseY = mouse->y;
    }
    _checkKeys();
    // Added after the keys are checked, so the time is still 0 during the check in which a press
    // begins.
    _clickTime += elapsed;
    VzUISprite::update(elapsed);
}

void VzUICursor::_checkKeys() {
    // Kept from before the moves, because they change the location and may make a hidden cursor
    // visible.
    const int32_t lastLocation = _location;
    const bool wasVisible = visible;
    const auto firstJustPressed = [](const std::optional<Bindings>& list) {
        return list && std::any_of(list->begin(), list->end(), [](const Ref<VzBaseMultiInput>& input) {
                   return input && input->justPressed();
               });
    };
    // The four directions are tested independently, so a diagonal press makes two moves, the
    // vertical one first.
    if (firstJustPressed(keysUp)) _doInput(0, -1);
    if (firstJustPressed(keysDown)) _doInput(0, 1);
    if (firstJustPressed(keysLeft)) _doInput(-1, 0);
    if (firstJustPressed(keysRight)) _doInput(1, 0);
    // The press that reveals a hidden cursor shows it where it was.
    if (!wasVisible && visible && lastLocation != -1) set_location(lastLocation);

    if (_clickKeysJustPressed()) {
        if (ignoreNextInput) {
            ignoreNextInput = false;
        } else {
            _clickPressed = true;
            _clickTime = 0;
            _doPress();
        }
    }
    // While the key is held a mouse move is sent at each update. The release waits for _clickTime
    // to pass 0: a press sets it to 0, update adds perhaps 0.016, and the next check may release.
    // A press and its release therefore fall in different updates.
    if (_clickKeysPressed()) {
        _clickPressed = true;
        _doMouseMove();
    } else if (_clickTime > 0 && _clickPressed) {
        // Runs before the flag is cleared, because _doRelease reads _clickPressed to decide on the
        // click event.
        _doRelease();
        _clickPressed = false;
    }
}

bool VzUICursor::_clickKeysPressed() const {
    return keysClick &&
           std::any_of(keysClick->begin(), keysClick->end(),
                       [](const Ref<VzBaseMultiInput>& input) { return input && input->pressed(); });
}

// True in the moment of pressing, where _clickKeysPressed stays true for as long as a key is held.
bool VzUICursor::_clickKeysJustPressed() const {
    return keysClick &&
           std::any_of(keysClick->begin(), keysClick->end(),
                       [](const Ref<VzBaseMultiInput>& input) { return input && input->justPressed(); });
}

// Finds the middle of the focused widget on the screen. The point comes from a pool, so the caller
// has to give it back with put; null means nothing is focused.
Ref<math::VzPoint> VzUICursor::_getWidgetPoint(VzCamera* camera) const {
    const Ref<VzSprite> widget = getCurrentWidget();
    if (!widget) return nullptr;
    if (!camera) camera = VzG::camera.get();
    Ref<math::VzPoint> p = widget->getScreenPosition(math::VzPoint::get(), camera);
    // Scales the position before half the size is added: (100, 50) at scale 2 becomes (200, 100),
    // and a widget of 40 by 20 then gives (220, 110).
    if (camera) p->set(p->x * camera->totalScaleX, p->y * camera->totalScaleY);
    p->set(p->x + widthOf(*widget) * 0.5, p->y + heightOf(*widget) * 0.5);
    return p;
}

// Sends a made-up mouse event to the stage, with the modifier keys as they are held now. Without a
// stage nothing is sent.
void VzUICursor::_dispatch(std::string_view type, double px, double py) const {
    platform::Stage* stage = VzG::get_stage();
    if (!stage) return;
    const auto& keys = VzG::keys;
    const auto held = [&](int32_t code) {
        return keys && keys->checkStatus(code, input::VzInputState::PRESSED);
    };
    platform::MouseEvent event(type, true, false, px, py, stage, held(VzKey::CONTROL), held(VzKey::ALT),
                               held(VzKey::SHIFT));
    event.stageX = px;
    event.stageY = py;
    stage->dispatchEvent(event);
}

namespace {
// Without a camera the zoom counts as 1, which leaves coordinates unchanged.
double cameraZoom() { return VzG::camera ? VzG::camera->zoom : 1.0; }
} // namespace

// Presses the mouse button on the focused widget. A point passed in remains the caller's, while
// one fetched here goes back to the pool at the end. The callback is told even when dispatchEvents
// is off.
void VzUICursor::_doPress(const Ref<math::VzPoint>& given) {
    const Ref<VzSprite> widget = getCurrentWidget();
    if (!widget) return;
    const Ref<math::VzPoint> point = given ? given : _getWidgetPoint();
    if (!point) return;
    if (dispatchEvents)
        _dispatch(platform::MouseEvent::MOUSE_DOWN, point->x * cameraZoom(), point->y * cameraZoom());
    if (callback) callback(DOWN_EVENT, widget);
    if (!given) point->put();
}

void VzUICursor::_doMouseMove(const Ref<math::VzPoint>& given) {
    const Ref<math::VzPoint> point = given ? given : _getWidgetPoint();
    if (!point) return;
    if (dispatchEvents) {
        if (const Ref<input::VzMouse> mouse = VzG::mouse)
            mouse->setGlobalScreenPositionUnsafe(point->x, point->y);
        // Stops the mouse from following the real pointer while the cursor holds it over the
        // widget; _doRelease switches this on again.
        if (_newMouse) _newMouse->updateGlobalScreenPosition = false;
        _dispatch(platform::MouseEvent::MOUSE_MOVE, point->x, point->y);
    }
    if (!given) point->put();
}

void VzUICursor::_doRelease(const Ref<math::VzPoint>& given) {
    const Ref<VzSprite> widget = getCurrentWidget();
    if (!widget) return;
    const Ref<math::VzPoint> point = given ? given : _getWidgetPoint();
    if (!point) return;
    if (dispatchEvents) {
        const double px = point->x * cameraZoom(), py = point->y * cameraZoom();
        _dispatch(platform::MouseEvent::MOUSE_UP, px, py);
        // A click needs a press before it. A release without one sends the button going up and no
        // click, though the callback below still gets CLICK_EVENT.
        if (_clickPressed) _dispatch(platform::MouseEvent::CLICK, px, py);
    }
    if (callback) callback(CLICK_EVENT, widget);
    if (_newMouse) {
        // Back under the real pointer.
        _newMouse->updateGlobalScreenPosition = true;
        const Ref<VzGame> game = VzG::game;
        // Cut to whole pixels, and 0 if there is no game to ask.
        const double mx = game ? std::trunc(game->get_mouseX()) : 0;
        const double my = game ? std::trunc(game->get_mouseY()) : 0;
        _newMouse->setGlobalScreenPositionUnsafe(mx, my);
    }
    if (!given) point->put();
}

void VzUICursor::destroy() {
    VzUISprite::destroy();
    // Drops this reference alone; a mouse installed through VzG stays in use there.
    _newMouse = nullptr;
    _clearKeys();
    if (anchor) anchor->destroy();
    anchor = nullptr;
    _leftAnchor = _rightAnchor = _topAnchor = _bottomAnchor = nullptr;
    // The widgets belong to the layout, so they are taken off the lists and not destroyed. source
    // holds references too and has to be cleared as well.
    for (const Ref<CursorList>& list : _lists) {
        while (!list->widgets.empty()) list->widgets.pop_back();
        list->source.clear();
    }
    _lists.clear();
    _current = nullptr;
    callback = nullptr;
}

} // namespace vudizi::addons::ui
