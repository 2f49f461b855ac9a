/*
 * Tracks the fingers on the screen and reuses touch objects. A begin event finds or creates the
 * touch for its point ID, move and end events look it up, and update later retires it. An active
 * touch stands both in the list and in the ID map, and the two must change together; a retired one
 * waits in the inactive list. The three containers exist from construct to destroy, and most
 * methods do nothing or return null without them.
 */
#include "engine/input/VzTouchManager.h"

#include "engine/core/VzG.h"
#include "engine/input/InputStage.h"
#include "kit/Numbers.h"

#include "platform/display/Multitouch.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"

namespace vudizi::input {

// Stays 0 until construct asks the platform.
int32_t VzTouchManager::maxTouchPoints = 0;

void VzTouchManager::construct() {
    list.emplace();
    _inactiveTouches.emplace();
    _touchesCache.emplace();
    maxTouchPoints = platform::Multitouch::get_maxTouchPoints();
    platform::Multitouch::set_inputMode(platform::MultitouchInputMode::TOUCH_POINT);
    // The stage may come later, so the callback keeps the manager alive until it has run.
    const Ref<VzTouchManager> self(this);
    InputStage::whenAvailable([self](platform::Stage& stage) {
        stage.addEventListener(platform::TouchEvent::TOUCH_BEGIN,
                               {self.get(), &VzTouchManager::handleTouchBegin});
        stage.addEventListener(platform::TouchEvent::TOUCH_END,
                               {self.get(), &VzTouchManager::handleTouchEnd});
        stage.addEventListener(platform::TouchEvent::TOUCH_MOVE,
                               {self.get(), &VzTouchManager::handleTouchMove});
    });
}

Ref<VzTouch> VzTouchManager::getByID(int32_t touchPointID) const {
    if (!_touchesCache) return nullptr;
    const auto it = _touchesCache->find(touchPointID);
    return it == _touchesCache->end() ? nullptr : it->second;
}

Ref<VzTouch> VzTouchManager::getFirst() const { return list && !list->empty() ? list->front() : nullptr; }

// Empties the caller's vector first, so one vector can be reused for each step without piling up
// old touches.
std::vector<Ref<VzTouch>>& VzTouchManager::collect(std::vector<Ref<VzTouch>>& out, VzInputState state) const {
    out.clear();
    if (list)
        for (const auto& touch : *list)
            if (touch->input && touch->input->current == state) out.push_back(touch);
    return out;
}

std::vector<Ref<VzTouch>>& VzTouchManager::justStarted(std::vector<Ref<VzTouch>>& touchArray) const {
    return collect(touchArray, VzInputState::JUST_PRESSED);
}

std::vector<Ref<VzTouch>> VzTouchManager::justStarted() const {
    std::vector<Ref<VzTouch>> out;
    // The reference to the local vector is copied into the result before the vector goes away.
    return collect(out, VzInputState::JUST_PRESSED);
}

std::vector<Ref<VzTouch>>& VzTouchManager::justReleased(std::vector<Ref<VzTouch>>& touchArray) const {
    return collect(touchArray, VzInputState::JUST_RELEASED);
}

std::vector<Ref<VzTouch>> VzTouchManager::justReleased() const {
    std::vector<Ref<VzTouch>> out;
    return collect(out, VzInputState::JUST_RELEASED);
}

void VzTouchManager::handleTouchBegin(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    if (!touchEvent || !_touchesCache) return;
    const int32_t x = num::truncInt(touchEvent->stageX);
    const int32_t y = num::truncInt(touchEvent->stageY);
    const int32_t id = touchEvent->touchPointID;
    // The ID may still be in the map if the finger returned before update retired its touch.
    // Moving that touch avoids two list entries for one ID.
    Ref<VzTouch> touch = getByID(id);
    if (touch)
        touch->setXY(x, y);
    else
        touch = recycle(x, y, id);
    // Comes after recycle, whose reset would wipe the press.
    if (touch->input) touch->input->press();
}

// Only marks the release; the touch stays listed so that update can report it and make its swipe.
void VzTouchManager::handleTouchEnd(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    if (!touchEvent) return;
    if (const auto touch = getByID(touchEvent->touchPointID))
        if (touch->input) touch->input->release();
}

void VzTouchManager::handleTouchMove(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    if (!touchEvent) return;
    if (const auto touch = getByID(touchEvent->touchPointID))
        touch->setXY(num::truncInt(touchEvent->stageX), num::truncInt(touchEvent->stageY));
}

// Files the touch under its current point ID, so the ID must be set before this call. After
// destroy the touch is handed back unfiled.
Ref<VzTouch> VzTouchManager::add(const Ref<VzTouch>& touch) {
    if (!list || !_touchesCache) return touch;
    list->push_back(touch);
    (*_touchesCache)[touch->get_touchPointID()] = touch;
    return touch;
}

// Prefers a retired touch, taken from the back of the inactive list, over a new one.
Ref<VzTouch> VzTouchManager::recycle(int32_t x, int32_t y, int32_t pointID) {
    if (_inactiveTouches && !_inactiveTouches->empty()) {
        const Ref<VzTouch> touch = _inactiveTouches->back();
        _inactiveTouches->pop_back();
        touch->recycle(x, y, pointID);
        return add(touch);
    }
    return add(make<VzTouch>(x, y, pointID));
}

// Retires a touch only if it is already RELEASED when the step begins, so a touch that is
// JUST_RELEASED stays visible to justReleased first.
void VzTouchManager::update() {
    if (!list) return;
    // Runs backwards so that erasing skips nothing: with three touches, erasing index 1 moves the
    // last one down, but that one was already handled and index 0 comes next.
    for (std::size_t i = list->size(); i-- > 0;) {
        // A copy, not a reference into the list, because the touch is still needed after its entry
        // is erased.
        const Ref<VzTouch> touch = (*list)[i];
        if (touch->input && touch->input->current == VzInputState::RELEASED) {
            touch->input->reset();
            if (_touchesCache) _touchesCache->erase(touch->get_touchPointID());
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            if (_inactiveTouches) _inactiveTouches->push_back(touch);
        } else {
            touch->update();
        }
    }
}

// Retires all active touches at once, without updating them, so no swipes are made.
void VzTouchManager::reset() {
    if (_touchesCache) _touchesCache->clear();
    if (!list) return;
    for (const auto& touch : *list) {
        if (touch->input) touch->input->reset();
        if (_inactiveTouches) _inactiveTouches->push_back(touch);
    }
    list->clear();
}

// Active and inactive touches are both destroyed, since each object sits in just one of the two
// lists.
void VzTouchManager::destroy() {
    if (list)
        for (const auto& touch : *list) touch->destroy();
    if (_inactiveTouches)
        for (const auto& touch : *_inactiveTouches) touch->destroy();
    list.reset();
    _inactiveTouches.reset();
    _touchesCache.reset();
}

} // namespace vudizi::input
