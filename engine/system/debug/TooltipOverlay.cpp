/*
 * Shows a text box that sizes itself and can follow the pointer's coming and going over an owner.
 * construct builds the parts, measures them and hides the box; after that the owner's mouse events
 * reach handleMouseEvents, or code calls the show, move and text methods. The box size is worked
 * out in updateSize and used by ensureOnScreen, so a change of text must run them in that order.
 * destroy unhooks the overlay from its owner.
 */
#include "engine/system/debug/TooltipOverlay.h"

#include "engine/system/debug/DebuggerUtil.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"

#include <cmath>

namespace vudizi::system::debug {

void TooltipOverlay::construct(const Ref<platform::DisplayObject>& ownerObject, std::string_view text,
                               double width, double height) {
    owner = ownerObject;
    maxSize = platform::Point(width, height);

    // The shadow and background are one pixel wide and get their size by scaling, so a resize
    // needs no new bitmap.
    _shadow = make<platform::Bitmap>(make<platform::BitmapData>(1, 2, true, 0xFF000000));
    _background = make<platform::Bitmap>(make<platform::BitmapData>(1, 1, true, BG_COLOR));

    textField = DebuggerUtil::createTextField(2, 1);
    textField->set_alpha(TEXT_ALPHA);
    textField->set_text(text);
    // createTextField turned wrapping off; here long text has to break at the box's width.
    textField->set_wordWrap(true);

    // Children draw in the order they are added, so the text comes last to stay above the
    // background.
    addChild(_shadow);
    addChild(_background);
    addChild(textField);

    updateSize();
    setVisible(false);

    if (owner) {
        owner->addEventListener(platform::MouseEvent::MOUSE_OVER,
                                platform::EventListener(this, &TooltipOverlay::handleMouseEvents));
        owner->addEventListener(platform::MouseEvent::MOUSE_OUT,
                                platform::EventListener(this, &TooltipOverlay::handleMouseEvents));
    }
}

// A second call does nothing more, since the parts and the owner are null by then.
void TooltipOverlay::destroy() {
    for (Ref<platform::Bitmap>* part : {&_shadow, &_background}) {
        if (*part && (*part)->get_parent() == this) removeChild(*part);
        *part = nullptr;
    }
    if (textField && textField->get_parent() == this) removeChild(textField);
    textField = nullptr;
    maxSize.reset();
    if (owner) {
        // The listener is built anew, so it must name the same object and method as the one added
        // in construct.
        owner->removeEventListener(platform::MouseEvent::MOUSE_OVER,
                                   platform::EventListener(this, &TooltipOverlay::handleMouseEvents));
        owner->removeEventListener(platform::MouseEvent::MOUSE_OUT,
                                   platform::EventListener(this, &TooltipOverlay::handleMouseEvents));
    }
    owner = nullptr;
}

void TooltipOverlay::resize(double width, double height) {
    // The sign and fraction are dropped: resize(-120.7, 0) stores 120 and 0, which gives a box 128
    // wide and as high as its text needs.
    maxSize =
        platform::Point(vudizi::num::truncInt(std::abs(width)), vudizi::num::truncInt(std::abs(height)));
    updateSize();
}

void TooltipOverlay::reposition(double x, double y) {
    set_x(x);
    set_y(y);
    ensureOnScreen();
}

void TooltipOverlay::setVisible(bool value) {
    set_visible(value);
    if (!value) return;
    putOnTop();
    ensureOnScreen();
}

void TooltipOverlay::setText(std::string_view text) {
    if (!textField) return;
    textField->set_text(text);
    updateSize();
    ensureOnScreen();
}

void TooltipOverlay::putOnTop() { DebuggerUtil::putOnTop(*this); }

void TooltipOverlay::updateSize() {
    // The bitmaps are made and dropped together with the text field, so this one test covers them
    // too.
    if (!textField) return;
    const platform::Point requested = maxSize.value_or(platform::Point(0, 0));
    // The 8 is room around the text: a measured width of 50.5 gives 58 after truncation.
    _width =
        vudizi::num::truncInt((requested.x <= 0 ? textField->get_textWidth() : std::abs(requested.x)) + 8);
    _height =
        vudizi::num::truncInt((requested.y <= 0 ? textField->get_textHeight() : std::abs(requested.y)) + 8);
    _background->set_scaleX(_width);
    _background->set_scaleY(_height);
    _shadow->set_scaleX(_width);
    _shadow->set_y(_height);
    textField->set_width(_width);
}

// The far edges are corrected last, so they win for a box larger than the stage: 900 wide on a
// stage of 800 ends at x -100.
void TooltipOverlay::ensureOnScreen() {
    if (get_x() < 0) set_x(0);
    if (get_y() < 0) set_y(0);
    const platform::Stage* stage = get_stage();
    if (!stage) return;
    const double stageWidth = stage->get_stageWidth();
    const double stageHeight = stage->get_stageHeight();
    if (get_x() + _width >= stageWidth) set_x(get_x() - (get_x() + _width - stageWidth));
    if (get_y() + _height >= stageHeight) set_y(get_y() - (get_y() + _height - stageHeight));
}

// A MOUSE_OVER while the box is already visible falls to the last branch and leaves it where it
// is.
void TooltipOverlay::handleMouseEvents(platform::Event& event) {
    const auto* mouse = dynamic_cast<const platform::MouseEvent*>(&event);
    if (event.type == platform::MouseEvent::MOUSE_OVER && !get_visible()) {
        const double stageX = mouse ? mouse->stageX : 0;
        const double stageY = mouse ? mouse->stageY : 0;
        set_x(stageX + MARGIN_X);
        set_y(stageY + MARGIN_Y);
        set_visible(true);
    } else if (event.type == platform::MouseEvent::MOUSE_OUT) {
        set_visible(false);
    } else {
        return;
    }
    if (get_visible()) {
        putOnTop();
        ensureOnScreen();
    }
}

} // namespace vudizi::system::debug
