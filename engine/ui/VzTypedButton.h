/*
 * Turns pointer activity over a sprite into three statuses and four events. On a visible update,
 * updateButton() tests the mouse and, failing that, the touches; checkInput() and updateStatus()
 * raise down and over, then updateButton() raises up and out. currentInput carries the pressing
 * input from one update to the next, and the stage listener can handle a release ahead of that. A
 * callback may destroy the button, so code that goes on after a handler tests _destroyed first.
 * construct() must run before the first update, since it creates the input and the events that the
 * handlers rely on.
 */
#pragma once

#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/atlas/VzAtlas.h"
#include "engine/graphics/atlas/VzNode.h"
#include "engine/graphics/frames/VzImageFrame.h"
#include "engine/graphics/frames/VzTileFrames.h"
#include "engine/input/IVzInput.h"
#include "engine/input/InputStage.h"
#include "engine/input/VzInput.h"
#include "engine/input/VzMouse.h"
#include "engine/input/VzMouseButton.h"
#include "engine/input/VzPointer.h"
#include "engine/input/VzTouch.h"
#include "engine/input/VzTouchManager.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/ui/VzButtonEvent.h"
#include "kit/Ref.h"

#include "platform/display/Event.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace vudizi::ui {

// A sprite with three statuses (normal, highlighted, pressed), one animation frame per status,
// a label sprite of type T that moves and fades with it, and four events. The mouse and touches
// are read in the button's own update; a mouse release anywhere comes in through the stage.
// The button is also an input of its own, pressed while it is held.
template <class T> class VzTypedButton : public VzSprite, public input::IVzInput {
    static_assert(std::is_base_of_v<VzSprite, T>, "a button's label is a sprite");

public:
    using Callback = VzButtonEvent::Callback;

    // These values double as indexes into labelOffsets, labelAlphas and statusAnimations and as
    // frame numbers of the graphic, so the order of all of them must agree.
    static constexpr int32_t NORMAL = 0;
    static constexpr int32_t HIGHLIGHT = 1;
    static constexpr int32_t PRESSED = 2;
    static constexpr const char* DEFAULT_GRAPHIC = "vudizi/images/ui/button.png";

    // Read freely; write the properties through their setters.
    Ref<T> label;
    // One pooled point per status, owned by the button: destroy() puts them back, so a point
    // placed here must not be shared.
    std::vector<Ref<math::VzPoint>> labelOffsets;
    std::vector<double> labelAlphas;
    std::vector<std::string> statusAnimations;
    bool allowSwiping = true;
    std::vector<int32_t> mouseButtons;
    // Infinity switches the movement check in checkInput() off.
    double maxInputMovement = std::numeric_limits<double>::infinity();
    int32_t status = NORMAL;
    Ref<VzButtonEvent> onUp;
    Ref<VzButtonEvent> onDown;
    Ref<VzButtonEvent> onOver;
    Ref<VzButtonEvent> onOut;
    // The same object as label, held as a plain sprite; set_label() keeps the two in step.
    Ref<VzSprite> _spriteLabel;
    Ref<input::VzInput> input;
    // The mouse button or touch that pressed the button; _currentInputOwner keeps it alive.
    input::IVzInput* currentInput = nullptr;
    // Matches no status at first, so the first visible update starts an animation even for NORMAL.
    int32_t lastStatus = -1;

    VzTypedButton() = default;

    void construct(double x = 0, double y = 0, Callback onClick = nullptr) {
        lastStatus = -1;
        maxInputMovement = std::numeric_limits<double>::infinity();
        mouseButtons = {-1};
        allowSwiping = true;
        statusAnimations = {"normal", "highlight", "pressed"};
        labelAlphas = {0.8, 1.0, 0.5};
        // The pressed label sits one pixel lower than the other two.
        labelOffsets = {math::VzPoint::get(), math::VzPoint::get(), math::VzPoint::get(0, 1)};
        VzSprite::construct(x, y);
        loadDefaultGraphic();
        onUp = make<VzButtonEvent>(std::move(onClick));
        onDown = make<VzButtonEvent>();
        onOver = make<VzButtonEvent>();
        onOut = make<VzButtonEvent>();
        set_status(NORMAL);
        if (scrollFactor) scrollFactor->set();
        listenForMouseUp();
        input = make<input::VzInput>(0);
    }

    // Graphic and animations

    virtual void loadDefaultGraphic() { loadGraphic(DEFAULT_GRAPHIC, true, 80, 20); }

    void graphicLoaded() override {
        VzSprite::graphicLoaded();
        setupAnimation("normal", NORMAL);
        setupAnimation("highlight", HIGHLIGHT);
        setupAnimation("pressed", PRESSED);
    }

    void setupAnimation(const std::string& animationName, int32_t frameIndex) {
        if (!animation || !frames) return;
        // A graphic with fewer than three frames reuses its last one: with two frames, pressed
        // shows frame 1, and with a single frame all statuses show frame 0.
        frameIndex = std::min(frameIndex, frames->get_numFrames() - 1);
        animation->add(animationName, std::vector<int32_t>{frameIndex});
    }

    virtual void updateStatusAnimation() {
        if (!animation || status < 0 || static_cast<std::size_t>(status) >= statusAnimations.size()) return;
        animation->play(statusAnimations[status]);
    }

    // Status and label

    int32_t set_status(int32_t value) {
        status = value;
        updateLabelAlpha();
        return status;
    }

    // The label's opacity is a product, so it fades with the button: at alpha 0.5 a pressed label
    // gets 0.5 * 0.5 = 0.25. A status without an entry leaves the opacity unchanged.
    void updateLabelAlpha() {
        if (_spriteLabel && status >= 0 && static_cast<std::size_t>(status) < labelAlphas.size())
            _spriteLabel->set_alpha(alpha * labelAlphas[status]);
    }

    double set_alpha(double value) override {
        VzSprite::set_alpha(value);
        updateLabelAlpha();
        return alpha;
    }

    void updateLabelPosition() {
        if (!_spriteLabel || status < 0 || static_cast<std::size_t>(status) >= labelOffsets.size()) return;
        const Ref<math::VzPoint>& labelOffset = labelOffsets[status];
        if (!labelOffset) return;
        // The button's position is floored before the offset is added, so the label keeps a
        // constant distance from it: x = 10.7 with offset -1 gives 9 in pixel-perfect mode and 9.7
        // otherwise.
        _spriteLabel->set_x((pixelPerfectPosition ? std::floor(x) : x) + labelOffset->x);
        _spriteLabel->set_y((pixelPerfectPosition ? std::floor(y) : y) + labelOffset->y);
    }

    double set_x(double value) override {
        VzSprite::set_x(value);
        updateLabelPosition();
        return x;
    }

    double set_y(double value) override {
        VzSprite::set_y(value);
        updateLabelPosition();
        return y;
    }

    // The label shares the button's scroll factor, so it stays with the button on screen.
    Ref<T> set_label(Ref<T> value) {
        // The label's own scroll point goes back to the pool before the shared one replaces it.
        // The comparison keeps a label that already shares the button's point from returning that
        // point.
        if (value && value->scrollFactor != scrollFactor) {
            if (value->scrollFactor) value->scrollFactor->put();
            value->scrollFactor = scrollFactor;
        }
        label = value;
        _spriteLabel = value;
        updateLabelPosition();
        return value;
    }

    // Frame loop

    void update(double elapsed) override {
        // A callback may drop the last outside reference to the button; this one keeps the members
        // readable until the method returns.
        const Ref<VzTypedButton> keep(this);
        VzSprite::update(elapsed);
        if (visible) {
            updateButton();
            if (_destroyed) return;
            // Comparing with the last status played avoids restarting the animation on every
            // update, and also catches a change made by the stage listener between updates.
            if (status != lastStatus) {
                updateStatusAnimation();
                lastStatus = status;
            }
        }
        // Runs for a hidden button too, and after the handlers have pressed or released the input.
        if (input) input->update();
    }

    virtual void updateButton() {
        bool overlapFound = checkMouseOverlap();
        if (_destroyed) return;
        if (!overlapFound) overlapFound = checkTouchOverlap();
        if (_destroyed) return;
        // The overlap tests come first because they may set currentInput. A release over the
        // button raises up; onUpHandler() then leaves NORMAL and no current input, so the out test
        // below does not also fire for it. A pointer that has left the button raises out alone.
        if (currentInput && currentInput->get_justReleased() && overlapFound) {
            onUpHandler();
            if (_destroyed) return;
        }
        if (status != NORMAL && (!overlapFound || (currentInput && currentInput->get_justReleased())))
            onOutHandler();
    }

    // Every camera and mouse button is tried, even after an overlap was found.
    bool checkMouseOverlap() {
        const Ref<input::VzMouse> mouse = VzG::mouse;
        const VzCameraListRef cameraList = get_cameras();
        if (!mouse || !cameraList) return false;
        bool overlap = false;
        for (std::size_t c = 0; c < cameraList->size(); ++c) {
            const Ref<VzCamera> camera = (*cameraList)[c];
            for (std::size_t b = 0; b < mouseButtons.size(); ++b) {
                const Ref<input::VzMouseButton> button = input::VzMouseButton::getByID(mouseButtons[b]);
                if (!button) continue;
                if (checkInput(*mouse, button.get(), button->justPressedPosition, camera.get()))
                    overlap = true;
                // destroy() empties mouseButtons and the label lists, so the loops stop as soon as
                // a callback has run it.
                if (_destroyed) return overlap;
            }
        }
        return overlap;
    }

    bool checkTouchOverlap() {
        const Ref<input::VzTouchManager> touches = VzG::touches;
        const VzCameraListRef cameraList = get_cameras();
        if (!touches || !cameraList) return false;
        bool overlap = false;
        for (std::size_t c = 0; c < cameraList->size(); ++c) {
            const Ref<VzCamera> camera = (*cameraList)[c];
            // The list and its size are read anew at each step, because a callback run by
            // checkInput() may change them.
            for (std::size_t t = 0; touches->list && t < touches->list->size(); ++t) {
                const Ref<input::VzTouch> touch = (*touches->list)[t];
                if (!touch) continue;
                if (checkInput(*touch, touch.get(), touch->justPressedPosition, camera.get())) overlap = true;
                if (_destroyed) return overlap;
            }
        }
        return overlap;
    }

    bool checkInput(const input::VzPointer& pointer, input::IVzInput* pointerInput,
                    const Ref<math::VzPoint>& justPressedPosition, VzCamera* camera) {
        // The limit applies only to the input that holds the button. With a limit of 10, a press
        // at (100, 50) that is now at (100, 62) has moved 12: the input is let go and counts as
        // not overlapping, and if nothing else overlaps, updateButton() raises out.
        if (maxInputMovement != std::numeric_limits<double>::infinity() && justPressedPosition &&
            pointerInput == currentInput) {
            const Ref<math::VzPoint> now = pointer.getScreenPosition(nullptr, math::VzPoint::get());
            const bool movedAway = justPressedPosition->distanceTo(now) > maxInputMovement;
            now->put();
            if (movedAway) {
                setCurrentInput(nullptr);
                return false;
            }
        }
        if (!camera || !_point) return false;
        // _point is scratch space overwritten by each test; position and overlap must use the same
        // camera, since world coordinates differ between cameras.
        pointer.getWorldPosition(Ref<VzCamera>(camera), _point);
        if (!overlapsPoint(_point, true, camera)) return false;
        updateStatus(pointerInput);
        return true;
    }

    void updateStatus(input::IVzInput* pointerInput) {
        // A fresh press takes ownership whatever the status. Otherwise only a NORMAL button
        // reacts, so hovering or holding does not repeat its event on each update.
        if (pointerInput->get_justPressed()) {
            setCurrentInput(pointerInput);
            onDownHandler();
        } else if (status == NORMAL) {
            // With swiping allowed, an input already held when it slides on presses the button,
            // but does not become currentInput.
            if (allowSwiping && pointerInput->get_pressed())
                onDownHandler();
            else
                onOverHandler();
        }
    }

    // Handlers: the status first (label opacity follows), then the input, then the event.

    virtual void onUpHandler() {
        // Clearing status and input before the event keeps updateButton() from handling the same
        // release again when the stage listener got here first.
        set_status(NORMAL);
        input->release();
        setCurrentInput(nullptr);
        // Last: the callback may switch screens and destroy the button.
        onUp->fire();
    }

    virtual void onDownHandler() {
        set_status(PRESSED);
        // Pressed before the event fires, so a callback that queries the button as an input meets
        // the new state.
        input->press();
        onDown->fire();
    }

    virtual void onOverHandler() {
        // A disabled mouse suppresses highlighting and the over event, for touches as well, since
        // they reach this handler too.
        if (VzG::mouse && !VzG::mouse->enabled) {
            set_status(NORMAL);
            return;
        }
        set_status(HIGHLIGHT);
        onOver->fire();
    }

    // currentInput is left set, so an input that slides off and returns while held is still the
    // one whose release counts.
    virtual void onOutHandler() {
        set_status(NORMAL);
        input->release();
        onOut->fire();
    }

    void onUpEventListener(platform::Event&) {
        const Ref<VzTypedButton> keep(this);
        // Only a pressed button answers, so releases elsewhere do not disturb a normal or
        // highlighted one. Hidden, nonexistent or inactive buttons ignore the event.
        if (visible && exists && active && status == PRESSED) onUpHandler();
    }

    // Drawing

    void draw() override {
        VzSprite::draw();
        if (_spriteLabel && _spriteLabel->visible) {
            // Cameras are passed on at each draw so that the label follows any change to the
            // button's; drawing it second puts it on top.
            _spriteLabel->set_cameras(get_cameras());
            _spriteLabel->draw();
        }
    }

    // Copies the button's (and the label's) bitmap into the atlas and draws from there; false
    // when either does not fit.
    bool stampOnAtlas(graphics::atlas::VzAtlas& atlas) {
        if (!graphic || !graphic->get_bitmap()) return false;
        const Ref<graphics::atlas::VzNode> node =
            atlas.addNode(graphics::VzGraphicAsset(graphic->get_bitmap()), graphic->key);
        if (!node) return false;
        const auto tiles = refCast<graphics::frames::VzTileFrames>(frames);
        // The old tile size is carried over so the atlas region is cut into the same status
        // frames; without tile frames the current frame size serves.
        const Ref<math::VzPoint> tileSize = tiles && tiles->tileSize
                                                ? math::VzPoint::get(tiles->tileSize->x, tiles->tileSize->y)
                                                : math::VzPoint::get(frameWidth, frameHeight);
        set_frames(node->getTileFrames(tileSize));
        tileSize->put();
        // The button already draws from the atlas here, so a false from the label steps below does
        // not undo that.
        if (!_spriteLabel) return true;
        const Ref<graphics::VzGraphic>& labelGraphic = _spriteLabel->graphic;
        if (!labelGraphic || !labelGraphic->get_bitmap()) return false;
        const Ref<graphics::atlas::VzNode> labelNode =
            atlas.addNode(graphics::VzGraphicAsset(labelGraphic->get_bitmap()), labelGraphic->key);
        if (!labelNode) return false;
        _spriteLabel->set_frames(labelNode->getImageFrame());
        return true;
    }

    void destroy() override {
        // Set before anything is torn down, so a method whose callback led here sees it on return.
        _destroyed = true;
        if (label) label->destroy();
        set_label(nullptr);
        _spriteLabel = nullptr;
        for (Ref<VzButtonEvent>* event : {&onUp, &onDown, &onOver, &onOut}) {
            if (*event) (*event)->destroy();
            *event = nullptr;
        }
        for (Ref<math::VzPoint>& point : labelOffsets)
            if (point) point->put();
        labelOffsets.clear();
        labelAlphas.clear();
        setCurrentInput(nullptr);
        input = nullptr;
        // The listener is rebuilt from the same object and method as at registration, which is
        // what identifies the one to remove.
        if (_stage) _stage->removeEventListener(platform::MouseEvent::MOUSE_UP, mouseUpListener());
        _stage = nullptr;
        VzSprite::destroy();
    }

    // The button as an input.

    [[nodiscard]] bool get_justReleased() const override { return input && input->get_justReleased(); }
    // Before construct() and after destroy() there is no input and all four queries answer false,
    // so false here does not by itself mean the button is held.
    [[nodiscard]] bool get_released() const override { return input && input->get_released(); }
    [[nodiscard]] bool get_pressed() const override { return input && input->get_pressed(); }
    [[nodiscard]] bool get_justPressed() const override { return input && input->get_justPressed(); }

protected:
    void setCurrentInput(input::IVzInput* value) {
        currentInput = value;
        // The cast finds the reference-counted side of the input, so a touch stays alive while
        // currentInput points at it. Null clears both; an input that is not reference-counted is
        // not kept alive.
        _currentInputOwner = dynamic_cast<RefCounted*>(value);
    }

    // Set by destroy: a callback that destroys the button ends the step that fired it.
    bool _destroyed = false;

private:
    [[nodiscard]] platform::EventListener mouseUpListener() {
        return platform::EventListener(this, &VzTypedButton::onUpEventListener);
    }

    void listenForMouseUp() {
        platform::Stage* stage = input::InputStage::get();
        // Without a stage no listener is added, and releases are noticed only by updateButton().
        // The stage is remembered so that destroy() removes the listener from the one it was added
        // to.
        if (!stage) return;
        _stage = stage;
        _stage->addEventListener(platform::MouseEvent::MOUSE_UP, mouseUpListener());
    }

    Ref<RefCounted> _currentInputOwner;
    Ref<platform::Stage> _stage;
};

} // namespace vudizi::ui
