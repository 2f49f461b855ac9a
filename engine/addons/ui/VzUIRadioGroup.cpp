/*
 * Shows a column of check boxes of which a click leaves one checked, and reports the chosen id.
 * Ids, labels, radios and active flags are parallel lists joined by index. Radios are created as
 * needed by _refreshRadios and reused when the ids change, with the surplus ones hidden. A click
 * travels from the check box through _onCheckBoxEvent to _onClick, which moves the check, then
 * calls the callback and broadcasts the event. Selecting from code changes the checks but reports
 * nothing.
 */
#include "engine/addons/ui/VzUIRadioGroup.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/CheckStyle.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIList.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzGraphic.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>

namespace vudizi::addons::ui {

// Out of line: the styles' font and border records are complete only here.
VzUIRadioGroup::VzUIRadioGroup() = default;
VzUIRadioGroup::~VzUIRadioGroup() = default;

void VzUIRadioGroup::construct(double newX, double newY, const std::optional<std::vector<std::string>>& ids,
                               const std::optional<std::vector<std::string>>& labels, Callback callback_,
                               double ySpace, int32_t width_, int32_t height_, int32_t labelWidth,
                               const std::string& moreString, const Ref<math::VzPoint>& prevButtonOffset,
                               const Ref<math::VzPoint>& nextButtonOffset, const Ref<VzSprite>& prevButton,
                               const Ref<VzSprite>& nextButton) {
    // With ids given, get_selectedId answers with the first one before any click, although no box
    // is checked here.
    _selected = 0;
    _clickable = true;
    fixedSize = false;
    // The group is built at the origin and moved to its real place by the last call, so the radios
    // are laid out from 0,0.
    VzUIGroup::construct(0, 0);
    _y_space = ySpace;
    _width = width_;
    _height = height_;
    _label_width = labelWidth;
    callback = std::move(callback_);
    _list_radios.clear();
    _list_active.clear();
    _list = make<VzUIList>(0, 0, std::nullopt, 0, 0, moreString, VzUIList::STACK_VERTICAL, 0,
                           prevButtonOffset, nextButtonOffset, prevButton, nextButton);
    add(_list);
    updateRadios(ids.value_or(std::vector<std::string>{}), labels.value_or(std::vector<std::string>{}));
    // The radios already exist by now; this gives them their images and stores the assets for
    // radios created later.
    loadGraphics();
    setPosition(newX, newY);
}

// Hides every radio first, then lets _refreshRadios show those that have an id: going from five
// ids to three leaves the last two radios hidden for later reuse. The selection is an index and
// does not follow an id to its new place.
void VzUIRadioGroup::updateRadios(const std::optional<std::vector<std::string>>& ids,
                                  const std::optional<std::vector<std::string>>& labels) {
    _ids = ids.value_or(std::vector<std::string>{});
    _labels = labels.value_or(std::vector<std::string>{});
    for (const Ref<VzUICheckBox>& radio : _list_radios)
        if (radio) radio->set_visible(false);
    _refreshRadios();
}

void VzUIRadioGroup::loadGraphics(const VzUICheckBox::Graphic& box, const VzUICheckBox::Graphic& dot) {
    const auto pick = [](const VzUICheckBox::Graphic& graphic,
                         const char* fallback) -> graphics::VzGraphicAsset {
        // A sprite that already has a keyed graphic wins over an asset, and the built-in image is
        // used when neither is given.
        if (graphic.sprite && graphic.sprite->graphic && graphic.sprite->graphic->key)
            return *graphic.sprite->graphic->key;
        if (!graphic.asset.isNull()) return graphic.asset;
        return std::string(fallback);
    };
    _box_asset = pick(box, DEFAULT_BOX);
    _dot_asset = pick(dot, DEFAULT_DOT);
    const Ref<platform::BitmapData> boxBitmap = U::getBmp(_box_asset);
    // The box is a strip of square frames, as tall as the image.
    const int32_t side = boxBitmap ? boxBitmap->height() : 0;
    for (const Ref<VzUICheckBox>& radio : _list_radios) {
        if (!radio) continue;
        if (radio->box) radio->box->loadGraphic(_box_asset, true, side, side);
        if (radio->mark) radio->mark->loadGraphic(_dot_asset);
    }
    _refreshRadios();
}

// Brings the radios in line with _ids: reuses those that exist, creates the rest, and stacks them
// at a fixed distance. With a spacing of 25 and a start at y 0 they sit at 0, 25 and 50, whatever
// their own height.
void VzUIRadioGroup::_refreshRadios() {
    double x0 = x;
    double y0 = y;
    // Holds back the list's own layout while radios are added and resized. It has to be released
    // before leaving, or the list would stay frozen.
    if (_list) _list->_skipRefresh = true;
    double right = 0;
    double bottom = 0;
    for (std::size_t i = 0; i < _ids.size(); ++i) {
        const std::string& id = _ids[i];
        // A missing label shows the id in angle brackets: "easy" becomes "<easy>". The placeholder
        // is not written to _labels.
        const std::string label = i < _labels.size() ? _labels[i] : "<" + id + ">";
        if (i < _list_radios.size()) {
            const Ref<VzUICheckBox>& radio = _list_radios[i];
            radio->set_visible(true);
            radio->set_text(label);
            if (i == 0) {
                // A reused first radio sets the start of the column, so the others line up under
                // where it stands now and not under the group's corner.
                x0 = radio->x;
                y0 = radio->y;
            } else {
                radio->setPosition(std::trunc(x0), std::trunc(y0));
            }
        } else {
            auto params = std::make_shared<DynamicArray>(DynamicArray{Dynamic(id), Dynamic(false)});
            Ref<VzUICheckBox> radio =
                make<VzUICheckBox>(0, 0, _box_asset, _dot_asset, label, _label_width, params);
            // The group sends its own click event with the id, so the single radio stays silent.
            radio->broadcastToVzUI = false;
            // The group owns its radios, so the callback holds no reference to either.
            VzUICheckBox* raw = radio.get();
            radio->callback = Delegate<void()>::lambda([this, raw] { _onCheckBoxEvent(raw); });
            if (_list) _list->add(radio);
            radio->setPosition(std::trunc(x0), std::trunc(y0));
            radio->set_text(label);
            if (!_list_radios.empty()) {
                // The first radio is the model: later ones take its button style, size and text
                // offsets, so that changes made to it carry over to radios added afterwards.
                const Ref<VzUICheckBox>& first = _list_radios.front();
                if (radio->button && first->button) {
                    radio->button->copyStyle(*first->button);
                }
                // Taken from the first radio's label when a further radio is created, unless a
                // style was set before. A group with a single radio therefore gets no automatic
                // style.
                if (!_activeStyle) {
                    _activeStyle = makeActiveStyle();
                    updateActives();
                }
                if (radio->button && first->button) {
                    radio->button->set_width(first->button->get_width());
                    radio->button->set_height(first->button->get_height());
                }
                radio->set_textX(first->textX);
                radio->set_textY(first->textY);
            }
            _list_radios.push_back(radio);
            _list_active.push_back(true);
        }
        // Looked up again, since the push_back above may have moved the vector's storage.
        const Ref<VzUICheckBox>& radio = _list_radios[i];
        right = std::max(right, x0 + radio->get_width());
        bottom = std::max(bottom, y0 + radio->get_height());
        y0 += _y_space;
    }
    if (!fixedSize && _list) {
        // The extents are in the radios' own coordinates, so they hold the group's position.
        const double w = right + 5;
        const double h = bottom + 5;
        // The list only grows here; fewer or shorter radios do not make it smaller.
        if (_list->get_width() < w) _list->set_width(w);
        if (_list->get_height() < h) _list->set_height(h);
        set_width(w);
        set_height(h);
    }
    if (_list) {
        _list->_skipRefresh = false;
        // Only a fixed-size list has to work out which radios fit. Otherwise the list was made
        // large enough and the positions set above stand.
        if (fixedSize) _list->refreshList();
    }
    updateActives();
}

// Pushes the active flags and the matching style to the radios. A radio without a flag counts as
// inactive. Where the matching style is null, the radio keeps the look it had.
void VzUIRadioGroup::updateActives() {
    for (std::size_t i = 0; i < _list_radios.size(); ++i) {
        const Ref<VzUICheckBox>& radio = _list_radios[i];
        if (!radio) continue;
        const bool active_ = i < _list_active.size() && _list_active[i];
        radio->set_active(active_);
        if (!active_ && _inactiveStyle)
            _inactiveStyle->applyToCheck(*radio);
        else if (active_ && _activeStyle)
            _activeStyle->applyToCheck(*radio);
    }
}

// Records the first label's font, alignment, colour and border, so that a radio shown in the
// inactive style can get its normal look back. Gives null while there is no first radio or label,
// and _refreshRadios then tries again at the next new radio.
Ref<CheckStyle> VzUIRadioGroup::makeActiveStyle() const {
    if (_list_radios.empty() || !_list_radios.front()) return nullptr;
    const Ref<VzUIText> label = _list_radios.front()->getLabel();
    if (!label) return nullptr;
    return make<CheckStyle>(
        util::argb(0xFFFFFFu), FontDef::copyFromVzText(*label), label->get_alignment().value, label->color,
        make<BorderDef>(label->borderStyle, label->borderColor, label->borderSize, label->borderQuality));
}

// Unchecks all radios before checking one. An index out of range is the way to clear the
// selection: nothing stays checked and the result is -1.
int32_t VzUIRadioGroup::set_selectedIndex(int32_t index) {
    _selected = index;
    for (const Ref<VzUICheckBox>& radio : _list_radios)
        if (radio) radio->set_checked(false);
    if (index >= 0 && index < get_numRadios()) {
        if (const Ref<VzUICheckBox>& radio = _list_radios[static_cast<std::size_t>(index)])
            radio->set_checked(true);
        return _selected;
    }
    _selected = -1;
    return -1;
}

std::optional<std::string> VzUIRadioGroup::get_selectedId() const { return getId(_selected); }

// An id that no radio has leaves all of them unchecked, and the returned value is then empty
// because index -1 has no id.
std::optional<std::string> VzUIRadioGroup::set_selectedId(const std::optional<std::string>& id) {
    _selected = -1;
    for (std::size_t i = 0; i < _list_radios.size(); ++i) {
        const Ref<VzUICheckBox>& radio = _list_radios[i];
        if (!radio) continue;
        radio->set_checked(false);
        if (getId(static_cast<int32_t>(i)) == id) {
            radio->set_checked(true);
            _selected = static_cast<int32_t>(i);
        }
    }
    return get_selectedId();
}

std::optional<std::string> VzUIRadioGroup::get_selectedLabel() const { return getLabel(_selected); }

// Compares with the stored labels, not the shown text, so a radio that displays its id in angle
// brackets for want of a label is not found by that text.
std::optional<std::string> VzUIRadioGroup::set_selectedLabel(const std::optional<std::string>& label) {
    _selected = -1;
    for (std::size_t i = 0; i < _list_radios.size(); ++i) {
        const Ref<VzUICheckBox>& radio = _list_radios[i];
        if (!radio) continue;
        radio->set_checked(false);
        if (getLabel(static_cast<int32_t>(i)) == label) {
            radio->set_checked(true);
            _selected = static_cast<int32_t>(i);
        }
    }
    return get_selectedLabel();
}

// The flag is what blocks clicks, in _onClick. The radios' own active state set here lasts only
// until the next updateActives, which sets it again from the per-radio flags.
bool VzUIRadioGroup::set_clickable(bool value) {
    _clickable = value;
    for (const Ref<VzUICheckBox>& radio : _list_radios)
        if (radio) radio->set_active(value);
    return value;
}

// An index outside the ids, such as the -1 of an empty selection, gives no value instead of
// failing; get_selectedId relies on this.
std::optional<std::string> VzUIRadioGroup::getId(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(_ids.size())) return std::nullopt;
    return _ids[static_cast<std::size_t>(index)];
}

std::optional<std::string> VzUIRadioGroup::getLabel(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(_labels.size())) return std::nullopt;
    return _labels[static_cast<std::size_t>(index)];
}

bool VzUIRadioGroup::getIsVisible(int32_t index) const {
    if (index < 0 || index >= get_numRadios()) return false;
    const Ref<VzUICheckBox>& radio = _list_radios[static_cast<std::size_t>(index)];
    return radio && radio->visible;
}

bool VzUIRadioGroup::updateId(int32_t index, const std::string& id) {
    if (index < 0 || index >= get_numRadios()) return false;
    // The ids can be fewer than the radios after updateRadios, so the list is extended up to the
    // index, with empty strings in any gap.
    if (static_cast<std::size_t>(index) >= _ids.size()) _ids.resize(static_cast<std::size_t>(index) + 1);
    _ids[static_cast<std::size_t>(index)] = id;
    return true;
}

// Changes one radio in place without laying out the column again, so the neighbours keep their
// positions even if the new text is taller.
bool VzUIRadioGroup::updateLabel(int32_t index, const std::string& label) {
    if (index < 0 || index >= get_numRadios()) return false;
    if (static_cast<std::size_t>(index) >= _labels.size())
        _labels.resize(static_cast<std::size_t>(index) + 1);
    _labels[static_cast<std::size_t>(index)] = label;
    const Ref<VzUICheckBox>& radio = _list_radios[static_cast<std::size_t>(index)];
    if (radio->button) radio->button->set_width(_label_width);
    radio->set_text(label);
    return true;
}

void VzUIRadioGroup::show(bool value) {
    if (!_list || !_list->group) return;
    // Goes through the list's members and not _list_radios, so whatever else the list holds is
    // switched as well.
    for (const Ref<VzSprite>& member : _list->get_members())
        if (member) member->set_visible(value);
}

// The returned point holds how many entries lie before and after the visible part, read after the
// scroll and the height change so that it describes the new view. Needs a constructed group, as
// the list is used unchecked.
Ref<math::VzPoint> VzUIRadioGroup::setLineScroll(int32_t index, std::optional<int32_t> lines) {
    _list->set_scrollIndex(index);
    // Four lines at a spacing of 25 ask for a height of 101. set_height passes this on only for a
    // group of fixed size.
    if (lines && _list->get_stacking() == VzUIList::STACK_VERTICAL) set_height(*lines * _y_space + 1);
    return math::VzPoint::get(_list->amountPrevious, _list->amountNext);
}

// The flag is stored by index and survives later refreshes. An index out of range changes no flag
// and only applies the present ones again.
void VzUIRadioGroup::setRadioActive(int32_t index, bool value) {
    if (index >= 0 && index < static_cast<int32_t>(_list_active.size()))
        _list_active[static_cast<std::size_t>(index)] = value;
    updateActives();
}

// A style set before the second radio is created keeps the automatic one from being made. Null
// stops the styling of active radios until a new radio makes a style again.
const Ref<CheckStyle>& VzUIRadioGroup::set_activeStyle(const Ref<CheckStyle>& style) {
    _activeStyle = style;
    updateActives();
    return _activeStyle;
}

const Ref<CheckStyle>& VzUIRadioGroup::set_inactiveStyle(const Ref<CheckStyle>& style) {
    _inactiveStyle = style;
    updateActives();
    return _inactiveStyle;
}

bool VzUIRadioGroup::set_skipButtonUpdate(bool value) {
    _skipButtonUpdate = value;
    for (const Ref<VzUICheckBox>& radio : _list_radios)
        if (radio) radio->set_skipButtonUpdate(value);
    return value;
}

// Without fixedSize the size follows the radios, so the value is returned but changes nothing.
double VzUIRadioGroup::set_width(double value) {
    if (fixedSize && _list) _list->set_width(value);
    return value;
}

double VzUIRadioGroup::set_height(double value) {
    if (fixedSize && _list) _list->set_height(value);
    return value;
}

void VzUIRadioGroup::_onCheckBoxEvent(VzUICheckBox* radio) { (void)_onClick(radio, true); }

// Unchecks each radio and checks the clicked one again, so a click on the selected radio cannot
// leave the group empty. While the group is not clickable it returns false before touching
// anything.
bool VzUIRadioGroup::_onClick(VzUICheckBox* radio, bool doCallback) {
    if (!_clickable) return false;
    for (std::size_t i = 0; i < _list_radios.size(); ++i) {
        const Ref<VzUICheckBox>& each = _list_radios[i];
        if (!each) continue;
        each->set_checked(false);
        if (each.get() == radio) {
            each->set_checked(true);
            _selected = static_cast<int32_t>(i);
        }
    }
    if (doCallback) {
        const std::optional<std::string> id = get_selectedId();
        // The selection is already updated, so a callback that asks for the selected id or index
        // gets the new one. It runs before the broadcast.
        if (callback) callback(id);
        if (broadcastToVzUI)
            VzUI::event(CLICK_EVENT, Dynamic(Ref<VzUIRadioGroup>(this)), id ? Dynamic(*id) : Dynamic(),
                        _params ? Dynamic(_params) : Dynamic());
    }
    return true;
}

// The radios go first, then the list that displayed them, then the base group. With the ids
// emptied, the id lookups give no value afterwards.
void VzUIRadioGroup::destroy() {
    U::clearArray(_list_radios);
    _list_active.clear();
    _list = nullptr;
    _ids.clear();
    _labels.clear();
    VzUIGroup::destroy();
}

} // namespace vudizi::addons::ui
