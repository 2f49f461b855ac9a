#pragma once

#include "engine/addons/ui/ButtonSkin.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/VzUIWidgetBase.h"
#include "engine/addons/ui/interfaces/ICursorPointable.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/addons/ui/interfaces/IVzUIButton.h"
#include "engine/addons/ui/interfaces/IVzUIClickable.h"
#include "engine/core/VzColor.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/input/VzInput.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "engine/ui/VzTypedButton.h"
#include "kit/Dynamic.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"
#include "platform/display/TextField.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vudizi::addons::ui {

// The base of every button of the kit, over the label type T. Beside the engine button it has an
// optional toggle (a second set of three looks, flipped by every click), a colour and visibility
// of the label per look, a second label shown while toggled, a centred label placed on whole
// pixels, the kit's widget events, a hover record of its own, and skins built at any size from
// nine-slice sources, stacked frames or one image per look. Built skins are shared through the
// graphics cache under keys made of the skin's sources and size, so that a hundred buttons of
// one skin cost one bitmap.
template <class T>
class VzUITypedButton : public VzUIWidgetBase<::vudizi::ui::VzTypedButton<T>, interfaces::IResizable>,
                        public interfaces::IHasParams,
                        public interfaces::IVzUIClickable,
                        public interfaces::IVzUIButton,
                        public interfaces::ICursorPointable {
    using Base = ::vudizi::ui::VzTypedButton<T>;
    using Widget = VzUIWidgetBase<Base, interfaces::IResizable>;

public:
    using Widget::broadcastToVzUI;
    using Widget::name;
    using Callback = typename Base::Callback;
    using AssetList = interfaces::IVzUIButton::AssetList;
    using SliceList = interfaces::IVzUIButton::SliceList;
    using IndexList = interfaces::IVzUIButton::IndexList;
    using Color = std::optional<util::VzColor>;

    static constexpr const char* CLICK_EVENT = "click_button";
    static constexpr const char* OVER_EVENT = "over_button";
    static constexpr const char* DOWN_EVENT = "down_button";
    static constexpr const char* OUT_EVENT = "out_button";

    // Width / height kept by the skin when resized; 0 or less keeps none.
    double resize_ratio = -1;
    int32_t resize_ratio_axis = 1;
    // The point of the button that stays put when it is resized, as fractions of its size.
    Ref<math::VzPoint> resize_point;
    int32_t tile = 0;
    bool has_toggle = false;
    bool toggled = false;
    // Pressed while the pointer is over the button; what the tooltips read.
    Ref<input::VzInput> inputOver;
    Color up_color, over_color, down_color, up_toggle_color, over_toggle_color, down_toggle_color;
    bool up_visible = true, over_visible = true, down_visible = true;
    bool up_toggle_visible = true, over_toggle_visible = true, down_toggle_visible = true;
    Ref<VzSprite> toggle_label;
    bool round_labels = true;
    bool skipButtonUpdate = false;
    std::shared_ptr<DynamicArray> params;
    bool autoResizeLabel = false;
    bool _autoCleanup = true;
    std::optional<std::vector<std::string>> _assetsToCleanup;
    bool _no_graphic = false;
    int32_t _src_w = 0;
    int32_t _src_h = 0;
    std::optional<std::vector<int32_t>> _frame_indeces;
    std::optional<std::vector<std::vector<int32_t>>> _slice9_arrays;
    std::optional<std::vector<std::string>> _slice9_assets;
    Ref<math::VzPoint> _centerLabelOffset;

    VzUITypedButton() = default;
    ~VzUITypedButton() override = default;

    void construct(double x = 0, double y = 0, Callback onClick = nullptr) {
        _assetsToCleanup = std::vector<std::string>{};
        Base::construct(x, y, std::move(onClick));
        _centerLabelOffset = math::VzPoint::get(0, 0);
        this->statusAnimations.resize(3);
        this->statusAnimations.insert(this->statusAnimations.end(),
                                      {"normal_toggled", "highlight_toggled", "pressed_toggled"});
        this->labelAlphas = {1, 1, 1};
        inputOver = make<input::VzInput>(0);
    }

    // Toggle and labels

    [[nodiscard]] bool get_toggled() const override { return toggled; }
    bool set_toggled(bool value) override {
        toggled = value;
        updateStatusAnimation();
        return toggled;
    }
    [[nodiscard]] Ref<VzSprite> get_toggle_label() const override { return toggle_label; }
    // Only a button with a label takes a toggled one.
    Ref<VzSprite> set_toggle_label(const Ref<VzSprite>& value) override {
        if (!this->label) return nullptr;
        toggle_label = value;
        return toggle_label;
    }

    [[nodiscard]] int32_t get_status() const override { return this->status; }
    int32_t set_status(int32_t value) override { return Base::set_status(value); }

    [[nodiscard]] bool get_justMousedOver() const override {
        return inputOver && inputOver->get_justPressed();
    }
    [[nodiscard]] bool get_mouseIsOver() const override { return inputOver && inputOver->get_pressed(); }
    [[nodiscard]] bool get_mouseIsOut() const override { return !inputOver || inputOver->get_released(); }
    [[nodiscard]] bool get_justMousedOut() const override {
        return inputOver && inputOver->get_justReleased();
    }

    [[nodiscard]] bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool value) override { return skipButtonUpdate = value; }
    [[nodiscard]] const std::shared_ptr<DynamicArray>& get_params() const override { return params; }
    const std::shared_ptr<DynamicArray>& set_params(const std::shared_ptr<DynamicArray>& value) override {
        return params = value;
    }

    // "click_button", "down_button", "out_button" and "over_button" run their handler as if the
    // pointer had done it; any other name nothing.
    void forceStateHandler(const std::optional<std::string>& event) override {
        if (!event) return;
        if (*event == CLICK_EVENT)
            onUpHandler();
        else if (*event == DOWN_EVENT)
            onDownHandler();
        else if (*event == OUT_EVENT)
            onOutHandler();
        else if (*event == OVER_EVENT)
            onOverHandler();
    }

    void setAllLabelOffsets(double x, double y) {
        for (const Ref<math::VzPoint>& point : this->labelOffsets)
            if (point) point->set(x, y);
    }
    void setCenterLabelOffset(double x, double y) { centerOffset().set(x, y); }
    // A pooled copy that the caller puts back.
    [[nodiscard]] Ref<math::VzPoint> getCenterLabelOffset() {
        return math::VzPoint::get(centerOffset().x, centerOffset().y);
    }

    // The offset that centres the label: half of what the button is larger than the label (than
    // the text field for a text, whose glyphs the field centres).
    void autoCenterLabel() override {
        if (!this->label) return;
        double dx = this->width - this->label->get_width();
        const double dy = this->height - this->label->get_height();
        if (auto* text = dynamic_cast<VzUIText*>(this->label.get()); text && text->textField)
            dx = this->width - text->textField->get_width();
        centerOffset().set(dx * 0.5, dy * 0.5);
    }

    // The label to show now: the toggled one while toggled (with the toggle on), else the label,
    // the other one hidden. Without the toggle no visibility is touched.
    Ref<VzSprite> fetchAndShowCorrectLabel() {
        if (!has_toggle) return this->label;
        if (toggled && toggle_label) {
            if (this->label) this->label->set_visible(false);
            toggle_label->set_visible(true);
            return toggle_label;
        }
        if (toggle_label) toggle_label->set_visible(false);
        if (this->label) this->label->set_visible(true);
        return this->label;
    }

    // Colours, visibilities, centring, label offsets and label alphas; not the skin, size, toggle
    // state or text.
    virtual void copyStyle(VzUITypedButton& other) {
        up_color = other.up_color;
        over_color = other.over_color;
        down_color = other.down_color;
        up_toggle_color = other.up_toggle_color;
        over_toggle_color = other.over_toggle_color;
        down_toggle_color = other.down_toggle_color;
        up_visible = other.up_visible;
        over_visible = other.over_visible;
        down_visible = other.down_visible;
        up_toggle_visible = other.up_toggle_visible;
        over_toggle_visible = other.over_toggle_visible;
        down_toggle_visible = other.down_toggle_visible;
        const Ref<math::VzPoint> center = other.getCenterLabelOffset();
        setCenterLabelOffset(center->x, center->y);
        center->put();
        const std::size_t common = std::min(this->labelOffsets.size(), other.labelOffsets.size());
        for (std::size_t i = 0; i < common; ++i)
            if (this->labelOffsets[i] && other.labelOffsets[i])
                this->labelOffsets[i]->set(other.labelOffsets[i]->x, other.labelOffsets[i]->y);
        if (this->labelAlphas.size() < other.labelAlphas.size())
            this->labelAlphas.resize(other.labelAlphas.size());
        for (std::size_t i = 0; i < other.labelAlphas.size(); ++i)
            this->labelAlphas[i] = other.labelAlphas[i];
    }

    // Frame loop and drawing

    void update(double elapsed) override {
        const Ref<VzUITypedButton> keep(this);
        Base::update(elapsed);
        if (this->_destroyed) return;
        // A hover can so never outlive a status that fell back to normal by another road.
        if (this->status == Base::NORMAL && inputOver && inputOver->get_pressed() &&
            !(this->input && this->input->get_justReleased()))
            inputOver->release();
        if (inputOver) inputOver->update();
        if (!this->label) return;
        const Ref<VzSprite> shown = fetchAndShowCorrectLabel();
        if (!shown) return;
        shown->set_x(labelX());
        shown->set_y(labelY());
        shown->scrollFactor = this->scrollFactor;
    }

    void updateButton() override {
        if (skipButtonUpdate) return;
        Base::updateButton();
    }

    void draw() override {
        Base::draw();
        if (has_toggle && toggled && toggle_label && toggle_label->visible) {
            toggle_label->set_cameras(this->get_cameras());
            toggle_label->draw();
        }
    }

    bool set_visible(bool value) override {
        if (this->visible && !value && inputOver) inputOver->release();
        return Base::set_visible(value);
    }

    double set_x(double value) override {
        Base::set_x(value);
        if (this->label) {
            this->label->set_x(labelX());
            if (has_toggle && toggle_label) toggle_label->set_x(this->label->x);
        }
        return value;
    }

    double set_y(double value) override {
        Base::set_y(value);
        if (this->label) {
            this->label->set_y(labelY());
            if (has_toggle && toggle_label) toggle_label->set_y(this->label->y);
        }
        return value;
    }

    void graphicLoaded() override {
        Base::graphicLoaded();
        this->setupAnimation("normal_toggled", 3);
        this->setupAnimation("highlight_toggled", 4);
        this->setupAnimation("pressed_toggled", 5);
        if (_autoCleanup) cleanup();
    }

    void updateStatusAnimation() override {
        if (!(has_toggle && toggled)) {
            Base::updateStatusAnimation();
            return;
        }
        const std::size_t index = static_cast<std::size_t>(this->status) + 3;
        if (!this->animation || this->status < 0 || index >= this->statusAnimations.size()) return;
        this->animation->play(this->statusAnimations[index]);
    }

    // Pointer handlers: the engine's, then the look of the label and the event. A click flips the
    // toggle first, so that the onUp callback and the event both see the new state. A callback
    // that destroys the button ends the handler there.

    void onUpHandler() override {
        const Ref<VzUITypedButton> keep(this);
        if (has_toggle) {
            toggled = !toggled;
            updateStatusAnimation();
        }
        Base::onUpHandler();
        if (this->_destroyed) return;
        labelLook(up_toggle_visible, up_toggle_color, up_visible, up_color);
        sendEvent(CLICK_EVENT);
    }

    void onDownHandler() override {
        const Ref<VzUITypedButton> keep(this);
        Base::onDownHandler();
        if (this->_destroyed) return;
        labelLook(down_toggle_visible, down_toggle_color, down_visible, down_color);
        sendEvent(DOWN_EVENT);
    }

    void onOverHandler() override {
        const Ref<VzUITypedButton> keep(this);
        Base::onOverHandler();
        if (this->_destroyed) return;
        if (inputOver) inputOver->press();
        labelLook(over_toggle_visible, over_toggle_color, over_visible, over_color);
        sendEvent(OVER_EVENT);
    }

    void onOutHandler() override {
        const Ref<VzUITypedButton> keep(this);
        Base::onOutHandler();
        if (this->_destroyed) return;
        if (inputOver) inputOver->release();
        labelLook(up_toggle_visible, up_toggle_color, up_visible, up_color);
        sendEvent(OUT_EVENT);
    }

    void destroy() override {
        if (resize_point) resize_point->put();
        resize_point = nullptr;
        Base::destroy();
    }

    // Size

    void resize(double width, double height) override { doResize(width, height, true); }

    // A size of 0 or less is the default's on that side. The skin is rebuilt from what its last
    // load recorded: the same nine-slice sources, a blank skin, or else the default skin.
    void doResize(double width, double height, bool redraw = true) {
        const double oldWidth = this->width;
        const double oldHeight = this->height;
        double dx = 0, dy = 0;
        if (this->label) {
            dx = this->width - this->label->get_width();
            dy = this->height - this->label->get_height();
        }
        if (width <= 0) width = ButtonSkin::DEFAULT_WIDTH;
        if (height <= 0) height = ButtonSkin::DEFAULT_HEIGHT;
        if (redraw) {
            if (_slice9_assets) {
                loadGraphicSlice9(_slice9_assets, num::truncInt(width), num::truncInt(height), _slice9_arrays,
                                  tile, resize_ratio, has_toggle, _src_w, _src_h, _frame_indeces);
            } else if (_no_graphic) {
                loadGraphicsUpOverDown(
                    ButtonSkin::blankColumn(num::truncInt(width), num::truncInt(height), has_toggle ? 6 : 3));
            } else {
                // The toggle is kept: a resize changes the size of a toggle button, not what it is.
                loadGraphicSlice9(std::nullopt, num::truncInt(width), num::truncInt(height), std::nullopt,
                                  tile, -1, has_toggle);
            }
        }
        if (this->label && autoResizeLabel)
            if (auto* resizable = dynamic_cast<interfaces::IResizable*>(this->label.get()))
                resizable->resize(width - dx, height - dy);
        autoCenterLabel();
        if (resize_point) {
            set_x(this->x - (this->width - oldWidth) * resize_point->x);
            set_y(this->y - (this->height - oldHeight) * resize_point->y);
        }
    }

    // Takes over another button's skin: rebuilt from the same nine-slice record at its size, or
    // else its graphic loaded as it is.
    void copyGraphic(VzUITypedButton& other) {
        _src_w = other._src_w;
        _src_h = other._src_h;
        _frame_indeces = U::copy_shallow_arr_i(other._frame_indeces);
        tile = other.tile;
        resize_ratio = other.resize_ratio;
        _centerLabelOffset = other._centerLabelOffset ? make<math::VzPoint>(other._centerLabelOffset->x,
                                                                            other._centerLabelOffset->y)
                                                      : nullptr;
        _no_graphic = other._no_graphic;
        if (other._slice9_arrays) _slice9_arrays = U::copy_arr_arr_i(other._slice9_arrays);
        if (other._slice9_assets) _slice9_assets = U::copy_shallow_arr_str(other._slice9_assets);
        if (_slice9_arrays && _slice9_assets) {
            resize(other.width, other.height);
            return;
        }
        if (other.graphic)
            this->loadGraphic(other.graphic, true, num::truncInt(other.width), num::truncInt(other.height));
    }

    [[nodiscard]] Ref<platform::BitmapData> getBmp(const graphics::VzGraphicAsset& id) {
        return U::getBmp(id);
    }

    // Skins

    // A skin painted at width by height. One asset is a single frame or a column of frames of
    // sourceWidth by sourceHeight (which it then needs); several assets are one look each, the
    // first empty for a blank skin; none is the default skin. With slices each frame is painted
    // as a nine-slice. frameIndices say which built frame feeds each look. Four assets or more
    // switch the toggle on.
    void loadGraphicSlice9(const AssetList& assets = std::nullopt, int32_t width = 80, int32_t height = 20,
                           const SliceList& slices = std::nullopt, int32_t tileMode = 0,
                           double resizeRatio = -1, bool toggle = false, int32_t sourceWidth = 0,
                           int32_t sourceHeight = 0, const IndexList& frameIndices = std::nullopt) override {
        AssetList list = assets;
        loadGraphicSlice9(list, width, height, slices, tileMode, resizeRatio, toggle, sourceWidth,
                          sourceHeight, frameIndices);
    }
    // The same with the caller's own list, which the blank and several-asset skins pad to one
    // entry per look, as the button's record is.
    void loadGraphicSlice9(AssetList& assets, int32_t width = 80, int32_t height = 20,
                           const SliceList& slices = std::nullopt, int32_t tileMode = 0,
                           double resizeRatio = -1, bool toggle = false, int32_t sourceWidth = 0,
                           int32_t sourceHeight = 0, const IndexList& frameIndices = std::nullopt) {
        // Copies first: a resize hands in the button's own record, which this overwrites.
        const AssetList given = assets;
        SliceList sliceList = slices;
        const IndexList indices = frameIndices;
        if (sourceWidth != 0) _src_w = sourceWidth;
        if (sourceHeight != 0) _src_h = sourceHeight;
        resize_ratio = resizeRatio;
        tile = tileMode;
        has_toggle = toggle;
        _slice9_assets = given;
        _slice9_arrays = sliceList;
        _frame_indeces = ButtonSkin::frameIndices(indices, has_toggle);

        if (width == 0) width = ButtonSkin::DEFAULT_WIDTH;
        if (height == 0) height = ButtonSkin::DEFAULT_HEIGHT;
        {
            const Ref<math::VzPoint> size = U::applyResize(resize_ratio, resize_ratio_axis, width, height);
            width = num::truncInt(size->x);
            height = num::truncInt(size->y);
        }

        std::vector<std::string> ids;
        if (given) {
            ids = *given;
        } else {
            ids = {toggle ? ButtonSkin::DEFAULT_TOGGLE_SKIN : ButtonSkin::DEFAULT_SKIN};
            sliceList = std::vector<std::vector<int32_t>>{
                VzUI9SliceSprite::getRectIntsFromString(ButtonSkin::DEFAULT_SLICE)
                    .value_or(std::vector<int32_t>{})};
            const Ref<platform::BitmapData> skin = U::getBmp(ids[0]);
            _src_w = skin ? skin->width() : 0;
            _src_h = skin ? skin->height() / (toggle ? 6 : 3) : 0;
        }

        const bool manyAssets = ids.size() >= 4;
        std::vector<Ref<platform::BitmapData>> frames(has_toggle || manyAssets ? 6 : 3);
        std::vector<Ref<VzSprite>> sprites(frames.size());
        if (manyAssets && !has_toggle) {
            has_toggle = true;
            // The toggled looks need their indices too, which were left out while it was off.
            _frame_indeces = ButtonSkin::frameIndices(indices, true);
        }

        this->_flashRect2.width = width;
        this->_flashRect2.height = height;
        const platform::Rectangle area(0, 0, width, height);

        const std::string sources = ButtonSkin::text(std::optional(ids)) +
                                    "_slice9=" + ButtonSkin::text(sliceList) + "_src=" + num::toText(_src_w) +
                                    "x" + num::toText(_src_h);
        std::string skinKey = sources + "_final=" + num::toText(width) + "x" + num::toText(height) +
                              "_fi=" + ButtonSkin::text(_frame_indeces);
        std::string frameKey = sources;
        auto& cache = graphics::detail::bitmapFrontEnd();
        const bool usableSlice0 = sliceList && !sliceList->empty() && !(*sliceList)[0].empty();

        if (ids.size() == 1) {
            const Ref<platform::BitmapData> source = U::getBmp(ids[0]);
            if (_src_w == 0 || _src_h == 0) throw Error(ButtonSkin::AMBIGUOUS_SOURCE);
            const bool singleFrame = !source || _src_h >= source->height();
            const std::string suffix = singleFrame ? "_all" : "_all_multiframe";
            skinKey += suffix;
            frameKey += suffix;
            if (cache.checkCache(skinKey)) {
                this->loadGraphic(skinKey, true, width, height);
                return;
            }
            if (singleFrame) {
                frames[0] = source;
            } else {
                for (std::size_t i = 0; i < frames.size(); ++i)
                    frames[i] = grabButtonFrame(source, static_cast<int32_t>(i), has_toggle, _src_w, _src_h,
                                                frameKey);
            }
            if (usableSlice0) {
                for (std::size_t i = 0; i < frames.size(); ++i) {
                    sprites[i] = sliceSprite(frames[i] ? graphics::VzGraphicAsset(frames[i])
                                                       : graphics::VzGraphicAsset(),
                                             area, (*sliceList)[0], ids[0] + ":" + num::toText(int32_t(i)));
                    frames[i] = sprites[i]->get_pixels();
                }
                takeSize(frames[0], width, height);
            }
        } else {
            if (cache.checkCache(skinKey)) {
                this->loadGraphic(skinKey, true, width, height);
                return;
            }
            const std::size_t looks = has_toggle ? 6 : 3;
            if (ids.size() < looks) ids.resize(looks, "");
            if (given) assets = ids;
            if (frames.size() < ids.size()) {
                frames.resize(ids.size());
                sprites.resize(ids.size());
            }
            if (ids[0].empty()) {
                frames[0] = ButtonSkin::blankColumn(width, height);
                _no_graphic = true;
            } else if (usableSlice0) {
                if (sliceList->size() < ids.size()) sliceList->resize(ids.size());
                for (std::size_t i = 0; i < ids.size(); ++i) {
                    if (i > 0 && ids[i].empty()) continue;
                    const std::vector<int32_t>& slice = (*sliceList)[i];
                    if (i == 0 || !slice.empty())
                        sprites[i] = sliceSprite(ids[i], area, slice, std::string());
                    else
                        sprites[i] = make<VzUISprite>(0, 0, ids[i]);
                    frames[i] = sprites[i]->get_pixels();
                }
                takeSize(frames[0], width, height);
            } else {
                for (std::size_t i = 0; i < ids.size(); ++i) frames[i] = U::getBmp(ids[i]);
                takeSize(frames[0], width, height);
            }
            _slice9_assets = ids;
            _slice9_arrays = sliceList;
        }

        const std::vector<int32_t>& fi = *_frame_indeces;
        auto frameAt = [&](std::size_t look) -> Ref<platform::BitmapData> {
            if (look >= fi.size()) return nullptr;
            const auto index = static_cast<std::size_t>(fi[look]);
            return index < frames.size() ? frames[index] : nullptr;
        };
        Ref<platform::BitmapData> pixels = column(frameAt(0), frameAt(1), frameAt(2), width, height);
        if (has_toggle) {
            const Ref<platform::BitmapData> normal = pixels;
            const Ref<platform::BitmapData> toggledColumn =
                column(frameAt(3), frameAt(4), frameAt(5), width, height);
            pixels = combineToggleBitmaps(normal, toggledColumn);
            normal->dispose();
            toggledColumn->dispose();
        }
        (void)cache.add(pixels, true, skinKey);
        this->loadGraphic(skinKey, true, width, height);
        for (Ref<VzSprite>& sprite : sprites) {
            if (sprite) sprite->destroy();
            sprite = nullptr;
        }
    }

    // One bitmap (or the id of one) holding the looks stacked; with a key the stacked skin is
    // shared under it.
    void loadGraphicsUpOverDown(const graphics::VzGraphicAsset& asset, bool toggle = false,
                                const std::optional<std::string>& key = std::nullopt) override {
        _slice9_assets = std::nullopt;
        _slice9_arrays = std::nullopt;
        resize_ratio = -1;
        if (toggle) has_toggle = true;
        Ref<platform::BitmapData> source;
        if (const auto* bitmap = std::get_if<Ref<platform::BitmapData>>(&asset.value)) source = *bitmap;
        if (const auto* id = std::get_if<std::string>(&asset.value)) source = U::getBmp(*id);
        if (!source) return;
        const Ref<platform::BitmapData> up = grabButtonFrame(source, 0, has_toggle, 0, 0, key);
        const Ref<platform::BitmapData> over = grabButtonFrame(source, 1, has_toggle, 0, 0, key);
        const Ref<platform::BitmapData> down = grabButtonFrame(source, 2, has_toggle, 0, 0, key);
        if (!has_toggle) {
            graphics::VzGraphicAsset strip;
            if (key && !key->empty() && graphics::detail::bitmapFrontEnd().checkCache(*key))
                strip = *key;
            else
                strip = assembleButtonFrames(up, over, down);
            this->loadGraphic(strip, true, up->width(), up->height(), false, key);
            return;
        }
        const Ref<platform::BitmapData> normal = assembleButtonFrames(up, over, down);
        const Ref<platform::BitmapData> toggledUp = grabButtonFrame(source, 3, true, 0, 0, key);
        const Ref<platform::BitmapData> toggledColumn =
            assembleButtonFrames(toggledUp, grabButtonFrame(source, 4, true, 0, 0, key),
                                 grabButtonFrame(source, 5, true, 0, 0, key));
        const Ref<platform::BitmapData> combined = combineToggleBitmaps(normal, toggledColumn);
        normal->dispose();
        toggledColumn->dispose();
        this->loadGraphic(combined, true, toggledUp->width(), toggledUp->height(), false, key);
    }

    // One asset per look: up, over, down, and then the toggled three. A missing over repeats up
    // and a missing down over (likewise for the toggled looks); more than six load nothing.
    void loadGraphicsMultiple(const std::vector<std::optional<std::string>>& assets,
                              const std::string& key = "") override {
        std::vector<std::optional<std::string>> list = assets;
        loadGraphicsMultiple(list, key);
    }
    // The same with the caller's own list, which is padded and filled in place.
    void loadGraphicsMultiple(std::vector<std::optional<std::string>>& assets, const std::string& key = "") {
        _slice9_assets = std::nullopt;
        _slice9_arrays = std::nullopt;
        resize_ratio = -1;
        if (assets.size() > 6) return;
        const bool toggle = assets.size() > 3;
        assets.resize(toggle ? 6 : 3);
        const std::size_t first = toggle ? 3 : 0;
        if (!assets[first + 1]) assets[first + 1] = assets[first];
        if (!assets[first + 2]) assets[first + 2] = assets[first + 1];
        std::string loadKey = key;
        if (loadKey.empty()) {
            for (std::size_t i = 0; i < assets.size(); ++i)
                loadKey += (i > 0 ? "," : "") + assets[i].value_or("null");
        }
        if (graphics::detail::bitmapFrontEnd().checkCache(loadKey)) {
            loadGraphicsUpOverDown(loadKey, toggle, loadKey);
            return;
        }
        auto bmp = [&](std::size_t i) -> Ref<platform::BitmapData> {
            return assets[i] ? U::getBmp(*assets[i]) : nullptr;
        };
        const Ref<platform::BitmapData> normal = assembleButtonFrames(bmp(0), bmp(1), bmp(2));
        if (!normal) return;
        if (!toggle) {
            loadGraphicsUpOverDown(normal, false, loadKey);
            return;
        }
        Ref<platform::BitmapData> toggledColumn = assembleButtonFrames(bmp(3), bmp(4), bmp(5));
        if (!toggledColumn)
            toggledColumn = make<platform::BitmapData>(normal->width(), normal->height(), true, 0u);
        const Ref<platform::BitmapData> combined = combineToggleBitmaps(normal, toggledColumn);
        loadGraphicsUpOverDown(combined, true, loadKey);
        normal->dispose();
        toggledColumn->dispose();
    }

    // One look's frame of a stacked skin (width by height; 0 takes the skin's width and a third,
    // or a sixth with the toggle, of its height). A look below the end of a four-frame skin takes
    // frame 3 for the toggled over and frame 2 for the toggled down; below any other skin it is
    // opaque white. With a key the frame is cached for the build and dropped at the cleanup.
    Ref<platform::BitmapData> grabButtonFrame(const Ref<platform::BitmapData>& all, int32_t look,
                                              bool toggle = false, int32_t width = 0, int32_t height = 0,
                                              const std::optional<std::string>& key = std::nullopt) {
        if (!all) return nullptr;
        if (height == 0) height = all->height() / (toggle ? 6 : 3);
        if (width == 0) width = all->width();
        platform::Rectangle rect(0, static_cast<double>(height) * look, width, height);
        if (height > 0 && rect.y >= all->height() && all->height() / height == 4) {
            if (look == 4) rect.y = 3.0 * height;
            if (look == 5) rect.y = 2.0 * height;
        }
        const std::string frameKey = key.value_or("null") + "{x:" + num::toText(rect.x) +
                                     "y:" + num::toText(rect.y) + "w:" + num::toText(rect.width) +
                                     "h:" + num::toText(rect.height) + "}";
        auto& cache = graphics::detail::bitmapFrontEnd();
        if (const Ref<graphics::VzGraphic> cached = cache.get(frameKey))
            if (Ref<platform::BitmapData> bitmap = cached->get_bitmap()) return bitmap;
        auto frame = make<platform::BitmapData>(width, height);
        frame->copyPixels(*all, rect, platform::Point(0, 0));
        if (key) {
            (void)cache.add(frame, true, frameKey);
            addToCleanup(frameKey);
        }
        return frame;
    }

    [[nodiscard]] Ref<platform::BitmapData> assembleButtonFrames(const Ref<platform::BitmapData>& up,
                                                                 const Ref<platform::BitmapData>& over,
                                                                 const Ref<platform::BitmapData>& down) {
        return ButtonSkin::assemble(up, over, down);
    }
    [[nodiscard]] Ref<platform::BitmapData>
    combineToggleBitmaps(const Ref<platform::BitmapData>& normal,
                         const Ref<platform::BitmapData>& toggledColumn) {
        return ButtonSkin::combine(*normal, *toggledColumn);
    }

    void addToCleanup(const std::string& key) {
        if (!_assetsToCleanup) _assetsToCleanup = std::vector<std::string>{};
        for (const std::string& known : *_assetsToCleanup)
            if (known == key) return;
        _assetsToCleanup->push_back(key);
    }
    void cleanup() {
        if (_assetsToCleanup)
            for (const std::string& key : *_assetsToCleanup)
                graphics::detail::bitmapFrontEnd().removeByKey(key);
        _assetsToCleanup = std::nullopt;
    }

protected:
    // The label's place for the current status, on whole pixels when asked: trunc(v + 0.5), so
    // 10.5 gives 11 and -3.6 gives -3.
    [[nodiscard]] double labelX() { return place(centerOffset().x + this->x + statusOffset(true)); }
    [[nodiscard]] double labelY() { return place(centerOffset().y + this->y + statusOffset(false)); }

    void sendEvent(const char* eventName) {
        if (!broadcastToVzUI) return;
        VzUI::event(eventName, Dynamic(Ref<RefCounted>(this)), nullptr, params ? Dynamic(params) : Dynamic());
    }

private:
    [[nodiscard]] double place(double value) const { return round_labels ? std::trunc(value + 0.5) : value; }

    math::VzPoint& centerOffset() {
        if (!_centerLabelOffset) _centerLabelOffset = math::VzPoint::get(0, 0);
        return *_centerLabelOffset;
    }

    // The engine's label offset of the current status on one axis.
    [[nodiscard]] double statusOffset(bool alongX) const {
        const auto index = static_cast<std::size_t>(this->status);
        if (this->status < 0 || index >= this->labelOffsets.size() || !this->labelOffsets[index]) return 0;
        return alongX ? this->labelOffsets[index]->x : this->labelOffsets[index]->y;
    }

    // The visibility (always) and the colour (when there is one) of the look just entered, on the
    // label shown now.
    void labelLook(bool toggledVisible, const Color& toggledColor, bool plainVisible,
                   const Color& plainColor) {
        if (!this->label) return;
        const Ref<VzSprite> shown = fetchAndShowCorrectLabel();
        if (!shown) return;
        shown->set_visible(toggled ? toggledVisible : plainVisible);
        if (const Color& color = toggled ? toggledColor : plainColor) shown->set_color(*color);
    }

    Ref<VzSprite> sliceSprite(const graphics::VzGraphicAsset& graphic, const platform::Rectangle& area,
                              const std::vector<int32_t>& slice, const std::string& id) {
        auto sprite = make<VzUI9SliceSprite>(0, 0, graphic, area, slice, tile, false, id, resize_ratio);
        if (resize_point) sprite->set_resize_point(resize_point);
        return sprite;
    }

    static void takeSize(const Ref<platform::BitmapData>& frame, int32_t& width, int32_t& height) {
        if (!frame) return;
        width = frame->width();
        height = frame->height();
    }

    // A column of three looks; a column without its up frame is three transparent frames of the
    // button's size, so that the skin keeps one frame per look.
    [[nodiscard]] Ref<platform::BitmapData> column(const Ref<platform::BitmapData>& up,
                                                   const Ref<platform::BitmapData>& over,
                                                   const Ref<platform::BitmapData>& down, int32_t width,
                                                   int32_t height) {
        if (!up) return ButtonSkin::blankColumn(width, height);
        return assembleButtonFrames(up, over, down);
    }
};

} // namespace vudizi::addons::ui
