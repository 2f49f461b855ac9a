/*
 * Lays out widgets in a column or row, shows those that fit from the scroll index on, and offers
 * previous and next buttons for the rest. The setters store a value and call refreshList, which
 * takes the buttons out of the group, places the entries, counts those hidden on either side and
 * puts back the buttons that are needed. A button click moves the index by one entry and refreshes
 * again. _skipRefresh suspends the layout while several values change together.
 */
#include "engine/addons/ui/VzUIList.h"

#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/core/VzPoint.h"

#include <cmath>

namespace vudizi::addons::ui {

namespace {
constexpr const char* ARROW_LEFT = "vudizi/vudizi-ui/img/button_arrow_left.png";
constexpr const char* ARROW_RIGHT = "vudizi/vudizi-ui/img/button_arrow_right.png";
constexpr const char* ARROW_UP = "vudizi/vudizi-ui/img/button_arrow_up.png";
constexpr const char* ARROW_DOWN = "vudizi/vudizi-ui/img/button_arrow_down.png";
} // namespace

void VzUIList::construct(double newX, double newY, const std::optional<std::vector<Ref<VzSprite>>>& widgets,
                         double width_, double height_, const std::optional<std::string>& moreString,
                         std::optional<int32_t> stacking, std::optional<double> spacing,
                         const Ref<math::VzPoint>& prevOffset, const Ref<math::VzPoint>& nextOffset,
                         const Ref<VzSprite>& prev, const Ref<VzSprite>& next) {
    _scrollIndex = 0;
    // Each add below would otherwise lay out the list before its size and buttons exist. The flag
    // is cleared just before setSize, which does the first real layout.
    _skipRefresh = true;
    VzUIGroup::construct(newX, newY);
    // Must be set before the scroll buttons are made, since makeScrollButton picks arrows and
    // label places from it. The same holds for _moreString, which fills their labels.
    _stacking = stacking.value_or(STACK_VERTICAL);
    _spacing = spacing.value_or(0);
    if (widgets)
        for (const Ref<VzSprite>& widget : *widgets) add(widget);
    prevButton = prev;
    nextButton = next;
    prevButtonOffset = prevOffset;
    nextButtonOffset = nextOffset;
    _moreString = moreString.value_or(DEFAULT_MORE_STRING);
    // A button handed in has its onUp callback replaced by the list's own. A sprite of any other
    // type is accepted as it is and gets no click handler.
    if (!prevButton)
        prevButton = makeScrollButton(-1);
    else if (auto* given = dynamic_cast<VzUIButton*>(prevButton.get()))
        given->onUp->callback = Delegate<void()>::lambda([this] { onClick(-1); });
    else if (auto* givenSprite = dynamic_cast<VzUISpriteButton*>(prevButton.get()))
        givenSprite->onUp->callback = Delegate<void()>::lambda([this] { onClick(-1); });
    if (!nextButton)
        nextButton = makeScrollButton(1);
    else if (auto* given = dynamic_cast<VzUIButton*>(nextButton.get()))
        given->onUp->callback = Delegate<void()>::lambda([this] { onClick(1); });
    else if (auto* givenSprite = dynamic_cast<VzUISpriteButton*>(nextButton.get()))
        givenSprite->onUp->callback = Delegate<void()>::lambda([this] { onClick(1); });
    if (!prevButtonOffset) prevButtonOffset = math::VzPoint::get(0, 0);
    if (!nextButtonOffset) nextButtonOffset = math::VzPoint::get(0, 0);
    _skipRefresh = false;
    setSize(width_, height_);
}

// The arrow stands at the list's edge and its text beside it: under a horizontal list's arrows,
// right of a vertical list's.
Ref<VzSprite> VzUIList::makeScrollButton(int32_t step) {
    // The button is the list's own and never outlives it, so it holds no reference back.
    Ref<VzUIButton> button =
        make<VzUIButton>(0, 0, std::string(" "), Delegate<void()>::lambda([this, step] { onClick(step); }));
    const bool horizontal = _stacking == STACK_HORIZONTAL;
    const bool previous = step < 0;
    button->loadGraphicsUpOverDown(
        std::string(horizontal ? (previous ? ARROW_LEFT : ARROW_RIGHT) : (previous ? ARROW_UP : ARROW_DOWN)));
    const Ref<VzUIText>& label = button->label;
    // The label gets a fixed width of 100 and its text before it is measured, because the offsets
    // below depend on its final size.
    if (label) {
        label->set_fieldWidth(100);
        label->set_width(100);
        label->set_text(getMoreString(0));
    }
    const double labelWidth = label ? label->get_width() : 0;
    const double labelHeight = label ? label->get_height() : 0;
    if (horizontal) {
        // Lines up the right edges of label and arrow: a 20 wide button with a 100 wide label
        // gives offset -80, so the text runs from -80 to 20. The next button's text starts at its
        // left edge instead.
        if (previous)
            button->setAllLabelOffsets(button->get_width() - labelWidth, button->get_height() + 2);
        else
            button->setAllLabelOffsets(0, button->get_height() + 2);
        if (label)
            label->set_alignment(previous ? vudizi::text::VzTextAlign::RIGHT
                                          : vudizi::text::VzTextAlign::LEFT);
    } else {
        button->setAllLabelOffsets(0, 0);
        // For a vertical list the text stands 2 pixels right of the arrow. The previous button's
        // label is aligned to the arrow's bottom edge, the next button's to its top.
        button->setCenterLabelOffset(button->get_width() + 2,
                                     previous ? button->get_height() - labelHeight : 0);
        if (label) label->set_alignment(vudizi::text::VzTextAlign::LEFT);
    }
    return button;
}

Ref<VzSprite> VzUIList::add(const Ref<VzSprite>& sprite) {
    Ref<VzSprite> added = VzUIGroup::add(sprite);
    refreshList();
    return added;
}

// Adds without a refresh. putBack needs this, because add would call refreshList from within
// refreshList and recurse.
Ref<VzSprite> VzUIList::safeAdd(const Ref<VzSprite>& sprite) { return VzUIGroup::add(sprite); }

void VzUIList::setSize(double width_, double height_) {
    // Remembers the earlier state instead of simply clearing the flag, so a caller that already
    // suspended the layout keeps it suspended. Otherwise width and height together cause one
    // layout, not two.
    const bool held = _skipRefresh;
    _skipRefresh = true;
    set_width(width_);
    set_height(height_);
    _skipRefresh = held;
    refreshList();
}

double VzUIList::set_width(double value) {
    _width = value;
    refreshList();
    return _width;
}

double VzUIList::set_height(double value) {
    _height = value;
    refreshList();
    return _height;
}

bool VzUIList::set_visible(bool value) {
    VzUIGroup::set_visible(value);
    refreshList();
    return visible;
}

int32_t VzUIList::set_scrollIndex(int32_t value) {
    // The index is stored without clamping. Below 0, placement starts at the first entry; at or
    // past the end, nothing is placed.
    _scrollIndex = value;
    refreshList();
    return _scrollIndex;
}

int32_t VzUIList::set_stacking(int32_t value) {
    _stacking = value;
    refreshList();
    return _stacking;
}

double VzUIList::set_spacing(double value) {
    _spacing = value;
    refreshList();
    return _spacing;
}

const std::string& VzUIList::set_moreString(const std::string& value) {
    _moreString = value;
    refreshList();
    return _moreString;
}

// Fills the count into each mark: "<X> more" with 3 gives "3 more". Text without a mark comes back
// unchanged.
std::string VzUIList::getMoreString(int32_t count) const {
    static constexpr std::string_view MARK = "<X>";
    const std::string number = std::to_string(count);
    std::string text = _moreString;
    // Replacing left to right past each insertion: a count never holds the mark itself.
    for (std::size_t at = text.find(MARK); at != std::string::npos; at = text.find(MARK, at + number.size()))
        text.replace(at, MARK.size(), number);
    return text;
}

void VzUIList::onClick(int32_t step) {
    set_scrollIndex(_scrollIndex + step);
    refreshList();
}

void VzUIList::takeOut(const Ref<VzSprite>& button) {
    if (button && hasThis(button)) VzUIGroup::remove(button, true);
}

// A count of zero or less leaves the button out of the group, which is how it disappears at either
// end. Only a VzUIButton has its text updated; other sprites just reappear.
void VzUIList::putBack(const Ref<VzSprite>& button, int32_t count) {
    if (!button || count <= 0) return;
    safeAdd(button);
    if (auto* text = dynamic_cast<VzUIButton*>(button.get()))
        if (text->label) text->label->set_text(getMoreString(count));
}

void VzUIList::refreshList() {
    if (_skipRefresh) return;
    autoBounds = false;
    // The buttons are members of the same group as the entries, so they must leave before the loop
    // below, or they would be counted and placed as entries.
    takeOut(prevButton);
    takeOut(nextButton);
    // Buttons go left and right of a horizontal list, above and below any other.
    const bool aboveBelow = _stacking != STACK_HORIZONTAL;
    // Both buttons keep a gap of 2 to the list. In a list 200 high with zero offsets, a previous
    // button 20 high goes to y -22 and the next one to y 202.
    if (prevButton && prevButtonOffset) {
        if (aboveBelow) {
            prevButton->set_x(prevButtonOffset->x);
            prevButton->set_y(prevButtonOffset->y - prevButton->get_height() - 2);
        } else {
            prevButton->set_x(prevButtonOffset->x - prevButton->get_width() - 2);
            prevButton->set_y(prevButtonOffset->y);
        }
    }
    if (nextButton && nextButtonOffset) {
        if (aboveBelow) {
            nextButton->set_x(nextButtonOffset->x);
            nextButton->set_y(nextButtonOffset->y + _height + 2);
        } else {
            nextButton->set_x(nextButtonOffset->x + _width + 2);
            nextButton->set_y(nextButtonOffset->y);
        }
    }
    for (const Ref<VzSprite>& button : {prevButton, nextButton}) {
        if (!button) continue;
        // Cuts fractions towards zero, so buttons sit on whole pixels: -22.5 becomes -22.
        button->set_x(std::trunc(button->x));
        button->set_y(std::trunc(button->y));
    }

    const bool vertical = _stacking == STACK_VERTICAL;
    const std::vector<Ref<VzSprite>>& entries = group->members;
    const int32_t count = static_cast<int32_t>(entries.size());
    double sx = 0;
    double sy = 0;
    int32_t lastPlaced = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Ref<VzSprite> entry = entries[i];
        if (!entry) continue;
        bool place = false;
        if (i >= _scrollIndex) {
            // An entry must fit whole, but the spacing after it doesn't count. With height 100,
            // spacing 5 and entries 30 high, they end at 30, 65 and 100, so three fit and a fourth
            // would not. A height or width of 0 or less means no limit.
            place = vertical ? (sy + entry->get_height() <= _height || _height <= 0)
                             : (sx + entry->get_width() <= _width || _width <= 0);
        }
        if (place) {
            entry->set_active(true);
            entry->set_visible(true);
            entry->set_x(x + sx);
            entry->set_y(y + sy);
            if (vertical)
                sy += entry->get_height() + _spacing;
            else
                sx += entry->get_width() + _spacing;
            lastPlaced = i;
        } else {
            // Entries that aren't shown stay members, so their order and count hold for the next
            // scroll; they are only hidden, made inactive and parked at 0.
            entry->set_y(0);
            entry->set_x(0);
            entry->set_active(false);
            entry->set_visible(false);
        }
    }
    amountPrevious = _scrollIndex;
    // Scrolled to or past the end nothing is placed and nothing lies further on; counting from
    // the first entry there would offer entries past the end.
    amountNext = _scrollIndex >= count ? 0 : count - lastPlaced - 1;
    putBack(prevButton, amountPrevious);
    putBack(nextButton, amountNext);
}

// The list gives back the offset points with put, including those passed to construct, so a caller
// must not go on using them. A button currently shown is still a group member when the base
// destroy runs; for one that isn't, only the list's reference is dropped here.
void VzUIList::destroy() {
    prevButton = nullptr;
    nextButton = nullptr;
    if (prevButtonOffset) prevButtonOffset->put();
    if (nextButtonOffset) nextButtonOffset->put();
    prevButtonOffset = nullptr;
    nextButtonOffset = nullptr;
    VzUIGroup::destroy();
}

} // namespace vudizi::addons::ui
