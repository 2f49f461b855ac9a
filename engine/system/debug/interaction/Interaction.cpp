/*
 * Turns stage mouse and key events into state that the debugging tools poll, and shows the result
 * over the game. The event handlers set pointer flags, positions and key tables between frames;
 * update then lets each tool read them, advances the turn counter and clears the one-turn flags.
 * postDraw runs the tools' drawing and outlines the selected objects. At most one tool is active,
 * and it decides which cursor is shown and whether the game's own mouse is enabled. construct
 * hooks up the listeners, and destroy must take the same ones off again.
 */
#include "engine/system/debug/interaction/Interaction.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzG.h"
#include "engine/game/VzState.h"
#include "engine/game/VzSubState.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzMouse.h"
#include "engine/sprites/util/VzSpriteUtil.h"
#include "engine/system/debug/GraphicInteractive.h"
#include "engine/system/debug/VzDebugger.h"
#include "engine/system/debug/VzSystemButton.h"
#include "engine/system/debug/interaction/tools/Eraser.h"
#include "engine/system/debug/interaction/tools/Mover.h"
#include "engine/system/debug/interaction/tools/Pointer.h"
#include "engine/system/debug/interaction/tools/Transform.h"
#include "engine/system/frontEnds/DebuggerFrontEnd.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace vudizi::system::debug::interaction {

namespace {

// Falls back to 1 when there is no scale mode or its scale is zero, because updateMouse divides by
// the result.
double interactionScaleX() {
    const auto& mode = VzG::scaleMode;
    return mode && mode->scale && mode->scale->x != 0 ? mode->scale->x : 1.0;
}

double interactionScaleY() {
    const auto& mode = VzG::scaleMode;
    return mode && mode->scale && mode->scale->y != 0 ? mode->scale->y : 1.0;
}

// Climbs from the event's target through its parents until a VzDebugger turns up. A target that is
// null or not a display object counts as outside.
bool interactionIsDebuggerPart(const platform::EventDispatcher* target) {
    for (auto* o = dynamic_cast<const platform::DisplayObject*>(target); o; o = o->get_parent())
        if (dynamic_cast<const VzDebugger*>(o)) return true;
    return false;
}

} // namespace

const ClassInfo& Interaction::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<Interaction>("vudizi.system.debug.interaction.Interaction", &Window::staticClass())
            .done();
    return info;
}

Interaction::~Interaction() = default;

void Interaction::construct(const Ref<platform::Sprite>& container) {
    // The selection, the pointers and the cursor sprite are made before the first addTool, which
    // hands this window to the tool's init; registerCustomCursor does nothing while _customCursor
    // is null.
    selectedItems = make<group::VzTypedGroup<VzObject>>();
    vudiziPointer = make<math::VzPoint>(0, 0);
    _vudiziPointer = make<input::VzPointer>();

    Window::construct("Tools", make<GraphicInteractive>(0, 0), 40, 25, false, std::nullopt, false, true);
    reposition(2, 100);

    _container = container;
    _customCursor = make<platform::Sprite>();
    // The cursor follows the mouse inside _container. If it took mouse events, they would bubble
    // to handleMouseInDebugger and count as hovering over the debugger.
    _customCursor->mouseEnabled = false;
    _customCursor->mouseChildren = false;
    if (_container) _container->addChild(_customCursor);

    addTool(make<tools::Pointer>());
    addTool(make<tools::Mover>());
    addTool(make<tools::Eraser>());
    addTool(make<tools::Transform>());

    // Each listener added from here on has a matching removal in destroy, built from the same
    // object and method; keep the two in step.
    if (VzG::signals) VzG::signals->postDraw->add(Delegate<void()>(this, &Interaction::postDraw));
    if (VzG::debugger)
        VzG::debugger->visibilityChanged->add(
            Delegate<void()>(this, &Interaction::handleDebuggerVisibilityChanged));

    // The stage is kept so that destroy removes the listeners from the very stage that got them.
    _stage = VzG::get_stage();
    if (_stage) {
        _stage->addEventListener(platform::MouseEvent::MOUSE_MOVE,
                                 platform::EventListener(this, &Interaction::updateMouse));
        _stage->addEventListener(platform::MouseEvent::MOUSE_DOWN,
                                 platform::EventListener(this, &Interaction::handleMouseClick));
        _stage->addEventListener(platform::MouseEvent::MOUSE_UP,
                                 platform::EventListener(this, &Interaction::handleMouseClick));
        _stage->addEventListener(platform::KeyboardEvent::KEY_DOWN,
                                 platform::EventListener(this, &Interaction::handleKeyEvent));
        _stage->addEventListener(platform::KeyboardEvent::KEY_UP,
                                 platform::EventListener(this, &Interaction::handleKeyEvent));
    }
    if (_container) {
        _container->addEventListener(platform::MouseEvent::MOUSE_OVER,
                                     platform::EventListener(this, &Interaction::handleMouseInDebugger));
        _container->addEventListener(platform::MouseEvent::MOUSE_OUT,
                                     platform::EventListener(this, &Interaction::handleMouseInDebugger));
    }
}

void Interaction::destroy() {
    if (VzG::signals) VzG::signals->postDraw->remove(Delegate<void()>(this, &Interaction::postDraw));
    if (VzG::debugger)
        VzG::debugger->visibilityChanged->remove(
            Delegate<void()>(this, &Interaction::handleDebuggerVisibilityChanged));
    if (_stage) {
        _stage->removeEventListener(platform::MouseEvent::MOUSE_MOVE,
                                    platform::EventListener(this, &Interaction::updateMouse));
        _stage->removeEventListener(platform::MouseEvent::MOUSE_DOWN,
                                    platform::EventListener(this, &Interaction::handleMouseClick));
        _stage->removeEventListener(platform::MouseEvent::MOUSE_UP,
                                    platform::EventListener(this, &Interaction::handleMouseClick));
        _stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN,
                                    platform::EventListener(this, &Interaction::handleKeyEvent));
        _stage->removeEventListener(platform::KeyboardEvent::KEY_UP,
                                    platform::EventListener(this, &Interaction::handleKeyEvent));
        _stage = nullptr;
    }
    if (_container) {
        _container->removeEventListener(platform::MouseEvent::MOUSE_OVER,
                                        platform::EventListener(this, &Interaction::handleMouseInDebugger));
        _container->removeEventListener(platform::MouseEvent::MOUSE_OUT,
                                        platform::EventListener(this, &Interaction::handleMouseInDebugger));
        _container = nullptr;
    }
    if (_customCursor && _customCursor->get_parent()) _customCursor->get_parent()->removeChild(_customCursor);
    _customCursor = nullptr;
    _activeTool = nullptr;
    // Tools are destroyed while selectedItems still exists, but after the custom cursor and the
    // active tool have been released.
    for (const Ref<tools::Tool>& tool : _tools) tool->destroy();
    _tools.clear();
    if (selectedItems) selectedItems->destroy();
    selectedItems = nullptr;
    vudiziPointer = nullptr;
    _keysDown.clear();
    _keysUp.clear();
}

void Interaction::addTool(const Ref<tools::Tool>& tool) {
    // init runs before the button is tested, so a tool may create its button there. Tools without
    // one are kept and updated but take no place in the window.
    tool->init(this);
    _tools.push_back(tool);
    if (!tool->button) return;
    // The new tool is already in the list, so n is at least 1 and lines cannot be 0. Buttons fill
    // rows of two: for n = 3, lines is 2 and column 1, which puts the button at x 10, y 40; for n
    // = 4, column is 2 and x is 35. The window is then 60 by 60 in both cases.
    const int32_t n = countToolsWithUIButton();
    const auto lines = static_cast<int32_t>(std::ceil(n / 2.0));
    const auto column = static_cast<int32_t>(n / static_cast<double>(lines));
    tool->button->set_x(column * 25 - 15);
    tool->button->set_y(lines * 20);
    addChild(tool->button);
    resize(std::min(n, 2) * 25 + 10, lines * 25 + 10);
}

int32_t Interaction::countToolsWithUIButton() const {
    return static_cast<int32_t>(std::count_if(
        _tools.begin(), _tools.end(), [](const Ref<tools::Tool>& t) { return t->button != nullptr; }));
}

// Passing the tool that is already active switches it off, and null leaves no tool active. The old
// tool is deactivated before the new one is activated.
void Interaction::setActiveTool(tools::Tool* tool) {
    if (_activeTool) {
        // The local reference keeps the tool alive through its own callback, even if that changes
        // _activeTool.
        const Ref<tools::Tool> previous = _activeTool;
        previous->deactivate();
        // The button's flag runs opposite to the tool's state: true while the tool is idle, false
        // while it is active.
        if (previous->button) previous->button->set_toggled(true);
    }
    if (tool && tool == _activeTool.get()) tool = nullptr;
    _activeTool = Ref<tools::Tool>(tool);
    if (_activeTool) {
        const Ref<tools::Tool> current = _activeTool;
        setToolsCursorVisibility(true);
        if (current->button) current->button->set_toggled(false);
        current->activate();
        // Showing the cursor sprite does not choose a picture; this call selects the child for the
        // new tool, or goes back to the system cursor if the tool has none.
        updateCustomCursors();
    } else {
        setSystemCursorVisibility(true);
    }
    // While a tool is in use the game's mouse is disabled. This has to follow the change of
    // _activeTool, which isInUse reads.
    if (VzG::mouse) VzG::mouse->enabled = !isInUse();
}

void Interaction::clearSelection() {
    if (selectedItems) selectedItems->clear();
}

bool Interaction::isActive() const { return VzG::debugger && VzG::debugger->visible && get_visible(); }

bool Interaction::isInUse() const { return isActive() && _activeTool != nullptr; }

bool Interaction::keyPressed(int32_t key) const {
    const auto found = _keysDown.find(key);
    return found != _keysDown.end() && found->second;
}

// Goes by the turn of the last key release: a release stored in turn 7 answers true while _turn is
// 8 and false before and after. A key without a release counts as 0, and as _turn starts at 2 and
// grows, the difference cannot be 1.
bool Interaction::keyJustPressed(int32_t key) const {
    const auto found = _keysUp.find(key);
    const int32_t released = found == _keysUp.end() ? 0 : found->second;
    return _turn - released == 1;
}

// Adds the hits of the state and then of each nested substate to items, without clearing what is
// already there.
void Interaction::findItemsWithinState(std::vector<Ref<VzObject>>& items, VzState* state,
                                       const math::VzRect& area) {
    for (VzState* s = state; s; s = s->subState.get()) findItemsWithinArea(items, *s, area);
}

void Interaction::findItemsWithinArea(std::vector<Ref<VzObject>>& items, const group::VzBaseGroup& members,
                                      const math::VzRect& area) {
    // Members are visited from last to first, so later ones come earlier in items. A hidden or
    // non-existing group is skipped with everything in it.
    for (int32_t i = members.length - 1; i >= 0; --i) {
        VzBasic* member = members.basicMemberAt(i);
        if (!member || !member->visible || !member->exists) continue;
        if (const group::VzBaseGroup* inner = group::VzBaseGroup::resolveGroup(member)) {
            findItemsWithinArea(items, *inner, area);
            continue;
        }
        auto* object = dynamic_cast<VzObject*>(member);
        // A null scrollFactor marks a destroyed object, which must not be asked for its hitbox.
        if (!object || !object->scrollFactor) continue;
        const Ref<math::VzRect> hit = object->getHitbox();
        // The comparisons are strict, so touching edges do not count: an area from 0 to 10 misses
        // a hitbox starting at 10. An area of zero size at 5 still hits a box from 0 to 10, which
        // makes a single point usable for picking.
        if (area.x < hit->x + hit->width && hit->x < area.x + area.width && area.y < hit->y + hit->height &&
            hit->y < area.y + area.height)
            items.emplace_back(object);
        // The rectangle is given back whether or not it overlapped, so no early continue may slip
        // in between getHitbox and this line.
        hit->put();
    }
}

// The surface is shared, so a second call wipes whatever has not yet been copied by
// drawDebugGraphicsToCamera.
platform::Graphics* Interaction::getDebugGraphics() {
    if (!VzG::renderBlit) return nullptr;
    platform::Graphics& gfx = util::VzSpriteUtil::flashGfx();
    gfx.clear();
    return &gfx;
}

void Interaction::drawDebugGraphicsToCamera() {
    if (!VzG::renderBlit || !VzG::camera || !VzG::camera->buffer) return;
    VzG::camera->buffer->draw(util::VzSpriteUtil::flashGfxSprite());
}

void Interaction::drawItemsSelection() {
    platform::Graphics* gfx = getDebugGraphics();
    if (!gfx || !selectedItems || !VzG::camera) return;
    const double scrollX = VzG::camera->scroll->x;
    const double scrollY = VzG::camera->scroll->y;
    for (const Ref<VzObject>& member : selectedItems->members) {
        if (!member || !member->scrollFactor || !member->isOnScreen()) continue;
        gfx->lineStyle(0.9, 0xFF0000);
        // World positions become camera positions by taking off the scroll: an object at x 150
        // with a scroll of 100 is outlined at 50.
        gfx->drawRect(member->x - scrollX, member->y - scrollY, member->get_width(), member->get_height());
    }
    drawDebugGraphicsToCamera();
}

// The name is the key by which updateCustomCursors finds the picture, so it must equal the tool's
// getName() or its cursorInUse. The holder stays hidden until then.
void Interaction::registerCustomCursor(const std::string& name, const Ref<platform::BitmapData>& bitmap) {
    if (!bitmap || !_customCursor) return;
    auto holder = make<platform::Sprite>();
    holder->name = name;
    holder->set_visible(false);
    holder->addChild(make<platform::Bitmap>(bitmap));
    _customCursor->addChild(holder);
}

// Runs on every active update, so the choice follows a tool that changes cursorInUse and the
// game's cursor is hidden again if something showed it. Over the debugger, or with a tool that has
// no cursor, the system cursor takes over.
void Interaction::updateCustomCursors() {
    if (_activeTool && _activeTool->cursor && !_debuggerInteraction && _customCursor) {
        const std::string& name =
            _activeTool->cursorInUse.empty() ? _activeTool->getName() : _activeTool->cursorInUse;
        for (const auto& child : _customCursor->children()) child->set_visible(child->name == name);
        if (VzG::mouse && VzG::mouse->visible) VzG::mouse->set_visible(false);
        return;
    }
    if (VzG::mouse) VzG::mouse->set_useSystemCursor(true);
}

void Interaction::saveSystemCursorInfo() {
    if (!VzG::mouse) return;
    _wasMouseVisible = VzG::mouse->visible;
    _wasUsingSystemCursor = VzG::mouse->useSystemCursor;
}

void Interaction::restoreSystemCursor() {
    if (VzG::mouse) {
        VzG::mouse->set_useSystemCursor(_wasUsingSystemCursor);
        VzG::mouse->set_visible(_wasMouseVisible);
    }
    if (_customCursor) _customCursor->set_visible(false);
}

// The two cursors exclude each other: turning the system cursor on hides the custom one, and the
// reverse.
void Interaction::setSystemCursorVisibility(bool on) {
    if (VzG::mouse) VzG::mouse->set_useSystemCursor(on);
    if (_customCursor) _customCursor->set_visible(!on);
}

void Interaction::setToolsCursorVisibility(bool on) {
    if (VzG::mouse) VzG::mouse->set_useSystemCursor(false);
    if (!_customCursor) return;
    _customCursor->set_visible(on);
    // The pictures are hidden one by one too, so showing the parent sprite again does not bring
    // back an old one.
    if (!on)
        for (const auto& child : _customCursor->children()) child->set_visible(false);
}

void Interaction::toggleVisible() {
    // The base class goes first so that get_visible tells the new state.
    Window::toggleVisible();
    if (get_visible()) return;
    setActiveTool(nullptr);
    // setActiveTool(nullptr) has just turned the system cursor on, so the saved settings must be
    // put back after it.
    restoreSystemCursor();
}

void Interaction::dropDestroyedSelection() {
    if (!selectedItems) return;
    // Walks a copy, because remove changes the member list.
    for (const Ref<VzObject>& member : std::vector<Ref<VzObject>>(selectedItems->members))
        if (member && !member->scrollFactor) selectedItems->remove(member);
}

void Interaction::update() {
    if (!isActive()) return;
    dropDestroyedSelection();
    updateCustomCursors();
    // The copy keeps the loop valid if a tool's update changes _tools.
    for (const Ref<tools::Tool>& tool : std::vector<Ref<tools::Tool>>(_tools)) tool->update();
    // The counter and the flags change after the tools have run, so each tool sees the same turn
    // and the same press or release, and the next update does not see it again.
    ++_turn;
    pointerJustPressed = false;
    pointerJustReleased = false;
}

void Interaction::postDraw() {
    if (!isActive()) return;
    // Repeated here because objects can be destroyed between update and drawing.
    dropDestroyedSelection();
    for (const Ref<tools::Tool>& tool : std::vector<Ref<tools::Tool>>(_tools)) tool->draw();
    if (shouldDrawItemsSelection) drawItemsSelection();
}

void Interaction::updateMouse(platform::Event& event) {
    const auto* mouse = dynamic_cast<const platform::MouseEvent*>(&event);
    if (!mouse || !_vudiziPointer || !vudiziPointer) return;
    double ox = 0, oy = 0;
    if (_activeTool && _activeTool->cursor) {
        // Half the cursor's size in game units: a 16 pixel wide cursor at scale 2 gives 4. The
        // same offset goes to the sprite and to vudiziPointer, which keeps the two aligned.
        ox = _activeTool->cursor->width() / interactionScaleX() / 2;
        oy = _activeTool->cursor->height() / interactionScaleY() / 2;
    }
    if (_customCursor) {
        _customCursor->set_x(mouse->stageX + ox);
        _customCursor->set_y(mouse->stageY + oy);
    }
    // Stage pixels are divided by the scale and cut to whole numbers: stageX 101 at scale 2 gives
    // 50.
    _vudiziPointer->setGlobalScreenPositionUnsafe(std::trunc(mouse->stageX / interactionScaleX()),
                                                  std::trunc(mouse->stageY / interactionScaleY()));
    _vudiziPointer->updatePositions();
    vudiziPointer->set(_vudiziPointer->x + ox, _vudiziPointer->y + oy);
}

void Interaction::handleMouseClick(platform::Event& event) {
    const bool down = event.type == platform::MouseEvent::MOUSE_DOWN;
    // Presses on the debugger's own parts are ignored, but releases are not; otherwise a drag that
    // ends over the debugger would leave pointerPressed set.
    if (down && interactionIsDebuggerPart(event.target)) return;
    // Each event rewrites both flags, so a press and a release between two updates leave just the
    // release visible.
    pointerJustPressed = down;
    pointerJustReleased = event.type == platform::MouseEvent::MOUSE_UP;
    if (down) pointerPressed = true;
    if (pointerJustReleased) pointerPressed = false;
}

void Interaction::handleKeyEvent(platform::Event& event) {
    const auto* key = dynamic_cast<const platform::KeyboardEvent*>(&event);
    if (!key) return;
    if (event.type == platform::KeyboardEvent::KEY_DOWN) {
        _keysDown[key->keyCode] = true;
    } else {
        _keysDown[key->keyCode] = false;
        // Stores the turn of the release for keyJustPressed.
        _keysUp[key->keyCode] = _turn;
    }
}

void Interaction::handleMouseInDebugger(platform::Event& event) {
    // The hover flag set below makes updateCustomCursors switch to the system cursor while the
    // mouse is over the debugger.
    if (!isActive()) return;
    if (event.type == platform::MouseEvent::MOUSE_OVER)
        _debuggerInteraction = true;
    else if (event.type == platform::MouseEvent::MOUSE_OUT)
        _debuggerInteraction = false;
    event.stopPropagation();
}

// Reads the debugger's new state: on showing, the game's cursor settings are saved before a tool
// changes them, and on hiding they are put back.
void Interaction::handleDebuggerVisibilityChanged() {
    if (VzG::debugger && VzG::debugger->visible)
        saveSystemCursorInfo();
    else
        restoreSystemCursor();
}

} // namespace vudizi::system::debug::interaction
