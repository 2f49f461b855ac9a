/*
 * Decides each frame which registered thing has its tooltip on show, and places, flips or takes
 * down the one widget they share. add turns a thing into an entry in list; update then copies
 * followed objects onto their hit buttons, adds up hover time and calls show or hide. current is
 * an index into list, so it shifts when remove erases an earlier entry. construct has to run
 * first, because show does nothing without the lastPosition made there, and init can later replace
 * the built-in default style with the layout's.
 */
#include "engine/addons/ui/VzUITooltipManager.h"

#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/addons/ui/VzUISubState.h"
#include "engine/addons/ui/interfaces/IVzUIButton.h"
#include "engine/core/VzDestroyUtil.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/game/VzSubState.h"
#include "engine/sprites/VzSprite.h"

namespace vudizi::addons::ui {

namespace {

// A widget that was destroyed (or killed) is out of the game: its entry must not read or move it.
bool gone(const VzBasic* thing) { return !thing || !thing->exists; }

} // namespace

VzUITooltipManager::VzUITooltipManager() = default;
VzUITooltipManager::~VzUITooltipManager() = default;

void VzUITooltipManager::construct(VzUIState* owner, VzSubState* ownerSubState) {
    current = -1;
    delay = 0.1;
    autoFlipAnchor = true;
    showOnClick = false;
    showTooltipArrow = false;
    _init = false;
    fixedPosition = nullptr;
    cameras = nullptr;
    if (owner)
        state = owner;
    else
        subState = ownerSubState;
    list.clear();
    tooltip = nullptr;
    _layoutStyle = nullptr;
    lastPosition = make<math::VzPoint>(0, 0);
    // What a tooltip of 100 by 50 starts with, without making one.
    defaultAnchor = VzUITooltip::defaultPlacement();
    // styleFix(nullptr) builds a style from the built-in values alone, so show has complete
    // defaults to fill from even when init finds no layout style.
    defaultStyle = VzUITooltip::cloneStyle(*VzUITooltip::styleFix(nullptr));
}

// Runs at each full show but makes the widget once. A layout style or cameras that arrived earlier
// were only stored, so they are handed over here; later changes go straight to the widget.
void VzUITooltipManager::makeTooltip() {
    if (tooltip) return;
    tooltip = make<VzUITooltip>(100, 50);
    if (_layoutStyle) tooltip->set_style(_layoutStyle);
    if (cameras) tooltip->set_cameras(cameras);
}

// Null for a manager built without an owner and after destroy; ownerAdd and ownerRemove then do
// nothing.
VzState* VzUITooltipManager::owner() const {
    if (state) return state;
    return subState;
}

void VzUITooltipManager::ownerAdd(const Ref<VzBasic>& member) const {
    if (VzState* group = owner()) group->add(member);
}

void VzUITooltipManager::ownerRemove(const Ref<VzBasic>& member) const {
    if (VzState* group = owner()) group->remove(member, true);
}

// The owner's layout may define how its tooltips look; a screen and an overlay alike.
void VzUITooltipManager::init() {
    Ref<VzUI> ui;
    if (state)
        ui = state->ui();
    else if (const auto* overlay = dynamic_cast<const VzUISubState*>(subState))
        ui = overlay->ui();
    // A sub-state that is not a VzUISubState has no layout to ask, so ui stays null and the
    // built-in style is kept.
    if (!ui) return;
    const XmlAccess def = ui->getDefinition("default:tooltip", true);
    if (!def) return;
    const Ref<TooltipData> data = ui->_loadTooltipData(def.node);
    if (!data || !data->style) return;
    // The clone keeps the default independent of the loaded record. _layoutStyle holds it as well,
    // because the widget may not exist yet and makeTooltip applies it then.
    defaultStyle = VzUITooltip::cloneStyle(*data->style);
    _layoutStyle = defaultStyle;
    if (tooltip) tooltip->set_style(defaultStyle);
}

int32_t VzUITooltipManager::findBtn(const interfaces::IVzUIButton* button) const {
    if (!button) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->btn == button) return static_cast<int32_t>(i);
    return -1;
}

int32_t VzUITooltipManager::findObj(const VzObject* object) const {
    if (!object) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->obj.get() == object) return static_cast<int32_t>(i);
    return -1;
}

// Matches either side of an entry, the described object or the button itself, so callers need not
// know how the thing was registered.
int32_t VzUITooltipManager::findThing(const VzObject* thing) const {
    if (!thing) return -1;
    const auto* button = dynamic_cast<const interfaces::IVzUIButton*>(thing);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const VzUITooltipEntry& e = *list[i];
        // The button test needs a successful cast first; otherwise a null button would match an
        // entry whose btn is null.
        if (e.obj.get() == thing || (button && e.btn == button)) return static_cast<int32_t>(i);
    }
    return -1;
}

void VzUITooltipManager::add(const Ref<VzObject>& thing, const Ref<TooltipData>& data) {
    if (!thing) return;
    if (_init && data) data->style = VzUITooltip::styleFix(data->style, defaultStyle);
    if (auto* button = dynamic_cast<interfaces::IVzUIButton*>(thing.get())) {
        // Registering a known button again swaps its data and restarts the hover time, so the new
        // text waits for the delay again.
        if (const int32_t i = findBtn(button); i >= 0) {
            list[i]->data = data;
            list[i]->count = 0;
            return;
        }
        // An entry reads place and visibility from a sprite, so a button that is not one is not
        // registered.
        if (auto sprite = Ref<VzSprite>(dynamic_cast<VzSprite*>(thing.get())))
            list.push_back(make<VzUITooltipEntry>(sprite, data));
        return;
    }
    const VzObject& o = *thing;
    if (const int32_t i = findObj(thing.get()); i >= 0) {
        VzUITooltipEntry& e = *list[i];
        e.data = data;
        e.count = 0;
        // The hit button made at the first registration is reused and brought to the object's
        // present place and size.
        VzSprite& b = *e.btnSprite;
        b.set_x(o.x);
        b.set_y(o.y);
        b.set_width(o.get_width());
        b.set_height(o.get_height());
        if (b.scrollFactor && o.scrollFactor) b.scrollFactor->set(o.scrollFactor->x, o.scrollFactor->y);
        return;
    }
    auto hit = make<VzUIButton>(0, 0, std::string(), nullptr, false, true);
    // It only tells where the pointer rests: a click on the widget under it is that widget's,
    // and the screen must not hear it as the click of a button it never made.
    hit->broadcastToVzUI = false;
    hit->resize(o.get_width(), o.get_height());
    hit->set_x(o.x);
    hit->set_y(o.y);
    // resize builds the skin in whole pixels and takes a default for a size of 0, so the object's
    // exact size is set again after it.
    hit->set_width(o.get_width());
    hit->set_height(o.get_height());
    // With the object's scroll factor the hit button stays over it when the camera scrolls. The
    // values are copied, not the point shared.
    if (hit->scrollFactor && o.scrollFactor) hit->scrollFactor->set(o.scrollFactor->x, o.scrollFactor->y);
    ownerAdd(hit);
    list.push_back(make<VzUITooltipEntry>(hit, data, thing));
}

void VzUITooltipManager::remove(VzObject* thing) {
    if (!thing) return;
    const auto* button = dynamic_cast<const interfaces::IVzUIButton*>(thing);
    // A button is looked up only as a button, and anything else only as a described object.
    const int32_t index = button ? findBtn(button) : findObj(thing);
    if (index < 0) return;
    // This has to come before the erase, while index and current still name the same entry.
    if (index == current) hide(index);
    // Holds the entry past the erase, which drops the list's reference, so that destroy can still
    // run on it.
    const Ref<VzUITooltipEntry> entry = list[index];
    list.erase(list.begin() + index);
    entry->destroy();
    // The showing tooltip's entry moved down with the others after the removed one.
    if (index < current) --current;
}

void VzUITooltipManager::clear() {
    while (!list.empty()) {
        const Ref<VzUITooltipEntry> entry = list.back();
        list.pop_back();
        entry->destroy();
    }
}

void VzUITooltipManager::hide(int32_t index) {
    // update also calls this for entries that are not showing; without the test an idle entry
    // would take down another one's tooltip.
    if (index != current) return;
    if (tooltip) {
        tooltip->hide();
        // The widget only leaves the owner. tooltip still holds it, and the next show adds it
        // back.
        ownerRemove(tooltip);
    }
    current = -1;
}

void VzUITooltipManager::hideCurrent() {
    if (current >= 0) hide(current);
}

// Showing this way skips the delay. The next update hides the tooltip again if the pointer is not
// on the button, unless the entry is sticky.
void VzUITooltipManager::showTooltipFor(VzObject* thing, bool showIt) {
    const int32_t index = findThing(thing);
    if (index < 0) return;
    if (showIt) {
        // With index equal to current, show would only shift the widget; clearing current makes it
        // fill and place the tooltip anew.
        current = -1;
        show(index);
    } else {
        hide(index);
    }
}

// A sticky entry is exempt from the test in update that hides on pointer leave. It still goes down
// when it is disabled or its widgets no longer exist.
void VzUITooltipManager::stickyTooltipFor(VzObject* thing, bool sticky) {
    if (const int32_t index = findThing(thing); index >= 0) list[index]->sticky = sticky;
}

// Returns whether the thing is registered. Disabling takes effect at the next update, which hides
// the tooltip and clears the hover time.
bool VzUITooltipManager::enableTooltipFor(VzObject* thing, bool enabled) {
    const int32_t index = findThing(thing);
    if (index < 0) return false;
    list[index]->enabled = enabled;
    return true;
}

bool VzUITooltipManager::doesCurrentTooltipBelongTo(VzSprite* thing, bool recursive) const {
    if (!thing) return false;
    // A group with an entry of its own answers for itself alone. Only an unregistered one asks its
    // members, nested groups included, and stops at the first match.
    if (auto* group = dynamic_cast<VzUIGroup*>(thing)) {
        if (const int32_t index = findObj(group); index >= 0) return index == current;
        if (recursive)
            for (const Ref<VzSprite>& member : group->get_members())
                if (member && doesCurrentTooltipBelongTo(member.get(), true)) return true;
        return false;
    }
    if (auto* button = dynamic_cast<VzUIButton*>(thing)) {
        const int32_t index = findBtn(button);
        return index >= 0 && index == current;
    }
    const int32_t index = findObj(thing);
    return index >= 0 && index == current;
}

const Ref<TooltipFixedPosition>&
VzUITooltipManager::set_fixedPosition(const Ref<TooltipFixedPosition>& value) {
    fixedPosition = value;
    if (isVisible()) show(current);
    return fixedPosition;
}

bool VzUITooltipManager::set_showTooltipArrow(bool value) {
    showTooltipArrow = value;
    if (isVisible() && tooltip) {
        if (tooltip->_arrow) tooltip->_arrow->set_visible(value);
        if (tooltip->_arrowBkg) tooltip->_arrowBkg->set_visible(value);
    }
    return showTooltipArrow;
}

const VzCameraListRef& VzUITooltipManager::set_cameras(const VzCameraListRef& value) {
    if (tooltip) tooltip->set_cameras(value);
    return cameras = value;
}

void VzUITooltipManager::update(double elapsed) {
    // The count is taken once, so entries added during the pass wait for the next frame; the loop
    // also tests the live size to stay in range should the list shrink.
    const std::size_t n = list.size();
    for (std::size_t k = 0; k < n && k < list.size(); ++k) {
        const auto i = static_cast<int32_t>(k);
        VzUITooltipEntry& e = *list[k];
        VzSprite* b = e.btnSprite.get();
        VzObject* o = e.obj.get();
        // o is null for a button registered as itself, which is fine, but an object that was set
        // must still exist. Clearing the count makes a re-enabled entry wait again from 0.
        if (!e.enabled || !e.btn || gone(b) || (o && gone(o))) {
            if (i == current) hide(i);
            e.count = 0;
            continue;
        }
        // The hit button follows its object's moves, size changes and hiding by copying them each
        // frame. A hidden object hides the button, which the next test treats like the pointer
        // leaving.
        if (o) {
            b->set_x(o->x);
            b->set_y(o->y);
            b->set_width(o->get_width());
            b->set_height(o->get_height());
            b->set_visible(o->visible);
        }
        if (!e.sticky && (!b->visible || e.btn->get_justMousedOut() || e.btn->get_mouseIsOut())) {
            e.count = 0;
            hide(i);
        } else if ((e.btn->get_justMousedOver() || e.btn->get_mouseIsOver()) && e.btn->get_mouseIsOver()) {
            e.count += elapsed;
        }
        // Passing either delay is enough: with the manager's 0.1, an own delay of 0.05 shows the
        // tooltip once count exceeds 0.05, and one of 0.5 once it exceeds 0.1. A negative own
        // delay does not take part.
        const bool ownDelay = e.data && e.data->delay && *e.data->delay >= 0 && e.count > *e.data->delay;
        // Past this point the entry has waited long enough. One that already shows calls show
        // again only if its data is marked moving.
        if (!(e.count > delay || ownDelay)) continue;
        if (i != current)
            show(i);
        else if (e.data && e.data->moving.value_or(false))
            show(i);
    }
}

void VzUITooltipManager::show(int32_t index) {
    // A destroyed manager has no last position.
    if (index < 0 || index >= static_cast<int32_t>(list.size()) || !lastPosition) return;
    VzUITooltipEntry& e = *list[index];
    VzSprite* b = e.btnSprite.get();
    const Ref<TooltipData> data = e.data;
    if (!data || gone(b) || (e.obj && gone(e.obj.get()))) return;
    if (!b->visible || (e.obj && !e.obj->visible)) return;
    // Comes after the checks, so a refused show does not create the widget.
    makeTooltip();
    // Already showing: the widget moves by as much as the button did since the last call, and its
    // text and style stay. A button going from 40, 20 to 43, 18 shifts it by 3 and -2.
    if (index == current) {
        const double dx = b->x - lastPosition->x;
        const double dy = b->y - lastPosition->y;
        lastPosition->set(b->x, b->y);
        tooltip->set_x(tooltip->x + dx);
        tooltip->set_y(tooltip->y + dy);
        return;
    }
    current = index;
    // Gaps in the style are filled once per data record. After that the record is complete, and a
    // new defaultStyle no longer changes it.
    if (!data->init.value_or(false)) {
        data->style = VzUITooltip::styleFix(data->style, defaultStyle);
        data->init = true;
    }
    bool autoV = true;
    bool autoH = true;
    if (data->style) {
        tooltip->set_style(data->style);
        autoV = data->style->autoSizeVertical.value_or(true);
        autoH = data->style->autoSizeHorizontal.value_or(true);
    }
    if (data->anchor)
        tooltip->set_anchor(data->anchor);
    else if (defaultAnchor)
        tooltip->set_anchor(defaultAnchor);
    ownerAdd(tooltip);
    // The text has to be in place before the fitting below, since the widget's size depends on it.
    tooltip->show(b, data->title, data->body, autoV, autoH);
    // A fixed position counts only with both an object and an anchor; it then overrides the place
    // beside the button.
    const bool fixed = fixedPosition && fixedPosition->object && fixedPosition->anchor;
    if (fixed) fixedPosition->anchor->anchorThing(*tooltip, *fixedPosition->object);
    if (autoFlipAnchor) {
        const Ref<Anchor> a = fixed ? fixedPosition->anchor : nullptr;
        // True means the anchor has been flipped but the widget has not moved, so it is placed
        // once more. The new place is not tested again.
        if (checkAutoFlip(*tooltip, a)) {
            if (fixed)
                fixedPosition->anchor->anchorThing(*tooltip, *fixedPosition->object);
            else
                tooltip->show(b, data->title, data->body, autoV, autoH, showTooltipArrow);
        }
    }
    // The next call for this entry measures the button's movement from here.
    lastPosition->set(b->x, b->y);
}

bool VzUITooltipManager::checkAutoFlip(VzUITooltip& t, const Ref<Anchor>& given) {
    const double w = t.get_width();
    const double h = t.get_height();
    // On a screen 800 wide, x 750 with width 100 ends at 850 and flips; ending exactly at 800 does
    // not.
    const bool flipX = t.x < 0 || t.x + w > VzG::width;
    const bool flipY = t.y < 0 || t.y + h > VzG::height;
    if (!flipX && !flipY) return false;
    const Ref<Anchor> a = given ? given : t.anchor;
    if (!a) return false;
    // The returned value is not used: the flip has to land in a itself, the anchor that show
    // applies again.
    a->getFlipped(flipX, flipY, a);
    return true;
}

void VzUITooltipManager::destroy() {
    util::VzDestroyUtil::destroyArray(list);
    list.clear();
    // Only this reference is dropped; a widget on show is still a member of the owner.
    tooltip = nullptr;
    _layoutStyle = nullptr;
    lastPosition = nullptr;
    state = nullptr;
    subState = nullptr;
    defaultAnchor = nullptr;
    defaultStyle = nullptr;
    current = -1;
}

} // namespace vudizi::addons::ui
