/*
 * Draws a frame of a graphic and keeps the hitbox, animation and software pixels that go with it.
 * The loaders go through set_frames, which swaps graphic and collection, picks the first frame and
 * resets the sizes; set_frame makes _frame, the sprite's own clipped copy that drawing reads.
 * Setters that change the look raise dirty, and updateFramePixels answers it by repainting. Under
 * VzG::renderBlit framePixels is kept painted, while under renderTile it is painted on demand.
 * _point, _matrix, _flashPoint and _flashRect are shared scratch values, so one call overwrites
 * what another left there.
 */
#include "engine/sprites/VzSprite.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/graphics/frames/VzImageFrame.h"
#include "engine/graphics/tile/VzGraphicsShader.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/sprites/util/VzBitmapDataUtil.h"
#include "engine/sprites/util/VzColorTransformUtil.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Error.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vudizi {

using graphics::VzGraphic;
using graphics::frames::VzFrame;
using graphics::frames::VzFrameAngle;
using graphics::frames::VzFrameCollectionType;
using graphics::frames::VzFramesCollection;
using graphics::frames::VzFrameType;
using math::VzPoint;
using math::VzRect;

const ClassInfo& VzSprite::staticClass() {
    // Held in a static so the definition runs once. Alpha, colour, flips and facing go through
    // their setters, because writing the fields directly would skip the dirty mark and the colour
    // transform.
    static const ClassInfo& info =
        ClassInfo::define<VzSprite>("vudizi.VzSprite", &VzObject::staticClass())
            .prop(
                "alpha", [](const VzSprite& s) { return s.alpha; }, &VzSprite::set_alpha)
            .prop(
                "color", [](const VzSprite& s) { return static_cast<int32_t>(s.color); },
                [](VzSprite& s, int32_t value) { s.set_color(util::VzColor(value)); })
            .prop(
                "facing", [](const VzSprite& s) { return s.facing; }, &VzSprite::set_facing)
            .prop(
                "flipX", [](const VzSprite& s) { return s.flipX; }, &VzSprite::set_flipX)
            .prop(
                "flipY", [](const VzSprite& s) { return s.flipY; }, &VzSprite::set_flipY)
            .prop(
                "antialiasing", [](const VzSprite& s) { return s.antialiasing; }, &VzSprite::set_antialiasing)
            .field("scale", &VzSprite::scale)
            .field("offset", &VzSprite::offset)
            .field("origin", &VzSprite::origin)
            .prop(
                "scrollFactor", [](const VzSprite& s) { return s.scrollFactor; }, nullptr)
            .prop(
                "velocity", [](const VzSprite& s) { return s.velocity; }, nullptr)
            .prop(
                "acceleration", [](const VzSprite& s) { return s.acceleration; }, nullptr)
            .prop(
                "drag", [](const VzSprite& s) { return s.drag; }, nullptr)
            .prop(
                "maxVelocity", [](const VzSprite& s) { return s.maxVelocity; }, nullptr)
            .prop(
                "frameWidth", [](const VzSprite& s) { return s.frameWidth; }, nullptr)
            .prop(
                "frameHeight", [](const VzSprite& s) { return s.frameHeight; }, nullptr)
            .prop(
                "numFrames", [](const VzSprite& s) { return s.numFrames; }, nullptr)
            .field("bakedRotationAngle", &VzSprite::bakedRotationAngle)
            .field("dirty", &VzSprite::dirty)
            .done();
    return info;
}

VzSprite::VzSprite() = default;
VzSprite::~VzSprite() = default;

void VzSprite::construct(double newX, double newY, const graphics::VzGraphicAsset& simpleGraphic) {
    VzObject::construct(newX, newY, 0, 0);
    // Done before the graphic is loaded, so the first frame is already prepared for the render
    // mode in use.
    set_useFramePixels(VzG::renderBlit);
    if (!simpleGraphic.isNull()) loadGraphic(simpleGraphic);
}

void VzSprite::initVars() {
    VzObject::initVars();
    animation = make<animation::VzAnimationController>(this);
    _flashPoint = {};
    _flashRect = {};
    _flashRect2 = {};
    _flashPointZero = {};
    // These four points come from the pool and are handed back in destroy.
    offset = VzPoint::get();
    origin = VzPoint::get();
    scale = VzPoint::get(1, 1);
    _halfSize = VzPoint::get();
    _matrix = math::VzMatrix();
    colorTransform = platform::ColorTransform();
}

// Loading graphics and frames

VzSprite::Frames VzSprite::gridFrames(const Ref<VzGraphic>& graphic, int32_t tileWidth, int32_t tileHeight) {
    // One static type value marks the grids made here, so a later call can find them on the
    // graphic and share the frames instead of cutting them again.
    static const VzFrameCollectionType gridType = VzFrameCollectionType::USER("sprite grid");
    if (tileWidth <= 0) tileWidth = std::max(1, graphic->width);
    if (tileHeight <= 0) tileHeight = std::max(1, graphic->height);
    for (const auto& existing : graphic->getFramesCollections(gridType)) {
        // An empty collection has no first frame to compare the tile size with.
        if (existing->frames.empty()) continue;
        const auto& size = existing->frames.front()->sourceSize;
        if (size->x == tileWidth && size->y == tileHeight) return existing;
    }
    auto collection = make<VzFramesCollection>(graphic.get(), gridType);
    // Part tiles at the right and bottom are dropped: a sheet of 100 by 70 with tiles of 32 gives
    // 3 columns and 2 rows. The minimum of 1 still yields one frame when the tile is larger than
    // the sheet.
    const int32_t columns = std::max(1, graphic->width / tileWidth);
    const int32_t rows = std::max(1, graphic->height / tileHeight);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            auto frame = collection->addSpriteSheetFrame(
                VzRect::get(column * tileWidth, row * tileHeight, tileWidth, tileHeight));
            // A tile larger than the sheet keeps its given size.
            frame->sourceSize->set(tileWidth, tileHeight);
        }
    }
    return collection;
}

VzSprite* VzSprite::loadGraphic(const graphics::VzGraphicAsset& source, bool animated, int32_t width,
                                int32_t height, bool unique, std::optional<std::string> key) {
    if (!VzG::bitmap) return this;
    Ref<VzGraphic> loaded = VzG::bitmap->add(source, unique, std::move(key));
    if (!loaded) return this;
    const int32_t graphicWidth = loaded->width;
    const int32_t graphicHeight = loaded->height;
    // An animated sheet without a size is taken as a strip of squares: 128 by 32 gives width 32,
    // then height 32, hence four frames. Without animation the whole image becomes one frame and
    // the given size is not used.
    if (width == 0) width = std::min(animated ? graphicHeight : graphicWidth, graphicWidth);
    if (height == 0) height = std::min(animated ? width : graphicHeight, graphicHeight);
    if (animated)
        set_frames(gridFrames(loaded, width, height));
    else
        set_frames(loaded->get_imageFrame());
    return this;
}

VzSprite* VzSprite::loadGraphicFromSprite(VzSprite* sprite) {
    if (!sprite) return this;
    // Has to come first, as it destroys the animations and sets bakedRotationAngle to 0; both are
    // copied from the other sprite afterwards.
    set_frames(sprite->frames);
    bakedRotationAngle = sprite->bakedRotationAngle;
    if (bakedRotationAngle > 0) {
        set_width(sprite->width);
        set_height(sprite->height);
        centerOffsets();
    }
    set_antialiasing(sprite->antialiasing);
    if (sprite->animation) animation->copyFrom(*sprite->animation);
    graphicLoaded();
    // Comes last so that the frame chosen by the copied animation is clipped. Both sprites then
    // refer to the same rectangle.
    set_clipRect(sprite->clipRect);
    return this;
}

// Copies the picture, animations, antialiasing and clipping. Position, scale, colour and alpha
// keep the defaults of a new sprite.
Ref<VzSprite> VzSprite::clone() {
    auto copy = make<VzSprite>();
    copy->loadGraphicFromSprite(this);
    return copy;
}

VzSprite* VzSprite::loadRotatedGraphic(const graphics::VzGraphicAsset& source, int32_t rotations,
                                       int32_t frameIndex, bool antiAliasing, bool autoBuffer,
                                       std::optional<std::string> key) {
    if (!VzG::bitmap) return this;
    Ref<VzGraphic> brushGraphic = VzG::bitmap->add(source, false, std::move(key));
    if (!brushGraphic || !brushGraphic->get_bitmap()) return this;
    Ref<platform::BitmapData> brush = brushGraphic->get_bitmap();
    std::string sheetKey = brushGraphic->key.value_or("");
    // Cuts one square tile, as high as the brush, out of a strip. With a brush of 96 by 32 there
    // are 3 tiles, so index 4 wraps to 1 and the copy starts at x 32. A negative index uses the
    // whole brush.
    if (frameIndex >= 0) {
        const int32_t side = brush->height();
        const int32_t count = side > 0 ? brush->width() / side : 0;
        // Reached when the brush is narrower than it is high or has no height, where the modulo
        // below would divide by zero.
        if (count == 0) throw Error("Mod by 0 Error.");
        if (frameIndex >= count) frameIndex %= count;
        sheetKey += ":" + std::to_string(frameIndex);
        auto square = make<platform::BitmapData>(side, side, true, 0u);
        _flashRect = platform::Rectangle(frameIndex * side, 0, side, side);
        square->copyPixels(*brush, _flashRect, _flashPointZero);
        brush = square;
    }
    // The key separates sheets by tile, number of rotations and buffering, for example
    // "ship:1:16:true", so a sheet that was already generated is found again.
    sheetKey += ":" + std::to_string(rotations) + ":" + (autoBuffer ? "true" : "false");
    Ref<VzGraphic> sheet = VzG::bitmap->get(sheetKey);
    if (!sheet) {
        auto sheetBitmap =
            util::VzBitmapDataUtil::generateRotations(brush, rotations, antiAliasing, autoBuffer);
        sheet = VzGraphic::fromBitmapData(sheetBitmap, false, sheetKey);
    }
    // The cell has to match the layout of the generated sheet. Buffering makes it half as large
    // again, 32 becoming 48, which leaves room for the corners of a turned square, whose diagonal
    // is about 1.41 times its side.
    auto side = std::max(brush->width(), brush->height());
    if (autoBuffer) side = static_cast<int32_t>(side * 1.5);
    set_frames(gridFrames(sheet, side, side));
    // set_frames has just sized the hitbox to the enlarged cell; this brings it back to the brush
    // and centres it within the cell.
    if (autoBuffer) {
        set_width(brush->width());
        set_height(brush->height());
        centerOffsets();
    }
    // Set after set_frames, which clears it. Sixteen rotations give steps of 22.5 degrees.
    bakedRotationAngle = 360.0 / rotations;
    animation->createPrerotated();
    return this;
}

VzSprite* VzSprite::loadRotatedFrame(const Frame& source, int32_t rotations, bool antiAliasing,
                                     bool autoBuffer) {
    if (!source || !VzG::bitmap) return this;
    std::string key = source->parent && source->parent->key ? *source->parent->key : std::string();
    // A frame without a name is told apart by its rectangle, so two frames of one graphic do not
    // share a cached picture.
    key += ":" + (source->name ? *source->name : source->get_frame()->toString());
    Ref<VzGraphic> loaded = VzG::bitmap->get(key);
    if (!loaded) loaded = VzGraphic::fromBitmapData(source->paint(), false, key);
    // The index of -1 turns the painted frame as a whole instead of cutting a square tile from it.
    return loadRotatedGraphic(loaded, rotations, -1, antiAliasing, autoBuffer);
}

VzSprite* VzSprite::makeGraphic(int32_t width, int32_t height, util::VzColor fill, bool unique,
                                std::optional<std::string> key) {
    if (!VzG::bitmap) return this;
    Ref<VzGraphic> made = VzG::bitmap->create(width, height, fill, unique, std::move(key));
    if (made) set_frames(made->get_imageFrame());
    return this;
}

Ref<platform::BitmapData> VzSprite::get_pixels() const { return graphic ? graphic->get_bitmap() : nullptr; }

Ref<platform::BitmapData> VzSprite::set_pixels(const Ref<platform::BitmapData>& pixels) {
    if (!VzG::bitmap || !pixels) return pixels;
    // A bitmap that is already cached keeps its graphic; otherwise it is added under a fresh key,
    // so it cannot replace another entry.
    const auto key = VzG::bitmap->findKeyForBitmap(pixels);
    Ref<VzGraphic> found =
        key ? VzG::bitmap->get(key) : VzG::bitmap->add(pixels, false, VzG::bitmap->getUniqueKey());
    set_graphic(found);
    if (found) set_frames(found->get_imageFrame());
    return pixels;
}

VzSprite::Frames VzSprite::set_frames(Frames value) {
    // The animations refer to frames of the old collection by index, so they go before it is
    // replaced. Use setFrames to keep them.
    if (animation) animation->destroyAnimations();
    if (value) {
        set_graphic(Ref<VzGraphic>(value->parent));
        frames = value;
        set_frame(value->frames.empty() ? nullptr : value->frames.front());
        numFrames = value->get_numFrames();
        resetHelpers();
        // The new frames count as not prerotated, so a caller that loads rotated ones has to set
        // this again afterwards.
        bakedRotationAngle = 0;
        if (animation) animation->set_frameIndex(0);
        graphicLoaded();
    } else {
        // Cleared before set_frame, which would otherwise answer null with the first frame of the
        // old collection.
        frames = nullptr;
        set_frame(nullptr);
        set_graphic(nullptr);
    }
    return value;
}

VzSprite* VzSprite::setFrames(Frames value, bool saveAnimations) {
    if (!saveAnimations || !animation) {
        set_frames(std::move(value));
        return this;
    }
    // Taken out of the controller first, because set_frames destroys whatever it still holds.
    auto saved = animation->takeAnimations();
    const int32_t savedIndex = animation->frameIndex;
    const auto& current = animation->get_curAnim();
    const bool reversed = current && current->reversed;
    // The playing state is copied into locals for the same reason: the current animation does not
    // outlast set_frames.
    const int32_t curFrame = current ? current->curFrame : 0;
    const std::optional<std::string> name = current ? current->name : std::nullopt;
    set_frames(value);
    // An index beyond the new collection becomes null, which set_frame turns into the first frame.
    set_frame(value && savedIndex >= 0 && savedIndex < value->get_numFrames() ? value->frames[savedIndex]
                                                                              : nullptr);
    animation->restoreAnimations(std::move(saved));
    // An animation without a name cannot be started again this way, so only its frame is kept.
    if (name) animation->play(name, false, reversed, curFrame);
    return this;
}

// Null asks for the first frame of the collection and gives null only when there is none. In that
// last case _frame is left as it was.
VzSprite::Frame VzSprite::set_frame(Frame value) {
    frame = std::move(value);
    if (frame) {
        resetFrameSize();
        dirty = true;
    } else if (frames && numFrames >= 1 && !frames->frames.empty()) {
        frame = frames->frames.front();
        dirty = true;
    } else {
        return nullptr;
    }
    // That graphic was painted from the previous frame; while it is set, updateFramePixels would
    // take the old pixels as current.
    if (VzG::renderTile) _frameGraphic = nullptr;
    // Works on a copy, so clipping never alters the frame that other sprites share. The old copy
    // is passed in to be reused.
    _frame = clipRect ? frame->clipTo(clipRect, _frame) : frame->copyTo(_frame);
    return frame;
}

Ref<VzGraphic> VzSprite::set_graphic(Ref<VzGraphic> value) {
    // Each sprite counts once towards its graphic, so setting the same graphic again must leave
    // the count alone.
    if (value != graphic) {
        if (value) value->set_useCount(value->get_useCount() + 1);
        if (graphic) graphic->set_useCount(graphic->get_useCount() - 1);
    }
    graphic = std::move(value);
    return graphic;
}

void VzSprite::checkEmptyFrame() {
    // Gives a sprite without a picture the default image, so that drawing has a frame to work
    // with.
    if (!_frame) loadGraphic(DEFAULT_IMAGE);
}

// Size, hitbox, origin and offset

void VzSprite::resetSize() { _flashRect = platform::Rectangle(0, 0, frameWidth, frameHeight); }

void VzSprite::resetFrameSize() {
    if (frame) {
        frameWidth = static_cast<int32_t>(frame->sourceSize->x);
        frameHeight = static_cast<int32_t>(frame->sourceSize->y);
    }
    // isOnScreen compares the origin with this half size to tell whether it is centred, so the two
    // must follow the same frame size.
    _halfSize->set(frameWidth * 0.5, frameHeight * 0.5);
    _flashRect = platform::Rectangle(0, 0, frameWidth, frameHeight);
}

void VzSprite::resetSizeFromFrame() {
    set_width(frameWidth);
    set_height(frameHeight);
}

// Passing the same frame again rebuilds the sprite's copy, applies the clipping anew and marks the
// pixels as dirty.
void VzSprite::resetFrame() { set_frame(frame); }

void VzSprite::resetHelpers() {
    resetFrameSize();
    resetSizeFromFrame();
    // This rectangle spans the whole graphic; stamp borrows it and sets its size back afterwards.
    _flashRect2.x = 0;
    _flashRect2.y = 0;
    if (graphic) {
        _flashRect2.width = graphic->width;
        _flashRect2.height = graphic->height;
    }
    centerOrigin();
    if (VzG::renderBlit) {
        dirty = true;
        updateFramePixels();
    }
}

// A side below 1 means that it follows the other: a frame of 50 by 20 with (100, 0) gets scale 2
// on both axes. The hitbox stays as it is until updateHitbox is called.
void VzSprite::setGraphicSize(double newWidth, double newHeight) {
    if (newWidth < 1 && newHeight < 1) return;
    scale->set(newWidth / frameWidth, newHeight / frameHeight);
    if (newWidth < 1)
        scale->set_x(scale->y);
    else if (newHeight < 1)
        scale->set_y(scale->x);
}

void VzSprite::updateHitbox() {
    set_width(std::abs(scale->x) * frameWidth);
    set_height(std::abs(scale->y) * frameHeight);
    // Lines the scaled picture up with the hitbox. A frame 100 wide at scale 0.5 gives width 50
    // and offset 25; scaling about the centre starts the picture 25 further right, and the offset
    // takes that back.
    offset->set(-(width - frameWidth) * 0.5, -(height - frameHeight) * 0.5);
    centerOrigin();
}

void VzSprite::centerOffsets(bool adjustPosition) {
    // A frame 48 wide over a hitbox 32 wide gives offset 8, so 8 pixels stick out on either side.
    // With adjustPosition the object moves by the same amount, which leaves the picture where the
    // old position was.
    offset->set((frameWidth - width) * 0.5, (frameHeight - height) * 0.5);
    if (adjustPosition) {
        set_x(x + offset->x);
        set_y(y + offset->y);
    }
}

void VzSprite::centerOrigin() { origin->set(frameWidth * 0.5, frameHeight * 0.5); }

Ref<VzPoint> VzSprite::getGraphicMidpoint(Ref<VzPoint> point) const {
    if (!point) point = VzPoint::get();
    // Uses the unscaled frame and ignores offset, so this is not always the middle of what is
    // seen.
    point->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
    return point;
}

// Appearance

double VzSprite::set_alpha(double value) {
    if (value == alpha) return value;
    alpha = std::clamp(value, 0.0, 1.0);
    // clamp lets NaN through, as its comparisons are all false, so it is caught here.
    if (std::isnan(value)) alpha = 0;
    updateColorTransform();
    return alpha;
}

util::VzColor VzSprite::set_color(util::VzColor value) {
    if (static_cast<int32_t>(value) == static_cast<int32_t>(color)) return color;
    color = value;
    updateColorTransform();
    return color;
}

void VzSprite::updateColorTransform() {
    // White at full alpha changes nothing, so the flag stays off and updateFramePixels skips the
    // colour pass.
    useColorTransform = alpha != 1 || static_cast<int32_t>(color) != 0xFFFFFF;
    if (useColorTransform)
        util::VzColorTransformUtil::setMultipliers(colorTransform, color.get_red() / 255.0,
                                                   color.get_green() / 255.0, color.get_blue() / 255.0,
                                                   alpha);
    else
        util::VzColorTransformUtil::setMultipliers(colorTransform, 1, 1, 1, 1);
    dirty = true;
}

void VzSprite::setColorTransform(double redMultiplier, double greenMultiplier, double blueMultiplier,
                                 double alphaMultiplier, int32_t redOffset, int32_t greenOffset,
                                 int32_t blueOffset, int32_t alphaOffset) {
    auto channel = [](double multiplier) {
        // Rounds to the nearest step, so 0.5 gives 128. NaN is turned into 0 below, because
        // converting it to an integer is undefined.
        const double v = std::floor(multiplier * 255 + 0.5);
        return std::isnan(v) ? 0 : static_cast<int32_t>(std::clamp(v, 0.0, 255.0));
    };
    set_color(
        util::VzColor::fromRGB(channel(redMultiplier), channel(greenMultiplier), channel(blueMultiplier), 0));
    // This setter and set_color rewrite the multipliers from the rounded and clamped values, so
    // the exact ones are stored after them. A red of 2 leaves the colour at 255 but the transform
    // at 2.
    set_alpha(alphaMultiplier);
    util::VzColorTransformUtil::setMultipliers(colorTransform, redMultiplier, greenMultiplier, blueMultiplier,
                                               alphaMultiplier);
    util::VzColorTransformUtil::setOffsets(colorTransform, redOffset, greenOffset, blueOffset, alphaOffset);
    // Worked out again because the setters look at colour and alpha alone and know nothing of the
    // offsets.
    useColorTransform = alpha != 1 || static_cast<int32_t>(color) != 0xFFFFFF || redOffset != 0 ||
                        greenOffset != 0 || blueOffset != 0 || alphaOffset != 0;
    dirty = true;
}

VzSprite::Blend VzSprite::set_blend(Blend value) { return blend = value; }

bool VzSprite::set_flipX(bool value) {
    if (VzG::renderTile) _facingHorizontalMult = value ? -1 : 1;
    // Keeps a mark that is already set: an unchanged flip must not hide another change that still
    // waits for a repaint.
    dirty = flipX != value || dirty;
    return flipX = value;
}

bool VzSprite::set_flipY(bool value) {
    if (VzG::renderTile) _facingVerticalMult = value ? -1 : 1;
    dirty = flipY != value || dirty;
    return flipY = value;
}

void VzSprite::setFacingFlip(int32_t direction, bool newFlipX, bool newFlipY) {
    _facingFlip[direction] = FlipPair{newFlipX, newFlipY};
}

int32_t VzSprite::set_facing(int32_t direction) {
    // A direction without a registered pair keeps the current flips and changes only the facing.
    if (auto it = _facingFlip.find(direction); it != _facingFlip.end()) {
        set_flipX(it->second.x);
        set_flipY(it->second.y);
    }
    return facing = direction;
}

Ref<VzRect> VzSprite::set_clipRect(Ref<VzRect> rect) {
    // Rounds the caller's own rectangle, which the sprite then keeps by reference. It is applied
    // when a frame is set, so after editing it in place, set it again.
    if (rect) rect->round();
    clipRect = rect;
    if (frames && animation) {
        const int32_t index = animation->frameIndex;
        // Goes back to the full frame from the collection, so a new rectangle is not applied on
        // top of an earlier clipping.
        set_frame(index >= 0 && index < frames->get_numFrames() ? frames->frames[index] : nullptr);
    }
    return rect;
}

double VzSprite::set_angle(double value) {
    const bool changed = value != angle;
    const double result = VzObject::set_angle(value);
    if (changed) {
        _angleChanged = true;
        // Lets the controller respond to the new angle without advancing any animation time.
        if (animation) animation->update(0);
    }
    return result;
}

bool VzSprite::set_useFramePixels(bool value) {
    // Blitting draws from software pixels, so the request to turn them off is ignored there.
    if (VzG::renderBlit) return useFramePixels = true;
    if (value != useFramePixels) {
        useFramePixels = value;
        // Rebuilds the copied frame, which may still point at the painted graphic of the previous
        // mode, and marks it as dirty.
        set_frame(frame);
        if (value) updateFramePixels();
    }
    return value;
}

// Update and destruction

void VzSprite::update(double elapsed) {
    VzObject::update(elapsed);
    if (animation) animation->update(elapsed);
}

// Loads ahead what destroy will touch and changes nothing. Stage 1 asks for the objects the sprite
// points to, and stage 2 follows pointers inside them, so it gains from running after stage 1 has
// had time to arrive.
void VzSprite::prefetchTeardown(int32_t stage) const noexcept {
    VzObject::prefetchTeardown(stage);
    const animation::VzAnimationController* controller = animation.get();
    const VzFrame* copy = _frame.get();
    if (stage == 1) {
        prefetchBytes(controller, sizeof(animation::VzAnimationController));
        prefetchBytes(copy, sizeof(VzFrame));
        for (const Ref<VzPoint>* point : {&offset, &origin, &scale, &_halfSize})
            prefetchBytes(point->get(), 1);
    } else if (stage == 2) {
        if (controller) controller->prefetchTeardown();
        if (copy) {
            prefetchBytes(copy->sourceSize.get(), 1);
            prefetchBytes(copy->offset.get(), 1);
            prefetchBytes(copy->get_frame().get(), 1);
            prefetchBytes(copy->get_uv().get(), 1);
        }
    }
}

void VzSprite::prefetchFrameHelpers(bool forDraw, int32_t depth) const noexcept {
    VzObject::prefetchFrameHelpers(forDraw, depth);
    const animation::VzAnimationController* controller = animation.get();
    if (depth == 1) {
        // The sprite's own fields past the object's: a draw reads all of them, from the
        // controller to the angle's sine and cosine; an update the controller and the mark of a
        // turn. Of the controller a frame reads its current animation, the rest only when the
        // frame changes.
        if (forDraw) {
            // The range relies on the order of declaration: a field read while drawing belongs
            // between animation and _cosAngle, or it will not be covered.
            const auto* first = reinterpret_cast<const char*>(&animation);
            const auto* end = reinterpret_cast<const char*>(&_cosAngle + 1);
            prefetchBytes(first, static_cast<std::uintptr_t>(end - first));
        } else {
            prefetchBytes(&animation, sizeof(animation));
            prefetchBytes(&_angleChanged, sizeof(_angleChanged));
        }
        if (controller) prefetchBytes(&controller->get_curAnim(), sizeof(controller->get_curAnim()));
        if (!forDraw) return;
        // A frame is large and only its drawing fields, kept at its front, are read.
        if (const VzFrame* drawn = _frame.get()) {
            const auto* first = reinterpret_cast<const char*>(&drawn->parent);
            const auto* end = reinterpret_cast<const char*>(&drawn->get_frame() + 1);
            prefetchBytes(first, static_cast<std::uintptr_t>(end - first));
        }
        prefetchHelper(origin);
        prefetchHelper(offset);
        prefetchHelper(scale);
        prefetchHelper(_halfSize);
    } else if (depth == 2) {
        // A draw reads the animation's flips alone; an update its clock and state, from the
        // delay to the object's end.
        const animation::VzAnimation* playing = controller ? controller->get_curAnim().get() : nullptr;
        if (playing && forDraw) {
            // One range covers both flags, which assumes that flipY directly follows flipX.
            prefetchBytes(&playing->flipX, sizeof(playing->flipX) + sizeof(playing->flipY));
        } else if (playing) {
            const auto* first = reinterpret_cast<const char*>(&playing->delay);
            const auto* end = reinterpret_cast<const char*>(playing) + sizeof(animation::VzAnimation);
            prefetchBytes(first, static_cast<std::uintptr_t>(end - first));
        }
        if (forDraw && _frame) prefetchHelper(_frame->get_frame());
    }
}

void VzSprite::updateAnimation(double elapsed) {
    if (animation) animation->update(elapsed);
}

void VzSprite::destroy() {
    VzObject::destroy();
    if (animation) animation->destroy();
    animation = nullptr;
    // Nulled after being returned to the pool, so a second destroy cannot return a point twice.
    for (Ref<VzPoint>* point : {&offset, &origin, &scale, &_halfSize}) {
        if (*point) (*point)->put();
        *point = nullptr;
    }
    if (framePixels) framePixels->dispose();
    framePixels = nullptr;
    set_blend(std::nullopt);
    // Takes the null path, which gives up the graphic's use count and does not touch _halfSize,
    // already gone by now. The animation is null too, so it is not used again.
    set_frames(nullptr);
    set_graphic(nullptr);
    if (_frame) _frame->destroy();
    _frame = nullptr;
    _frameGraphic = nullptr;
    shader = nullptr;
}

// Drawing

void VzSprite::draw() {
    checkEmptyFrame();
    // Nothing would be seen at alpha 0, so the frame is not even repainted; dirty stays set until
    // the sprite shows again.
    if (!_frame || alpha == 0 || _frame->type == VzFrameType::EMPTY) return;
    if (dirty) calcFrame(useFramePixels);
    // The list walked where it is held: drawing into a camera never changes a sprite's cameras.
    const VzCameraListRef& cameraList = _cameras ? _cameras : VzCamera::get_defaultCameras();
    if (!cameraList) return;
    for (const Ref<VzCamera>& ref : *cameraList) {
        VzCamera* camera = ref.get();
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        // Must follow isOnScreen, which leaves the corner of its box in _point. Both draw methods
        // read the screen position from there.
        getScreenPosition(_point, camera)->subtract(offset->x, offset->y);
        if (isSimpleRender(camera))
            drawSimple(camera);
        else
            drawComplex(camera);
    }
}

bool VzSprite::isOnScreen(VzCamera* camera) {
    if (!camera) camera = VzG::camera.get();
    if (!camera) return false;
    const double minX = x - offset->x - camera->scroll->x * scrollFactor->x;
    const double minY = y - offset->y - camera->scroll->y * scrollFactor->y;
    double boxX;
    double boxY;
    double boxWidth;
    double boxHeight;
    // Without turning or scaling the frame itself is the box. Prerotated frames belong here too,
    // as their turn is already in the picture.
    if ((angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1) {
        boxX = minX;
        boxY = minY;
        boxWidth = frameWidth;
        boxHeight = frameHeight;
    } else {
        double radiusX = _halfSize->x;
        double radiusY = _halfSize->y;
        // With an origin off centre the farther edge counts: a frame 100 wide with origin 20 gives
        // 80.
        if (origin->x != radiusX) radiusX = std::max(std::abs(frameWidth - origin->x), std::abs(origin->x));
        if (origin->y != radiusY) radiusY = std::max(std::abs(frameHeight - origin->y), std::abs(origin->y));
        radiusX *= std::abs(scale->x);
        radiusY *= std::abs(scale->y);
        // The box holds the sprite at any angle, so no sine or cosine is needed. The larger radius
        // times the root of 2 is at least the distance to the farthest corner: 30 and 40 give
        // about 56.6, while the corner is 50 away.
        const double radius = std::max(radiusX, radiusY) * 1.41421356237;
        boxX = minX + origin->x - radius;
        boxY = minY + origin->y - radius;
        boxWidth = boxHeight = radius * 2;
    }
    _point->set(boxX, boxY);
    // Strict comparisons, so a box that merely touches the edge of the view counts as off screen.
    return boxX + boxWidth > camera->viewOffsetX && boxX < camera->viewOffsetWidth &&
           boxY + boxHeight > camera->viewOffsetY && boxY < camera->viewOffsetHeight;
}

bool VzSprite::isSimpleRender(VzCamera* camera) {
    return VzG::renderTile ? false : isSimpleRenderBlit(camera);
}

bool VzSprite::isSimpleRenderBlit(VzCamera* camera) const {
    // A plain copy cannot turn, scale or blend, so any of these sends the sprite to drawComplex. A
    // prerotated sprite passes in spite of its angle.
    const bool plain = (angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1 && !blend;
    if (!plain) return false;
    if (camera) return isPixelPerfectRender(camera);
    return pixelPerfectRender.value_or(false);
}

void VzSprite::drawSimple(VzCamera* camera) {
    if (isPixelPerfectRender(camera)) _point->set(std::floor(_point->x), std::floor(_point->y));
    // The copy takes its source area from _flashRect, which must still cover the frame as
    // resetFrameSize left it.
    _flashPoint.x = _point->x;
    _flashPoint.y = _point->y;
    camera->copyPixels(_frame, framePixels, &_flashRect, _flashPoint, &colorTransform, blend, antialiasing);
}

void VzSprite::drawComplex(VzCamera* camera) {
    _frame->prepareMatrix(_matrix, VzFrameAngle::ANGLE_0, checkFlipX(), checkFlipY());
    // The order matters: the origin moves to zero so that scaling and turning happen around it,
    // then everything moves to the screen. With origin 16, scale 2 and screen x 100, the left edge
    // goes from 0 to -16, to -32, and ends at 84.
    _matrix.translate(-origin->x, -origin->y);
    _matrix.scale(scale->x, scale->y);
    // Prerotated frames already show the angle; turning them here would apply it twice.
    if (bakedRotationAngle <= 0) {
        updateTrig();
        if (angle != 0) _matrix.rotateWithTrig(_cosAngle, _sinAngle);
    }
    _point->add(origin->x, origin->y);
    _matrix.translate(_point->x, _point->y);
    if (isPixelPerfectRender(camera)) {
        // Only the final position is floored; scale and rotation stay exact.
        _matrix.tx = std::floor(_matrix.tx);
        _matrix.ty = std::floor(_matrix.ty);
    }
    camera->drawPixels(_frame, framePixels, _matrix, &colorTransform, blend, antialiasing, shader);
}

bool VzSprite::checkFlipX() const {
    // Flips cancel in pairs. If the sprite and its current animation are both flipped but the
    // frame is not, the result is no flip.
    bool doFlip = _frame && flipX != _frame->flipX;
    if (animation && animation->get_curAnim()) return doFlip != animation->get_curAnim()->flipX;
    return doFlip;
}

bool VzSprite::checkFlipY() const {
    bool doFlip = _frame && flipY != _frame->flipY;
    if (animation && animation->get_curAnim()) return doFlip != animation->get_curAnim()->flipY;
    return doFlip;
}

void VzSprite::updateTrig() {
    // Sine and cosine are kept until set_angle reports a change, so a sprite that does not turn
    // costs nothing here.
    if (!_angleChanged) return;
    const double radians = angle * std::numbers::pi / 180;
    _sinAngle = std::sin(radians);
    _cosAngle = std::cos(radians);
    _angleChanged = false;
}

void VzSprite::calcFrame(bool runOnCpp) {
    checkEmptyFrame();
    // Tile rendering normally draws from the graphic, so the pixels are painted only when asked
    // for.
    if (VzG::renderTile && !runOnCpp) return;
    updateFramePixels();
}

void VzSprite::drawFrame(bool force) {
    if (VzG::renderBlit) {
        if (force || dirty) {
            dirty = true;
            calcFrame();
        }
    } else {
        // Outside blitting the pixels may be out of date without a mark, so dirty is set whatever
        // force says.
        dirty = true;
        calcFrame(true);
    }
}

Ref<platform::BitmapData> VzSprite::updateFramePixels() {
    if (!_frame || !dirty) return framePixels;
    // The painted graphic belongs to the current frame, since set_frame drops it, so its pixels
    // are still good.
    if (VzG::renderTile && _frameGraphic) {
        dirty = false;
        return framePixels;
    }
    const bool doFlipX = checkFlipX();
    const bool doFlipY = checkFlipY();
    if (!doFlipX && !doFlipY && _frame->type == VzFrameType::REGULAR)
        framePixels = _frame->paint(framePixels, &_flashPointZero, false, true);
    else
        framePixels = _frame->paintRotatedAndFlipped(framePixels, &_flashPointZero, VzFrameAngle::ANGLE_0,
                                                     doFlipX, doFlipY, false, true);
    // The tint is painted into the pixels themselves, which is why a change of colour or alpha has
    // to mark the sprite as dirty.
    if (useColorTransform && framePixels) framePixels->colorTransform(_flashRect, colorTransform);
    if (VzG::renderTile && useFramePixels && framePixels) {
        _frameGraphic = VzGraphic::fromBitmapData(framePixels, false, std::nullopt, false);
        // From here on _frame shows the painted picture instead of the sheet, so tile drawing uses
        // the software pixels. set_frame undoes this.
        _frame = _frameGraphic->get_imageFrame()->get_frame()->copyTo(_frame);
    }
    dirty = false;
    return framePixels;
}

void VzSprite::stamp(VzSprite* brush, int32_t stampX, int32_t stampY) {
    // Brings the brush's pixels up to date before they are read below.
    if (brush) brush->drawFrame();
    if (!brush || !graphic || !brush->graphic || !graphic->get_bitmap())
        throw Error("Cannot stamp to or from a VzSprite with no graphics.");
    const Ref<platform::BitmapData> bitmap = brush->framePixels;
    if (!bitmap) return;
    platform::BitmapData& target = *graphic->get_bitmap();
    const auto& frameRect = *frame->get_frame();
    if (isSimpleRenderBlit()) {
        // The target is the whole sheet, so the position is moved to this sprite's current frame:
        // with that frame at x 64, a stampX of 5 lands at 69.
        _flashPoint.x = stampX + frameRect.x;
        _flashPoint.y = stampY + frameRect.y;
        _flashRect2.width = bitmap->width();
        _flashRect2.height = bitmap->height();
        target.copyPixels(*bitmap, _flashRect2, _flashPoint, nullptr, std::nullopt, true);
        // Sets the borrowed rectangle back to the size of the whole graphic, as resetHelpers had
        // it.
        _flashRect2.width = target.width();
        _flashRect2.height = target.height();
    } else {
        _matrix.identity();
        // Same order as in drawComplex, but around the brush's origin and with the brush's scale
        // and angle.
        _matrix.translate(-brush->origin->x, -brush->origin->y);
        _matrix.scale(brush->scale->x, brush->scale->y);
        if (brush->angle != 0) _matrix.rotate(brush->angle * std::numbers::pi / 180);
        _matrix.translate(stampX + frameRect.x + brush->origin->x, stampY + frameRect.y + brush->origin->y);
        target.draw(*bitmap, _matrix, std::nullopt, brush->blend, std::nullopt, brush->antialiasing);
    }
    if (VzG::renderBlit) {
        // The sheet has changed underneath the painted frame, so the frame is painted again at
        // once.
        dirty = true;
        calcFrame();
    }
}

std::optional<std::vector<Ref<VzPoint>>> VzSprite::replaceColor(util::VzColor from, util::VzColor to,
                                                                bool fetchPositions) {
    if (!graphic || !graphic->get_bitmap()) return std::nullopt;
    // Edits the graphic's own bitmap, so other sprites that use the graphic are affected too,
    // though only this one is marked as dirty.
    auto result = util::VzBitmapDataUtil::replaceColor(*graphic->get_bitmap(), from, to, fetchPositions);
    if (result) dirty = true;
    return result;
}

bool VzSprite::pixelsOverlapPoint(const Ref<VzPoint>& point, int32_t mask, VzCamera* camera) {
    if (!camera) camera = VzG::camera.get();
    if (!point || !camera) return false;
    getScreenPosition(_point, camera)->subtract(offset->x, offset->y);
    // Turns the world position into one within the frame: a point at x 120 with scroll 20 and the
    // sprite at screen x 90 gives 10.
    _flashPoint.x = point->x - camera->scroll->x - _point->x;
    _flashPoint.y = point->y - camera->scroll->y - _point->y;
    // May hand the caller's point back to the pool, so it is not read after this.
    point->putWeak();
    if (_flashPoint.x < 0 || _flashPoint.x > frameWidth || _flashPoint.y < 0 || _flashPoint.y > frameHeight)
        return false;
    const Ref<platform::BitmapData> pixels = updateFramePixels();
    if (!pixels) return false;
    const uint32_t pixel = pixels->getPixel32(static_cast<int>(std::trunc(_flashPoint.x)),
                                              static_cast<int>(std::trunc(_flashPoint.y)));
    // The sprite's alpha weakens the pixel's: 200 at alpha 0.5 counts as 100, which meets a mask
    // of 100 but not 101. A mask of 0 accepts even clear pixels.
    return static_cast<double>(pixel >> 24) * alpha >= mask;
}

} // namespace vudizi
