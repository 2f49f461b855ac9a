/*
 * Builds a tooltip from a box, two texts, an arrow and the arrow's outline, and places it against
 * an object. construct completes the style and calls refresh, which creates the parts and stores
 * style and anchor; show relies on both steps having run. show then measures the texts, sizes the
 * box around them, attaches the arrow, pads the texts and moves the whole group. The arrow has a
 * placement of its own, _anchorArrow, derived from anchor whenever refresh or set_anchor runs. Box
 * and outline pictures are looked up in the graphics cache by key and drawn only when the key is
 * not there yet.
 */
#include "engine/addons/ui/VzUITooltip.h"

#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vudizi::addons::ui {

namespace {

using num::truncInt;

// A layout may ask for any size; a bitmap must have one it can be made with, and the tooltip's
// are never empty.
int32_t nonEmptySide(double side) { return std::max(1, platform::BitmapData::clampSide(side)); }

bool isText(const VzSprite& sprite) { return dynamic_cast<const text::VzText*>(&sprite) != nullptr; }

} // namespace

void VzUITooltip::construct(int32_t width, int32_t height, const Ref<Anchor>& requestedAnchor,
                            const Ref<TooltipStyle>& requestedStyle) {
    VzUIGroup::construct(0, 0);
    // refresh reads the style without a null check, so a missing style has to be completed by
    // styleFix first.
    const Ref<Anchor> placement = requestedAnchor ? requestedAnchor : defaultPlacement();
    const Ref<TooltipStyle> fixed = styleFix(requestedStyle);
    refresh(width, height, "", "", placement, fixed);
    setScrollFactor(0, 0);
}

Ref<Anchor> VzUITooltip::defaultPlacement() {
    return make<Anchor>(0, 0, std::string(Anchor::LEFT), std::string(Anchor::TOP), std::string(Anchor::RIGHT),
                        std::string(Anchor::TOP));
}

int32_t VzUITooltip::borderSizeOrZero() const {
    return style && style->borderSize > 0 ? style->borderSize : 0;
}

// Can be called again on a live tooltip: parts that exist are kept and only updated, and the flags
// taken at the top decide what is created, formatted and added. Formats and borders are applied
// here to new texts only; fillTexts applies them again at each show. newStyle must not be null,
// and its arrow may be rewritten.
void VzUITooltip::refresh(int32_t width, int32_t height, const std::string& newTitle,
                          const std::string& newBody, const Ref<Anchor>& newAnchor,
                          const Ref<TooltipStyle>& newStyle) {
    const bool newBkg = !_bkg;
    const bool newArrow = !_arrow;
    const bool newTitleText = !_titleText;
    const bool newBodyText = !_bodyText;
    if (newBkg) _bkg = make<VzSprite>(0, 0);
    if (newArrow) _arrow = make<VzSprite>(0, 0);
    if (newTitleText) {
        _titleText = make<VzUIText>(0, 0, width, std::nullopt, 8, true);
        if (newStyle->titleFormat) newStyle->titleFormat->apply(nullptr, _titleText.get());
        if (newStyle->titleBorder) newStyle->titleBorder->apply(_titleText.get());
    }
    if (newBodyText) {
        _bodyText = make<VzUIText>(0, 0, width, std::nullopt, 8, true);
        if (newStyle->bodyFormat) newStyle->bodyFormat->apply(nullptr, _bodyText.get());
        if (newStyle->bodyBorder) newStyle->bodyBorder->apply(_bodyText.get());
    }
    _titleText->set_text(newTitle);
    _bodyText->set_text(newBody);
    _arrow->set_color(newStyle->background.value_or(0));

    auto& cache = graphics::detail::bitmapFrontEnd();
    Ref<graphics::VzGraphic> g;
    if (newStyle->arrow) g = cache.add(*newStyle->arrow, false);
    // An arrow image that cannot be had (none named, or one that does not load) gives the
    // default arrow rather than a tooltip without a box.
    if (!g) {
        // Written into the style object itself, so everyone who shares that style sees the default
        // arrow too.
        newStyle->arrow = std::string(DEFAULT_ARROW);
        g = cache.add(*newStyle->arrow, false);
    }
    if (g) {
        // The image is a row of square frames whose side is its height: a 40 by 10 picture gives
        // four frames of 10 by 10. Their order has to be right, down, left, up to match the
        // animations below, whose names getArrowAnchor plays.
        _arrow->loadGraphic(*newStyle->arrow, true, g->height, g->height);
        if (newArrow) {
            _arrow->animation->add("right", std::vector<int32_t>{0}, 0, false);
            _arrow->animation->add("down", std::vector<int32_t>{1}, 0, false);
            _arrow->animation->add("left", std::vector<int32_t>{2}, 0, false);
            _arrow->animation->add("up", std::vector<int32_t>{3}, 0, false);
        }
    }
    refreshBkg(width, height, *newStyle);
    // Stored before the arrow steps below, because getArrowAnchor takes the border size from style
    // and makeArrowBkg dereferences it.
    style = newStyle;
    // The outline joins the group before the box, the arrow and the texts, so it lies behind them
    // and shows only where it sticks out around the arrow. The arrow in turn comes after the box
    // and covers the border where the two overlap.
    if (newArrow && newStyle->borderSize > 0) {
        _arrowBkg = make<VzSprite>(0, 0);
        add(_arrowBkg);
    }
    anchor = newAnchor;
    // Has to come before makeArrowBkg: it turns the arrow by playing an animation, and the outline
    // is drawn from the frame then showing.
    _anchorArrow = getArrowAnchor(anchor, _anchorArrow);
    if (_arrowBkg) makeArrowBkg(_arrowBkg);
    if (newBkg) add(_bkg);
    if (newArrow) add(_arrow);
    if (newTitleText) add(_titleText);
    if (newBodyText) add(_bodyText);
}

std::string VzUITooltip::getStyleKey(int32_t width, int32_t height, const TooltipStyle& s) {
    // Holds just what the box picture depends on, so styles that differ only in fonts, paddings or
    // offsets share one bitmap. An unset colour counts as 0.
    return std::to_string(width) + "," + std::to_string(height) + "," +
           s.background.value_or(0).toHexString(true, true) + "," + std::to_string(s.borderSize) + "," +
           s.borderColor.value_or(0).toHexString(true, true);
}

// Swaps the box picture for one of the given size. The key is made from the size asked for, while
// the bitmap gets the clamped one, so an oversized request is still found under its own key next
// time.
void VzUITooltip::refreshBkg(int32_t width, int32_t height, const TooltipStyle& s) {
    const std::string key = getStyleKey(width, height, s);
    auto& cache = graphics::detail::bitmapFrontEnd();
    if (!cache.checkCache(key)) {
        const int32_t W = nonEmptySide(width);
        const int32_t H = nonEmptySide(height);
        const auto background = static_cast<uint32_t>(static_cast<int32_t>(s.background.value_or(0)));
        Ref<platform::BitmapData> box;
        if (s.borderSize > 0) {
            box = make<platform::BitmapData>(
                W, H, false, static_cast<uint32_t>(static_cast<int32_t>(s.borderColor.value_or(0))));
            // Both borders together: the bitmap starts out filled with the border colour and the
            // inside is painted over it. A 100 by 50 box with a border of 1 gets a 98 by 48 fill
            // at (1, 1).
            const double inner = 2.0 * s.borderSize;
            // A border as wide as the box leaves no inside to fill.
            if (W - inner > 0 && H - inner > 0)
                box->fillRect(platform::Rectangle(s.borderSize, s.borderSize, W - inner, H - inner),
                              background);
        } else {
            box = make<platform::BitmapData>(W, H, false, background);
        }
        cache.add(box, true, key);
    }
    _bkg->loadGraphic(key);
}

// Derives where the arrow goes on the box from where the tooltip goes on the object. If the
// tooltip lies beside the object on one axis, that axis is flipped so the arrow sits on the facing
// side, moved into the box by the border size to cover the border line. On an axis where the edges
// are level, the arrow moves inwards past the border. With the default placement and a border of
// 1, x.offset becomes -1, y.offset becomes 1 and the arrow points right.
Ref<Anchor> VzUITooltip::getArrowAnchor(const Ref<Anchor>& from, Ref<Anchor> store) {
    if (!from) return store;
    const int32_t bs = style ? truncInt(style->borderSize) : 0;
    const std::string& xs = from->x.side;
    const std::string& xf = from->x.flush;
    const std::string& ys = from->y.side;
    const std::string& yf = from->y.flush;
    const bool outsideX =
        (xs == Anchor::LEFT && xf == Anchor::RIGHT) || (xs == Anchor::RIGHT && xf == Anchor::LEFT);
    const bool outsideY =
        (ys == Anchor::TOP && yf == Anchor::BOTTOM) || (ys == Anchor::BOTTOM && yf == Anchor::TOP);
    const bool insideX =
        (xs == Anchor::LEFT && xf == Anchor::LEFT) || (xs == Anchor::RIGHT && xf == Anchor::RIGHT);
    const bool insideY =
        (ys == Anchor::TOP && yf == Anchor::TOP) || (ys == Anchor::BOTTOM && yf == Anchor::BOTTOM);
    const auto play = [this](const char* name) {
        if (_arrow && _arrow->animation) _arrow->animation->play(std::string(name));
    };
    // A tooltip that touches the object only at a corner has no single facing side, so nothing is
    // flipped and the arrow keeps its frame. The result is then store as it came in, or from
    // itself when there is no store.
    if (!(outsideX && outsideY)) {
        if (outsideX) {
            store = from->getFlipped(true, false, store);
            if (store->x.flush == Anchor::LEFT) {
                store->x.offset -= bs;
                play("right");
            } else if (store->x.flush == Anchor::RIGHT) {
                store->x.offset += bs;
                play("left");
            }
        }
        if (outsideY) {
            store = from->getFlipped(false, true, store);
            if (store->y.flush == Anchor::TOP) {
                store->y.offset -= bs;
                play("down");
            } else if (store->y.flush == Anchor::BOTTOM) {
                store->y.offset += bs;
                play("up");
            }
        }
    }
    if (!(insideX && insideY) && store) {
        if (insideX) {
            if (store->x.flush == Anchor::LEFT)
                store->x.offset += bs;
            else if (store->x.flush == Anchor::RIGHT)
                store->x.offset -= bs;
        }
        if (insideY) {
            if (store->y.flush == Anchor::TOP)
                store->y.offset += bs;
            else if (store->y.flush == Anchor::BOTTOM)
                store->y.offset -= bs;
        }
    }
    return store ? store : from;
}

// Draws the arrow's silhouette in the border colour, shifted in eight directions, which leaves a
// rim once the real arrow lies on top. Needs style and _arrow; a null sprite is replaced by a new
// one that is returned but not added to the group.
Ref<VzSprite> VzUITooltip::makeArrowBkg(Ref<VzSprite> sprite) {
    if (!sprite) sprite = make<VzSprite>(0, 0);
    const TooltipStyle& s = *style;
    const auto name = _arrow && _arrow->animation ? _arrow->animation->get_name() : std::nullopt;
    // The animation name belongs in the key because each direction has its own outline. The prefix
    // keeps these keys apart from those of getStyleKey in the same cache.
    const std::string key = "arrowBkg:" + std::to_string(static_cast<int32_t>(s.background.value_or(0))) +
                            "," + std::to_string(s.borderSize) + "," +
                            std::to_string(static_cast<int32_t>(s.borderColor.value_or(0))) + "," +
                            name.value_or("null");
    auto& cache = graphics::detail::bitmapFrontEnd();
    if (!cache.checkCache(key)) {
        // For an arrow 10 wide and a border of 1 the canvas is 11 wide. Stamps go to 0, 1 and 2,
        // and the last one, which would end at 12, loses a column.
        const int32_t bs = borderSizeOrZero();
        // The canvas grows by the border once, not twice: the outermost stamps are clipped.
        const int32_t W = nonEmptySide(_arrow->get_width() + bs);
        const int32_t H = nonEmptySide(_arrow->get_height() + bs);
        cache.add(make<platform::BitmapData>(W, H, true, 0u), false, key);
        // Loaded before stamping so that the stamps land in the cached bitmap, where later
        // tooltips with the same key find them finished.
        sprite->loadGraphic(key);
        if (_arrow->graphic) {
            // A stamp takes the arrow's current colour, so the arrow wears the border colour for
            // the loop and gets its own back afterwards.
            const util::VzColor saved = _arrow->color;
            _arrow->set_color(s.borderColor.value_or(0));
            for (int32_t j = 0; j < 3; ++j)
                for (int32_t i = 0; i < 3; ++i)
                    if (i != 1 || j != 1) sprite->stamp(_arrow.get(), i * bs, j * bs);
            _arrow->set_color(saved);
        }
    }
    sprite->loadGraphic(key);
    return sprite;
}

// Each step uses what the one before has settled: the box needs measured texts, the arrow needs
// the box's final size, and the shift needs the arrow's position. Paddings come after the box is
// sized because sizeBox has already added them to its size. The texts given here are shown without
// being stored in title or body.
void VzUITooltip::show(VzObject* obj, const std::string& newTitle, const std::string& newBody,
                       bool autoSizeVertical, bool autoSizeHorizontal, bool showArrow) {
    startShowing(showArrow);
    fillTexts(newTitle, newBody);
    const int32_t titleH = offsetTexts();
    const int32_t H = sizeBox(autoSizeVertical, autoSizeHorizontal);
    placeArrow();
    shiftPastArrow();
    padTexts(newTitle, newBody, H, titleH);
    placeAgainst(obj);
    settleParts();
}

void VzUITooltip::startShowing(bool showArrow) {
    set_visible(true);
    set_active(true);
    // The group moves first, since its parts move along with it; after that the parts' coordinates
    // count from the tooltip's corner.
    set_x(0);
    set_y(0);
    _bkg->set_x(0);
    _bkg->set_y(0);
    _arrow->set_x(0);
    _arrow->set_y(0);
    if (_arrowBkg) {
        _arrowBkg->set_x(0);
        _arrowBkg->set_y(0);
    }
    // Made again at each show because set_style only stores the new style. It also guarantees an
    // outline sprite, which the lines below and sizeBox use without a null check.
    _arrowBkg = makeArrowBkg(_arrowBkg);
    const TooltipStyle& s = *style;

    _arrow->set_color(s.background.value_or(0));
    _arrow->set_visible(showArrow);
    _arrowBkg->set_visible(showArrow);
}

// Widths, formats and borders go in before the strings, so the sizes read by the next steps belong
// to the final look. A width of 0 or less leaves the field as wide as it was.
void VzUITooltip::fillTexts(const std::string& newTitle, const std::string& newBody) {
    const TooltipStyle& s = *style;
    // A text is drawn into a bitmap of its field's width, so no field is wider than a bitmap can be.
    if (s.titleWidth > 0) {
        _titleText->set_fieldWidth(nonEmptySide(s.titleWidth));
        _titleText->set_width(truncInt(_titleText->textField->get_width()));
    }
    if (s.bodyWidth > 0) {
        _bodyText->set_fieldWidth(nonEmptySide(s.bodyWidth));
        _bodyText->set_width(truncInt(_bodyText->textField->get_width()));
    }
    if (s.titleFormat) s.titleFormat->apply(nullptr, _titleText.get());
    if (s.bodyFormat) s.bodyFormat->apply(nullptr, _bodyText.get());
    if (s.titleBorder) s.titleBorder->apply(_titleText.get());
    if (s.bodyBorder) s.bodyBorder->apply(_bodyText.get());
    _titleText->set_text(newTitle);
    _bodyText->set_text(newBody);
    _titleText->update(0);
    _bodyText->update(0);
}

int32_t VzUITooltip::offsetTexts() {
    const TooltipStyle& s = *style;
    // With a text height of 12 this is 16. If the title then sits at y 3 and the body's offset is
    // 2, the body starts at 3 + 16 + 2 = 21, so moving the title moves the body too.
    const int32_t titleH = truncInt(_titleText->textField->get_textHeight() + 4);
    if (s.titleOffset) {
        _titleText->set_x(truncInt(s.titleOffset->x));
        _titleText->set_y(truncInt(s.titleOffset->y));
    }
    if (s.bodyOffset) {
        _bodyText->set_x(truncInt(s.bodyOffset->x));
        _bodyText->set_y(truncInt(_titleText->y + titleH + s.bodyOffset->y));
    }
    return titleH;
}

// An automatic side reaches to the farthest edge of a non-empty text; an empty one counts as 0.
// Texts ending at 80 and 120 with paddings of 5 and 5 give a width of 130. An automatic height is
// at least the outline's, so the arrow fits beside a short text.
int32_t VzUITooltip::sizeBox(bool autoSizeVertical, bool autoSizeHorizontal) {
    TooltipStyle& s = *style;
    int32_t W = truncInt(_bkg->get_width());
    int32_t H = truncInt(_bkg->get_height());
    const auto right = [](const VzUIText& t) { return t.text.empty() ? 0.0 : t.x + t.get_width(); };
    const auto bottom = [](const VzUIText& t) { return t.text.empty() ? 0.0 : t.y + t.get_height(); };
    if (autoSizeHorizontal) W = truncInt(std::max(right(*_titleText), right(*_bodyText)));
    if (autoSizeVertical)
        H = truncInt(
            std::max(static_cast<double>(truncInt(std::max(bottom(*_titleText), bottom(*_bodyText)))),
                     _arrowBkg->get_height()));

    // Negative paddings are set to 0 in the shared style itself, so padTexts, which reads them
    // later, works with the same values as the box.
    if (s.leftPadding < 0) s.leftPadding = 0;
    if (s.rightPadding < 0) s.rightPadding = 0;
    if (s.topPadding < 0) s.topPadding = 0;
    if (s.bottomPadding < 0) s.bottomPadding = 0;
    // Added as doubles, because a sum of large int32_t values could overflow.
    W = truncInt(static_cast<double>(W) + s.leftPadding + s.rightPadding);
    H = truncInt(static_cast<double>(H) + s.topPadding + s.bottomPadding);
    refreshBkg(W, H, s);
    return H;
}

void VzUITooltip::placeArrow() {
    // The arrow's own offsets stand against the box, the placement's against the object: the
    // two combine for this placement only.
    if (_anchorArrow && anchor) {
        // Kept so the combined offsets can be undone after anchoring; otherwise each show would
        // add the placement's offsets once more. An arrow offset of -1 with a placement offset of
        // -10 is used as 9 on x, then becomes -1 again.
        const int32_t ax = truncInt(_anchorArrow->x.offset);
        const int32_t ay = truncInt(_anchorArrow->y.offset);
        _anchorArrow->x.offset = truncInt(_anchorArrow->x.offset - anchor->x.offset);
        _anchorArrow->y.offset = truncInt(_anchorArrow->y.offset + anchor->y.offset);
        _anchorArrow->anchorThing(*_arrow, *_bkg);
        _anchorArrow->x.offset = ax;
        _anchorArrow->y.offset = ay;
    }
}

// An arrow at x -9 moves the box and both texts right by 9 and goes to 0 itself. The outline is
// left out because settleParts derives its position from the arrow.
void VzUITooltip::shiftPastArrow() {
    if (_arrow->x < 0) {
        const int32_t d = truncInt(std::abs(_arrow->x));
        for (VzSprite* part :
             {_bkg.get(), static_cast<VzSprite*>(_titleText.get()), static_cast<VzSprite*>(_bodyText.get())})
            part->set_x(part->x + d);
        _arrow->set_x(0);
    }
    if (_arrow->y < 0) {
        const int32_t d = truncInt(std::abs(_arrow->y));
        for (VzSprite* part :
             {_bkg.get(), static_cast<VzSprite*>(_titleText.get()), static_cast<VzSprite*>(_bodyText.get())})
            part->set_y(part->y + d);
        _arrow->set_y(0);
    }
}

void VzUITooltip::padTexts(const std::string& newTitle, const std::string& newBody, int32_t H,
                           int32_t titleH) {
    const TooltipStyle& s = *style;
    // H includes the paddings, so they are taken off before halving. With H 60, paddings of 5 and
    // 5 and a title height of 16, the title moves down by 17, and the loop below adds the top
    // padding of 5.
    if (!newTitle.empty() && newBody.empty())
        _titleText->set_y(
            _titleText->y +
            truncInt((H - truncInt(static_cast<double>(s.topPadding) + s.bottomPadding) - titleH) * 0.5));
    for (VzUIText* t : {_titleText.get(), _bodyText.get()}) {
        t->set_x(t->x + s.leftPadding);
        t->set_y(t->y + s.topPadding);
    }
    // Done after the padding loop, so the padding does not push an empty text off the box it is
    // meant to cover.
    if (newTitle.empty()) {
        _titleText->set_x(_bkg->x);
        _titleText->set_y(_bkg->y);
        _titleText->set_width(_bkg->get_width());
    }
    if (newBody.empty()) {
        _bodyText->set_x(_bkg->x);
        _bodyText->set_y(_bkg->y);
        _bodyText->set_width(_bkg->get_width());
    }
}

void VzUITooltip::placeAgainst(VzObject* obj) {
    if (obj && anchor) {
        anchor->anchorThing(*this, *obj);
        set_x(truncInt(x));
        set_y(truncInt(y));
    }
}

void VzUITooltip::settleParts() {
    const TooltipStyle& s = *style;
    if (_arrowBkg) {
        // One border up and left of the arrow, which puts the arrow over the middle position that
        // makeArrowBkg left unstamped.
        _arrowBkg->set_x(truncInt(_arrow->x - s.borderSize));
        _arrowBkg->set_y(truncInt(_arrow->y - s.borderSize));
    }
    for (VzSprite* t : {static_cast<VzSprite*>(_titleText.get()), static_cast<VzSprite*>(_bodyText.get())})
        t->set_x(truncInt(t->x));
    for (VzSprite* part : {_bkg.get(), _arrowBkg.get(), _arrow.get()}) {
        if (!part) continue;
        part->set_x(truncInt(part->x));
        part->set_y(truncInt(part->y));
    }
}

// Turns the arrow and its outline at once, but the tooltip itself moves only at the next show.
// With null the last arrow placement is kept, and show then skips both anchoring steps.
const Ref<Anchor>& VzUITooltip::set_anchor(const Ref<Anchor>& value) {
    anchor = value;
    _anchorArrow = getArrowAnchor(anchor, _anchorArrow);
    if (_arrowBkg) makeArrowBkg(_arrowBkg);
    return anchor;
}

void VzUITooltip::hide() {
    set_visible(false);
    set_active(false);
}

double VzUITooltip::get_height() const {
    const auto& all = get_members();
    if (all.empty()) return 0;
    // Starting from the infinities, the first counted member sets both edges. If there is none,
    // bottom stays below top and the height is 0. The visible flag is not looked at, so a hidden
    // arrow still counts.
    double top = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    for (const Ref<VzSprite>& member : all) {
        if (!member || isText(*member)) continue;
        top = std::min(top, member->y);
        bottom = std::max(bottom, member->y + member->get_height());
    }
    return bottom < top ? 0 : bottom - top;
}

} // namespace vudizi::addons::ui
