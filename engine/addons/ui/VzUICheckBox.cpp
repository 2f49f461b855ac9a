/*
 * Builds a labelled toggle out of a box sprite, a mark sprite and a text button, and keeps the
 * three in step. construct makes the parts, adds them to the group and anchors the label; a click
 * then travels from the button to _clickCheck, which flips the state, runs the callback and sends
 * the event, in that order. New text sets checkbox_dirty, and the next update measures and anchors
 * it. destroy sets the parts to null, so the methods that use them test for null first.
 */
#include "engine/addons/ui/VzUICheckBox.h"

#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/sprites/text/VzTextAlign.h"
#include "engine/sprites/text/VzTextBorderStyle.h"
#include "kit/Numbers.h"
#include "platform/display/TextField.h"

namespace vudizi::addons::ui {

VzUICheckBox::VzUICheckBox() = default;
VzUICheckBox::~VzUICheckBox() = default;

void VzUICheckBox::construct(double newX, double newY, const Graphic& boxGraphic, const Graphic& checkGraphic,
                             const std::optional<std::string>& labelText, int32_t labelWidth,
                             const std::shared_ptr<DynamicArray>& newParams, Callback onClick) {
    VzUIGroup::construct(0, 0);
    callback = std::move(onClick);
    set_params(newParams);

    // The box is loaded as a strip of frames, the mark further down as a single picture.
    box = makeSprite(boxGraphic, DEFAULT_BOX, true);

    button = make<VzUIButton>(0, 0, labelText, Callback(this, &VzUICheckBox::_clickCheck));
    // The check box speaks for its button.
    button->broadcastToVzUI = false;
    if (button->label) {
        button->label->setFormat(std::nullopt, 8, 0xFFFFFF, vudizi::text::VzTextAlign::LEFT,
                                 vudizi::text::VzTextBorderStyle::OUTLINE);
        button->label->set_fieldWidth(labelWidth);
    }
    const util::VzColor white = 0xFFFFFF;
    button->up_color = button->over_color = button->down_color = white;
    button->up_toggle_color = button->over_toggle_color = button->down_toggle_color = white;

    // The button spans box, gap and label field, so a click on any of them reaches it: a box 16
    // wide, the gap of 2 and a label of 100 give 118.
    const int32_t skinWidth = num::truncInt(box->width + box_space + labelWidth);
    button->loadGraphicSlice9(std::vector<std::string>{"", "", ""}, skinWidth, num::truncInt(box->height));
    max_width = skinWidth;
    button->onUp->callback = Callback(this, &VzUICheckBox::_clickCheck);

    mark = makeSprite(checkGraphic, DEFAULT_MARK, false);

    add(box);
    add(mark);
    add(button);

    anchorLabelX();
    anchorLabelY();
    mark->set_visible(false);
    checked = false;
    button->setAllLabelOffsets(0, 0);

    // The position is applied after the parts are in place. The text setters that follow anchor
    // once more, so the button's y is worked out from the box's y after the move.
    set_x(newX);
    set_y(newY);
    set_textX(0);
    set_textY(0);
}

Ref<VzSprite> VzUICheckBox::makeSprite(const Graphic& graphic, const char* fallback, bool strip) {
    // A ready sprite wins over an image and is used as the same object, not a copy; destroy will
    // destroy it with the check box.
    if (graphic.sprite) return graphic.sprite;
    auto sprite = make<VzSprite>();
    const graphics::VzGraphicAsset image =
        graphic.asset.isNull() ? graphics::VzGraphicAsset(fallback) : graphic.asset;
    // A strip of square frames: frame width 0 is the image's height.
    sprite->loadGraphic(image, strip);
    return sprite;
}

bool VzUICheckBox::set_checked(bool value) {
    if (mark) mark->set_visible(value);
    return checked = value;
}

std::string VzUICheckBox::get_text() const {
    return button && button->label ? button->label->text : std::string();
}

// The flag stays set until an update finds a label to lay out. The returned reference is the
// argument itself, so it lives no longer than the caller's string.
const std::string& VzUICheckBox::set_text(const std::string& value) {
    if (button && button->label) button->label->set_text(value);
    checkbox_dirty = true;
    return value;
}

double VzUICheckBox::set_textX(double value) {
    textX = value;
    anchorLabelX();
    return value;
}

double VzUICheckBox::set_textY(double value) {
    textY = value;
    anchorLabelY();
    return value;
}

void VzUICheckBox::anchorLabelX() {
    if (!button || !button->label || !box) return;
    // A negative offset draws the label further right: box 16, gap 2 and textX 5 give -23, so the
    // text starts 23 pixels in.
    button->label->offset->x = -(box->width + box_space + textX);
}

void VzUICheckBox::anchorLabelY() {
    if (!button || !box) return;
    // With the box at y 10 and 16 high, a button 20 high and textY 3, this gives 10 - 2 + 3 = 11.
    button->set_y(box->y + (box->height - button->height) * 0.5 + textY);
}

const std::shared_ptr<DynamicArray>& VzUICheckBox::set_params(const std::shared_ptr<DynamicArray>& value) {
    params = value ? value : std::make_shared<DynamicArray>();
    auto entry = std::make_shared<DynamicRecord>();
    entry->set("name", "checked");
    entry->set("value", false);
    params->push_back(Dynamic(entry));
    return params;
}

Ref<VzUIText> VzUICheckBox::getLabel() { return button ? button->label : nullptr; }

Ref<VzUIText> VzUICheckBox::setLabel(const Ref<VzUIText>& newLabel) {
    if (!button) return nullptr;
    button->set_label(newLabel);
    return button->label;
}

bool VzUICheckBox::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    if (button) button->set_skipButtonUpdate(value);
    return value;
}

void VzUICheckBox::_clickCheck() {
    // Holds a reference so that this object outlives a callback that drops the last outside one;
    // the members are still read afterwards.
    const Ref<VzUICheckBox> keep(this);
    if (!visible) return;
    // The state flips before the callback runs, so the callback already reads the new value.
    set_checked(!checked);
    if (callback) callback();
    // The callback may have destroyed the check box.
    if (!button) return;
    if (broadcastToVzUI)
        VzUI::event(CLICK_EVENT, Dynamic(Ref<RefCounted>(this)), checked,
                    params ? Dynamic(params) : Dynamic());
}

void VzUICheckBox::update(double elapsed) {
    VzUIGroup::update(elapsed);
    if (!checkbox_dirty || !button || !button->label) return;
    // The label is drawn before it is measured, so that the width read below belongs to the new
    // text.
    button->label->drawFrame();
    anchorLabelX();
    anchorLabelY();
    const double textWidth = button->label->textField ? button->label->textField->get_textWidth() : 0;
    // The clickable width now follows the real text instead of the label field: a frame of 16, the
    // gap of 2 and 40 pixels of text give 58.
    button->set_width((box ? box->frameWidth : 0) + box_space + textWidth);
    checkbox_dirty = false;
}

bool VzUICheckBox::set_visible(bool value) { return VzSprite::set_visible(value); }

util::VzColor VzUICheckBox::set_color(util::VzColor value) {
    if (button && button->label) button->label->set_color(value);
    return VzUIGroup::set_color(value);
}

void VzUICheckBox::destroy() {
    VzUIGroup::destroy();
    // The loop goes over the addresses of the fields, so that it clears the fields themselves and
    // not copies.
    for (Ref<VzSprite>* part : {&mark, &box}) {
        if (*part) (*part)->destroy();
        *part = nullptr;
    }
    if (button) button->destroy();
    button = nullptr;
}

} // namespace vudizi::addons::ui
