#include "platform/display/Stage.h"

#include "platform/display/FocusEvent.h"
#include "platform/display/StackMark.h"
#include "platform/display/StageHost.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The interactive object that receives pointer events at a stage point within o, or null with
// true returned when only non-interactive content is there (an ancestor takes the event).
bool findTarget(DisplayObject* o, const Point& stagePoint, InteractiveObject*& target) {
    if (!o->get_visible()) return false;
    const Point local = o->globalToLocal(stagePoint);
    if (const auto& r = o->get_scrollRect();
        r && !Rectangle(r->x, r->y, r->width, r->height).contains(local.x, local.y))
        return false;
    if (DisplayObjectContainer* c = o->asContainer()) {
        const auto& children = c->children();
        for (std::size_t i = children.size(); i > 0; --i) {
            InteractiveObject* t = nullptr;
            if (!findTarget(children[i - 1].get(), stagePoint, t)) continue;
            if (!c->mouseChildren) {
                if (!c->mouseEnabled) continue;
                target = c;
                return true;
            }
            if (t) {
                target = t;
                return true;
            }
            target = c->mouseEnabled ? c : nullptr;
            return true;
        }
    }
    if (!o->hitTestContent(local.x, local.y)) return false;
    InteractiveObject* io = o->asInteractive();
    if (io && !io->mouseEnabled) return false;
    target = io;
    return true;
}

} // namespace

Stage::Stage() = default;

Stage::~Stage() {
    _focus = nullptr;
    // Objects that outlive the stage must not point at it.
    auto clear = [](auto& self, DisplayObject* o) -> void {
        o->_stage = nullptr;
        if (DisplayObjectContainer* c = o->asContainer())
            for (const auto& child : c->children()) self(self, child.get());
    };
    for (const auto& child : children()) clear(clear, child.get());
}

void Stage::construct(int32_t width, int32_t height) {
    becomeStageRoot(this);
    setStageSize(width, height);
    name = "stage";
}

void Stage::set_frameRate(double fps) {
    if (std::isnan(fps)) return;
    _frameRate = std::clamp(fps, 0.01, 1000.0);
}

void Stage::set_displayState(StageDisplayState state) {
    _displayState = _host ? _host->applyDisplayState(state) : state;
}

void Stage::setStageSize(int32_t width, int32_t height) {
    _stageWidth = std::max(width, 0);
    _stageHeight = std::max(height, 0);
}

void Stage::setMousePosition(double x, double y) {
    _mouseX = x;
    _mouseY = y;
}

void Stage::set_focus(InteractiveObject* object) {
    if (object == this) object = nullptr;
    if (object && object->get_stage() != this) return;
    if (object == _focus.get()) return;
    const vudizi::Ref<InteractiveObject> old = _focus;
    const vudizi::Ref<InteractiveObject> next(object);
    _focus = next;
    if (old) {
        FocusEvent out(FocusEvent::FOCUS_OUT, true, false, next.get());
        old->dispatchEvent(out);
    }
    if (next && _focus == next) {
        FocusEvent in(FocusEvent::FOCUS_IN, true, false, old.get());
        next->dispatchEvent(in);
    }
}

void Stage::subtreeLeftStage(const DisplayObject* root) {
    if (!_focus) return;
    for (const DisplayObject* o = _focus.get(); o; o = o->get_parent()) {
        if (o == root) {
            _focus = nullptr;
            return;
        }
    }
}

void Stage::broadcastEvent(Event& event) {
    // Listeners see the list as it was when the broadcast began: objects added meanwhile wait
    // for the next one, objects removed meanwhile still hear this one.
    const StackMark mark(_broadcastTargets);
    const std::size_t base = mark.base();
    auto collect = [&](auto& self, DisplayObject* o) -> void {
        if (o->hasEventListener(event.type)) _broadcastTargets.emplace_back(o);
        if (DisplayObjectContainer* c = o->asContainer())
            for (const auto& child : c->children()) self(self, child.get());
    };
    collect(collect, this);
    const std::size_t top = _broadcastTargets.size();
    for (std::size_t i = base; i < top; ++i) {
        event.resetDispatchState();
        DisplayObject* o = _broadcastTargets[i].get();
        event.target = o;
        event.eventPhase = EventPhase::AT_TARGET;
        o->invokeBroadcast(event);
    }
}

InteractiveObject* Stage::pointerTargetAt(double stageX, double stageY) {
    InteractiveObject* target = nullptr;
    const Point p(stageX, stageY);
    const auto& list = children();
    for (std::size_t i = list.size(); i > 0; --i) {
        if (findTarget(list[i - 1].get(), p, target)) break;
    }
    return target ? target : this;
}

} // namespace platform
