#pragma once

#include "kit/Ref.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/DecodeWorkers.h"
#include "platform/display/Matrix.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DisplayObject;
class Graphics;

// A CPU pixel buffer of premultiplied ARGB words, row by row from the top, with a GPU texture
// that the renderer uploads lazily: again only after the pixels changed (and not while locked).
// A disposed bitmap is an empty 0 by 0 object on which every operation does nothing.
// While DecodeWorkers run, a picture read from a PNG file may still be decoding: it has its size
// at once, and everything that reads or writes its pixels waits for that one picture first.
class BitmapData : public vudizi::RefCounted {
public:
    // What the renderer keeps of the uploaded copy.
    struct Texture {
        uint32_t id = 0;
        uint64_t version = 0;
        int width = 0;
        int height = 0;
        int filter = -1; // sampling state last set on it, -1 before any
        int wrap = -1;
        // Rows uploaded so far of a texture made ahead over several frames (version 0 till done).
        int preparedRows = 0;
    };
    // Called with a texture name when its bitmap is disposed or destroyed; the renderer sets it.
    using TextureReleaser = void (*)(uint32_t texture);

    BitmapData() = default;
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;
    ~BitmapData() override;

    // make<BitmapData>(width, height, transparent, fillColor). A size of 0 gives an empty bitmap;
    // a negative size or one beyond maxSize() is an Error.
    void construct(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);

    // The pixels all decoded images alive at once may hold (896 MiB): the pack's fullest play
    // screen (the bonus stage) holds over 170 million, and each file may claim up to
    // PngCodec::MAX_PIXELS.
    static constexpr uint64_t DECODED_PIXEL_BUDGET = uint64_t(224) << 20;
    // Decodes a PNG image; a damaged, truncated, empty or oversized one is an Error naming `what`,
    // and so is one whose pixels would take the decoded images past their budget (refused before
    // its pixels are allocated). A decoded image's pixels count until it is disposed or destroyed.
    [[nodiscard]] static vudizi::Ref<BitmapData> fromPNG(std::span<const uint8_t> bytes,
                                                         std::string_view what = "image");
    [[nodiscard]] static vudizi::Ref<BitmapData> fromFile(const std::filesystem::path& path);
    // Replaces this bitmap's size and pixels with a decoded PNG (for bitmap classes that carry
    // their own image); on an Error the bitmap is left as it was.
    void loadPNG(std::span<const uint8_t> bytes, std::string_view what = "image");
    [[nodiscard]] std::vector<uint8_t> encodePNG() const;
    void savePNG(const std::filesystem::path& path) const;

    // The largest side a bitmap may have: the GL context's maximum texture size once a renderer
    // has started, 16384 before.
    [[nodiscard]] static int maxSize();
    static void setMaxSize(int size);
    // A side in pixels that a bitmap can be made with: the integer part of the length, 0 for a
    // negative one or NaN, never past maxSize() (infinity and lengths past the int range
    // included). A caller that needs whole pixels to cover the length rounds it up first.
    [[nodiscard]] static int clampSide(double length);

    // While one lives, every bitmap made by size takes its pixels from it, and one past what is
    // left is a BudgetError naming `what`: a file that gives its bitmaps' sizes could otherwise ask
    // for more memory than there is, a side at a time within maxSize(). A side past maxSize() is
    // a BudgetError too while one lives. Decoded images are not counted (their files are
    // bounded). A budget made while another lives is the one counted.
    class AreaBudget {
    public:
        AreaBudget(uint64_t pixels, std::string what);
        ~AreaBudget();
        AreaBudget(const AreaBudget&) = delete;
        AreaBudget& operator=(const AreaBudget&) = delete;
        [[nodiscard]] uint64_t left() const { return _left; }

    private:
        friend class BitmapData;
        uint64_t _total;
        uint64_t _left;
        std::string _what;
        AreaBudget* _outer;
    };
    static void setTextureReleaser(TextureReleaser releaser);
    // The pixels of the decoded images alive now, and the budget they are held to
    // (DECODED_PIXEL_BUDGET unless set; 0 sets it back).
    [[nodiscard]] static uint64_t decodedPixels();
    [[nodiscard]] static uint64_t decodedPixelBudget();
    static void setDecodedPixelBudget(uint64_t pixels);
    // Asked when a decode would pass the budget to let go of one decoded picture kept only for
    // later use; returns false when it holds none. Pictures kept that way count against the
    // budget like any other, and the picture a screen asks for now comes first. Only asked on the
    // thread that set it (decodes on loader threads are refused as before); null removes it.
    using DecodedRelief = bool (*)();
    static void setDecodedRelief(DecodedRelief relief);

    // The pictures whose pixels decode on a worker and that no renderer has taken yet: the
    // renderer may upload their textures ahead of their first draw.
    [[nodiscard]] static std::size_t awaitingTexture();
    // One of those whose decoding has ended (its pixels now in place), or null when none has; it
    // stays on the list until its texture() is asked for. For the thread that started the
    // workers, like the list.
    [[nodiscard]] static BitmapData* nextDecoded();
    // The same, taken off the list.
    [[nodiscard]] static BitmapData* takeDecoded();
    // The largest of those still decoding whose texture has no storage of the picture's size
    // yet, or null: a renderer can make the storage while the pixels decode.
    [[nodiscard]] static BitmapData* nextDecodingWithoutStorage();
    // Empties that list: the pictures on it get their textures when first drawn, as any other
    // (for a new screen, whose own pictures are the ones worth making ahead).
    static void forgetAwaitingTexture();
    // Whether the pixels are still being decoded on a worker.
    [[nodiscard]] bool decoding() const { return _pending && !_pending->done(); }

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] Rectangle rect() const { return {0, 0, double(_width), double(_height)}; }
    [[nodiscard]] bool transparent() const { return _transparent; }
    [[nodiscard]] bool disposed() const { return _disposed; }

    // Straight colours; 0 outside the bitmap.
    [[nodiscard]] uint32_t getPixel(int x, int y) const;
    [[nodiscard]] uint32_t getPixel32(int x, int y) const;
    // setPixel keeps the pixel's alpha; an opaque bitmap ignores the alpha of setPixel32.
    void setPixel(int x, int y, uint32_t rgb);
    void setPixel32(int x, int y, uint32_t argb);
    void fillRect(const Rectangle& rect, uint32_t argb);
    // Copies a rectangle of source to destPoint. alphaBitmapData's alpha (read from alphaPoint
    // on) scales the source's; with mergeAlpha the result is blended over the destination.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmapData = nullptr, std::optional<Point> alphaPoint = {},
                    bool mergeAlpha = false);
    // Copies one channel (BitmapDataChannel values) of source into another channel here.
    void copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     uint32_t sourceChannel, uint32_t destChannel);
    void colorTransform(const Rectangle& rect, const ColorTransform& transform);
    // Straight ARGB bytes, alpha first, row by row, of the part of rect inside the bitmap.
    [[nodiscard]] std::vector<uint8_t> getPixels(const Rectangle& rect) const;

    // Draws through matrix (source pixels to these), colour transform, blend mode and clip
    // rectangle; smoothing samples bilinearly.
    void draw(const BitmapData& source, const std::optional<Matrix>& matrix = {},
              const std::optional<ColorTransform>& colorTransform = {},
              std::optional<BlendMode> blendMode = {}, const std::optional<Rectangle>& clipRect = {},
              bool smoothing = false);
    // Rasterises vector drawing commands.
    void draw(const Graphics& graphics, const std::optional<Matrix>& matrix = {},
              const std::optional<ColorTransform>& colorTransform = {},
              std::optional<BlendMode> blendMode = {}, const std::optional<Rectangle>& clipRect = {},
              bool smoothing = false);

    // Renders a display object and its children, in the object's own coordinates (its own
    // placement, alpha and colour transform are left out, its children's are applied).
    void draw(const DisplayObject& source, const std::optional<Matrix>& matrix = {},
              const std::optional<ColorTransform>& colorTransform = {},
              std::optional<BlendMode> blendMode = {}, const std::optional<Rectangle>& clipRect = {},
              bool smoothing = false);

    [[nodiscard]] vudizi::Ref<BitmapData> clone() const;
    void dispose();
    // While locked, changes are kept from the texture until the last unlock.
    void lock() { ++_locks; }
    void unlock() {
        if (_locks > 0) --_locks;
    }
    [[nodiscard]] bool locked() const { return _locks > 0; }

    // Raw premultiplied pixels for the renderer and the rasteriser; writers call markDirty().
    [[nodiscard]] std::span<uint32_t> data() {
        settle();
        return _pixels;
    }
    [[nodiscard]] std::span<const uint32_t> data() const {
        settle();
        return _pixels;
    }
    [[nodiscard]] uint32_t at(int x, int y) const {
        settle();
        return _pixels[std::size_t(y) * _width + x];
    }
    void markDirty() { ++_version; }
    [[nodiscard]] uint64_t version() const { return _version; }
    [[nodiscard]] Texture& texture() {
        if (_awaitingTexture) leaveAwaiting();
        return _texture;
    }
    // The texture as a renderer making it ahead sees it, the bitmap left on the awaiting list.
    [[nodiscard]] Texture& textureInProgress() { return _texture; }

private:
    // Waits for a decoding picture's pixels; a bitmap is only ever made through make<>, never a
    // const object, so the const readers may put them in place.
    void settle() const {
        if (_pending) [[unlikely]]
            const_cast<BitmapData*>(this)->finishDecode();
    }
    void finishDecode();
    void leaveAwaiting();
    void releaseTexture();
    void releaseDecoded();
    // Clips a source rectangle and destination point to both bitmaps; false when nothing is left.
    struct Span2D {
        int sx, sy, dx, dy, w, h;
    };
    [[nodiscard]] std::optional<Span2D> clipCopy(const BitmapData& source, const Rectangle& sourceRect,
                                                 const Point& destPoint) const;
    // A straight colour as this bitmap keeps it (an opaque one drops the alpha).
    [[nodiscard]] uint32_t storeStraight(uint32_t argb) const;

    int _width = 0;
    int _height = 0;
    bool _transparent = true;
    bool _disposed = false;
    int _locks = 0;
    uint64_t _version = 1;
    PixelBuffer _pixels;
    Texture _texture;
    // What this bitmap holds of the decoded images' budget.
    uint64_t _decodedPixels = 0;
    // The worker's decoding of the pixels, until they are in place.
    std::shared_ptr<DecodeWorkers::Job> _pending;
    bool _awaitingTexture = false;
};

} // namespace platform
