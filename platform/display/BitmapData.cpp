/*
 * Holds a picture as premultiplied 32-bit pixels in rows and reads, edits, copies and draws into
 * it. Pixels come from construct(), from a PNG decoded at once, or from a decode worker; in the
 * last case the size is set first and finishDecode() fills the buffer later, so code that touches
 * _pixels calls settle() beforehand. Editing methods clip to the bitmap, convert to straight
 * colour where channels are changed, and end in markDirty(). Shared counters limit how many pixels
 * decoded images may hold, and a separate list tracks the worker-decoded bitmaps that a renderer
 * has yet to take.
 */
#include "platform/display/BitmapData.h"

#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapContent.h"
#include "platform/display/BitmapDataChannel.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/FileReader.h"
#include "platform/display/Graphics.h"
#include "platform/display/Pixel.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

namespace platform {

namespace {
int gMaxSize = 16384;
// The innermost AreaBudget in force, or null when bitmap sizes are bound by gMaxSize alone.
BitmapData::AreaBudget* gAreaBudget = nullptr;
BitmapData::TextureReleaser gReleaser = nullptr;
// Decoding may run on a loader's thread.
std::atomic<uint64_t> gDecodedPixels{0};
// Atomic like the count above, since a reservation on one thread may read it while another thread
// sets it.
std::atomic<uint64_t> gDecodedBudget{BitmapData::DECODED_PIXEL_BUDGET};
BitmapData::DecodedRelief gRelief = nullptr;
// The thread that called setDecodedRelief(); on other threads the relief is not run.
std::thread::id gReliefThread;
// The pictures decoding on workers that no renderer has taken, on the workers' starting thread.
std::vector<BitmapData*> gAwaitingTexture;

// Lets the holder of kept pictures free one, on its own thread only.
bool relieveDecoded() { return gRelief && std::this_thread::get_id() == gReliefThread && gRelief(); }

// Takes the pixels a PNG file claims from the decoded images' budget, or refuses the image before
// anything of it is decoded: a few files of a megabyte each can claim gigabytes of pixels.
uint64_t reserveDecoded(std::span<const uint8_t> bytes, std::string_view what) {
    const auto [width, height] = PngCodec::claimedSize(bytes);
    const uint64_t pixels = uint64_t(width) * height;
    // One larger than any image may be is the decoder's to refuse, with its own reason.
    if (pixels > PngCodec::MAX_PIXELS) return 0;
    const uint64_t budget = gDecodedBudget.load();
    uint64_t held = gDecodedPixels.load();
    // Decodes on several threads may reserve at once. The exchange adds to the count only if it
    // still equals held, and otherwise loads the current count into held, so no reservation is
    // lost.
    do {
        if (pixels <= budget && held > budget - pixels && relieveDecoded()) {
            held = gDecodedPixels.load();
            continue;
        }
        // Written as a subtraction so that a huge sum cannot wrap round; testing pixels > budget
        // first keeps the subtraction from going below zero. With a budget of 100, 80 held and 30
        // wanted, 80 > 70 refuses the image.
        if (pixels > budget || held > budget - pixels)
            throw vudizi::Error("Cannot decode PNG \"" + std::string(what) + "\": its " +
                                std::to_string(width) + "x" + std::to_string(height) +
                                " pixels would take the decoded images past their budget of " +
                                std::to_string(budget) + " pixels (" + std::to_string(held) + " in use)");
    } while (!gDecodedPixels.compare_exchange_weak(held, held + pixels));
    return pixels;
}

// Decodes within the budget: the reservation is given back when the decoding fails.
PngCodec::Image decodeCounted(std::span<const uint8_t> bytes, std::string_view what, uint64_t& reserved) {
    // The amount goes out to the caller, which must record it in a bitmap's _decodedPixels so that
    // releaseDecoded() can give it back later.
    reserved = reserveDecoded(bytes, what);
    try {
        return PngCodec::decode(bytes, what, gMaxSize);
    } catch (...) {
        gDecodedPixels -= reserved;
        reserved = 0;
        throw;
    }
}

// Converts toward zero and saturates, because casting NaN or a value outside int's range is
// undefined in C++. NaN gives 0, -3.7 gives -3 and 1e12 gives 2147483647.
int truncInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}
} // namespace

BitmapData::~BitmapData() {
    // The job is dropped and the list entry removed before the memory goes: gAwaitingTexture holds
    // plain pointers and would otherwise keep one to a dead bitmap.
    DecodeWorkers::drop(_pending);
    leaveAwaiting();
    releaseTexture();
    releaseDecoded();
}

void BitmapData::construct(int width, int height, bool transparent, uint32_t fillColor) {
    // Both sides are checked before they are multiplied or anything is allocated. Zero is allowed
    // and gives a bitmap without pixels.
    if (width < 0 || height < 0 || width > gMaxSize || height > gMaxSize) {
        const std::string message = "Invalid BitmapData size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " (each side must be 0 to " +
                                    std::to_string(gMaxSize) + ")";
        // Under a budget the size came from a file, whose loader reports it and goes on.
        if (gAreaBudget) throw vudizi::BudgetError(gAreaBudget->_what + ": " + message);
        throw vudizi::Error(message);
    }
    if (gAreaBudget) {
        // Only the innermost budget is charged. With 10000 pixels left, a 100x80 bitmap takes
        // 8000, and a second one of that size is refused because 2000 remain. What was taken is
        // not returned when the bitmap goes.
        const uint64_t area = uint64_t(width) * uint64_t(height);
        if (area > gAreaBudget->_left)
            throw vudizi::BudgetError(gAreaBudget->_what + ": a bitmap of " + std::to_string(width) + "x" +
                                      std::to_string(height) + " is past its bitmap budget of " +
                                      std::to_string(gAreaBudget->_total) + " pixels (" +
                                      std::to_string(gAreaBudget->_left) + " left)");
        gAreaBudget->_left -= area;
    }
    _width = width;
    _height = height;
    // Must be set before the fill below, since storeStraight() reads it to choose between
    // premultiplying and forcing full alpha.
    _transparent = transparent;
    _pixels.assign(std::size_t(width) * height, storeStraight(fillColor));
}

// Budgets nest like a stack: the new one remembers the one in force and takes its place until it
// is destroyed.
BitmapData::AreaBudget::AreaBudget(uint64_t pixels, std::string what)
    : _total(pixels), _left(pixels), _what(std::move(what)), _outer(gAreaBudget) {
    gAreaBudget = this;
}

// Puts back the budget that was in force before, so nested budgets have to end in the reverse
// order of their creation.
BitmapData::AreaBudget::~AreaBudget() { gAreaBudget = _outer; }

int BitmapData::maxSize() { return gMaxSize; }
// Zero or a negative size restores the default. Bitmaps that exist already keep their size.
void BitmapData::setMaxSize(int size) { gMaxSize = size > 0 ? size : 16384; }
void BitmapData::setTextureReleaser(TextureReleaser releaser) { gReleaser = releaser; }

// Turns a computed length into a side that construct() accepts. The negated test also catches NaN:
// NaN and -5 give 0, 12.9 gives 12, and 20000 gives 16384 under the default limit.
int BitmapData::clampSide(double length) {
    if (!(length > 0)) return 0;
    if (length >= gMaxSize) return gMaxSize;
    return static_cast<int>(length);
}

uint64_t BitmapData::decodedPixels() { return gDecodedPixels.load(); }
uint64_t BitmapData::decodedPixelBudget() { return gDecodedBudget.load(); }
// Zero restores the default. A lower budget takes nothing from images already decoded; it is
// compared with the count when the next one reserves.
void BitmapData::setDecodedPixelBudget(uint64_t pixels) {
    gDecodedBudget = pixels > 0 ? pixels : DECODED_PIXEL_BUDGET;
}

// Must be called on the thread that owns the pictures the relief frees, as that thread is recorded
// here.
void BitmapData::setDecodedRelief(DecodedRelief relief) {
    gRelief = relief;
    gReliefThread = std::this_thread::get_id();
}

void BitmapData::releaseDecoded() {
    gDecodedPixels -= _decodedPixels;
    // Zeroing makes a second call harmless: the destructor runs this again after dispose() without
    // subtracting twice.
    _decodedPixels = 0;
}

// With decode workers running on this thread, returns a bitmap of the right size whose pixels
// follow later; otherwise decodes before returning. Either way a file refused by the checks or the
// budget throws and yields no bitmap.
vudizi::Ref<BitmapData> BitmapData::fromPNG(std::span<const uint8_t> bytes, std::string_view what) {
    if (DecodeWorkers::runningHere()) {
        // Checked before the reservation, so a file that fails here has taken nothing from the
        // budget.
        const auto [width, height] = PngCodec::check(bytes, what, gMaxSize);
        const uint64_t reserved = reserveDecoded(bytes, what);
        auto bmp = vudizi::make<BitmapData>();
        // Recorded before the job is submitted, so that the destructor gives the pixels back if a
        // later step throws.
        bmp->_decodedPixels = reserved;
        bmp->_width = width;
        bmp->_height = height;
        bmp->_transparent = true;
        bmp->_pending = DecodeWorkers::submit({bytes.begin(), bytes.end()}, std::string(what), gMaxSize);
        gAwaitingTexture.push_back(bmp.get());
        // The flag mirrors membership in the list and has to change with it: leaveAwaiting()
        // trusts the flag and skips the search when it is false.
        bmp->_awaitingTexture = true;
        return bmp;
    }
    uint64_t reserved = 0;
    PngCodec::Image image = decodeCounted(bytes, what, reserved);
    auto bmp = vudizi::make<BitmapData>();
    bmp->_decodedPixels = reserved;
    bmp->_width = image.width;
    bmp->_height = image.height;
    bmp->_transparent = true;
    bmp->_pixels = std::move(image.pixels);
    return bmp;
}

void BitmapData::loadPNG(std::span<const uint8_t> bytes, std::string_view what) {
    uint64_t reserved = 0;
    // Decoded before anything of this bitmap changes, so a failure leaves the old picture whole.
    // Until the release below, old and new both count: replacing one 1000x1000 image by another
    // needs a further 1000000 pixels free in the budget.
    PngCodec::Image image = decodeCounted(bytes, what, reserved);
    // A worker's result for the previous picture is no longer wanted and must not replace the
    // pixels set below.
    DecodeWorkers::drop(_pending);
    // Has to come before the new amount is stored, or it would give back the new reservation and
    // leave the old one counted.
    releaseDecoded();
    _decodedPixels = reserved;
    _width = image.width;
    _height = image.height;
    _transparent = true;
    _disposed = false;
    _pixels = std::move(image.pixels);
    markDirty();
}

vudizi::Ref<BitmapData> BitmapData::fromFile(const std::filesystem::path& path) {
    // The cap is applied while reading, before the PNG checks see a byte.
    const FileReader::Result file = FileReader::read(path, FileReader::IMAGE_LIMIT);
    if (!file.read())
        throw vudizi::Error(
            "Cannot open image \"" + path.string() + "\"" +
            (file.status == FileReader::Status::MISSING ? "" : ": it " + file.why(FileReader::IMAGE_LIMIT)));
    return fromPNG(file.bytes, path.string());
}

std::vector<uint8_t> BitmapData::encodePNG() const {
    // Without this a bitmap still being decoded would hand the encoder an empty buffer with a
    // nonzero size.
    settle();
    return PngCodec::encode(_pixels, _width, _height);
}

std::size_t BitmapData::awaitingTexture() { return gAwaitingTexture.size(); }

// Returns the earliest listed bitmap whose decoding is over, with its pixels in place, or null if
// there is none. It stays in the list, so calling again can return the same one; takeDecoded() is
// the variant that removes it.
BitmapData* BitmapData::nextDecoded() {
    const auto found = std::find_if(gAwaitingTexture.begin(), gAwaitingTexture.end(),
                                    [](const BitmapData* b) { return !b->decoding(); });
    if (found == gAwaitingTexture.end()) return nullptr;
    BitmapData* bitmap = *found;
    bitmap->settle();
    return bitmap;
}

// Finds the largest bitmap still decoding that has no texture of its own size, so that storage can
// be prepared before the pixels arrive. A texture with other dimensions counts as none.
BitmapData* BitmapData::nextDecodingWithoutStorage() {
    BitmapData* largest = nullptr;
    for (BitmapData* b : gAwaitingTexture) {
        const Texture& t = b->_texture;
        if (!b->decoding() || (t.id != 0 && t.width == b->_width && t.height == b->_height)) continue;
        // Compared by area in 64 bits: 50x300 (15000) beats 100x100 (10000). On a tie the one
        // listed first is kept.
        if (!largest || uint64_t(b->_width) * b->_height > uint64_t(largest->_width) * largest->_height)
            largest = b;
    }
    return largest;
}

BitmapData* BitmapData::takeDecoded() {
    BitmapData* bitmap = nextDecoded();
    if (bitmap) bitmap->leaveAwaiting();
    return bitmap;
}

void BitmapData::forgetAwaitingTexture() {
    // The flags are cleared along with the list, so that a later destructor does not search for an
    // entry that is gone. The decoding itself is not stopped.
    for (BitmapData* bitmap : gAwaitingTexture) bitmap->_awaitingTexture = false;
    gAwaitingTexture.clear();
}

// Moves a worker's result into this bitmap. A failure is traced and not thrown, since the caller
// may be any method that merely needed the pixels.
void BitmapData::finishDecode() {
    const std::shared_ptr<DecodeWorkers::Job> job = DecodeWorkers::take(_pending);
    PngCodec::Image& image = job->image();
    // The size must match as well: rows are indexed by _width and _height, so a buffer of another
    // size would be read out of bounds.
    if (job->failure().empty() && image.width == _width && image.height == _height) {
        _pixels = std::move(image.pixels);
        return;
    }
    // The file passed the checks made when it was asked for and failed later, in its compressed
    // data: the screen goes on with an empty picture where this one would be.
    vudizi::trace((job->failure().empty() ? "Cannot decode PNG \"" + job->what() + "\": its size changed"
                                          : job->failure()) +
                  "; it shows as transparent pixels");
    // The buffer is still given its full size, so later reads and writes by coordinate stay within
    // it.
    _pixels.assign(std::size_t(_width) * _height, 0);
}

void BitmapData::leaveAwaiting() {
    if (!_awaitingTexture) return;
    _awaitingTexture = false;
    std::erase(gAwaitingTexture, this);
}

void BitmapData::savePNG(const std::filesystem::path& path) const {
    // Encoded before the file is opened, because opening truncates it: an encoder that throws
    // leaves an existing file as it was.
    const std::vector<uint8_t> bytes = encodePNG();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw vudizi::Error("Cannot write image \"" + path.string() + "\"");
}

// Turns a straight ARGB colour into the form kept in _pixels. An opaque bitmap ignores the alpha
// given, so 0x80FF0000 is stored there as 0xFFFF0000.
uint32_t BitmapData::storeStraight(uint32_t argb) const {
    return _transparent ? pixel::premultiply(argb) : argb | 0xFF000000u;
}

uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

// Outside the bitmap the result is 0, which cannot be told from a fully transparent pixel.
// Premultiplied storage rounds, so at low alpha a colour may come back slightly different from the
// one set.
uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return pixel::unpremultiply(at(x, y));
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    settle();
    uint32_t& p = _pixels[std::size_t(y) * _width + x];
    // The stored alpha can be reused directly, because premultiplying changes the colour channels
    // and not alpha. On a pixel with alpha 0 the new colour is lost.
    p = storeStraight((p & 0xFF000000u) | (rgb & 0xFFFFFF));
    markDirty();
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    settle();
    _pixels[std::size_t(y) * _width + x] = storeStraight(argb);
    markDirty();
}

void BitmapData::fillRect(const Rectangle& r, uint32_t argb) {
    const int x0 = std::max(0, truncInt(r.x)), y0 = std::max(0, truncInt(r.y));
    // The far edge is truncated after adding, not the width by itself: x = 1.6 with width 2.6
    // covers columns 1 to 3, as 4.2 becomes an exclusive end of 4.
    const int x1 = std::min(_width, truncInt(r.x + r.width)),
              y1 = std::min(_height, truncInt(r.y + r.height));
    if (x1 <= x0 || y1 <= y0) return;
    settle();
    // Converted once for the whole area, since each pixel receives the same stored value.
    const uint32_t v = storeStraight(argb);
    for (int y = y0; y < y1; ++y) std::fill_n(&_pixels[std::size_t(y) * _width + x0], x1 - x0, v);
    markDirty();
}

// Cuts a copy down to what lies inside both bitmaps, keeping source and destination in step, or
// returns nothing when no pixel is left.
std::optional<BitmapData::Span2D> BitmapData::clipCopy(const BitmapData& source, const Rectangle& sourceRect,
                                                       const Point& destPoint) const {
    int sx = truncInt(sourceRect.x), sy = truncInt(sourceRect.y);
    int w = truncInt(sourceRect.width), h = truncInt(sourceRect.height);
    int dx = truncInt(destPoint.x), dy = truncInt(destPoint.y);
    auto clipAxis = [](int& s, int& d, int& len, int sourceLen, int destLen) {
        // A start before the source moves the destination on by the same distance. With s = -2, d
        // = 5 and len = 10 this gives s = 0, d = 7 and len = 8.
        if (s < 0) {
            d -= s;
            len += s;
            s = 0;
        }
        // The same in the other direction, and after the source step because that one may already
        // have raised d. With s = 0, d = -4 and len = 10 the copy starts at source 4 with 6 pixels
        // left.
        if (d < 0) {
            s -= d;
            len += d;
            d = 0;
        }
        // May come out negative when the areas do not meet, which the test for w and h below
        // catches.
        len = std::min({len, sourceLen - s, destLen - d});
    };
    clipAxis(sx, dx, w, source._width, _width);
    clipAxis(sy, dy, h, source._height, _height);
    if (w <= 0 || h <= 0) return std::nullopt;
    return Span2D{sx, sy, dx, dy, w, h};
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmapData, std::optional<Point> alphaPoint,
                            bool mergeAlpha) {
    const auto span = clipCopy(source, sourceRect, destPoint);
    if (!span) return;
    settle();
    source.settle();
    // The size of each bitmap is known before its pixels are, so clipping can come first and a
    // copy that hits nothing does not settle any of them.
    if (alphaBitmapData) alphaBitmapData->settle();
    const auto [sx, sy, dx, dy, w, h] = *span;
    // A copy within one bitmap may overlap: read from a snapshot.
    PixelBuffer snapshot;
    const uint32_t* src = source._pixels.data();
    if (&source == this) {
        snapshot = _pixels;
        src = snapshot.data();
    }
    // The alpha bitmap is read from alphaPoint plus the offset the clipping moved the source by.
    const int ax0 = alphaPoint ? truncInt(alphaPoint->x) + (sx - truncInt(sourceRect.x)) : sx;
    const int ay0 = alphaPoint ? truncInt(alphaPoint->y) + (sy - truncInt(sourceRect.y)) : sy;
    const bool plainCopy = alphaBitmapData == nullptr && !mergeAlpha;
    for (int j = 0; j < h; ++j) {
        const uint32_t* s = src + std::size_t(sy + j) * source._width + sx;
        uint32_t* d = &_pixels[std::size_t(dy + j) * _width + dx];
        // Rows can be copied as raw memory only when both bitmaps store pixels alike; otherwise a
        // translucent pixel would land in an opaque bitmap with its alpha.
        if (plainCopy && _transparent == source._transparent) {
            std::memcpy(d, s, std::size_t(w) * sizeof(uint32_t));
            continue;
        }
        for (int i = 0; i < w; ++i) {
            uint32_t c = s[i];
            if (alphaBitmapData) {
                const int ax = ax0 + i, ay = ay0 + j;
                const bool inside =
                    ax >= 0 && ay >= 0 && ax < alphaBitmapData->_width && ay < alphaBitmapData->_height;
                // Scaling the whole premultiplied pixel keeps colour and alpha consistent. Beyond
                // the alpha bitmap's edge the pixel counts as fully transparent.
                c = pixel::scale(c, inside ? pixel::alpha(alphaBitmapData->at(ax, ay)) : 0);
            }
            if (mergeAlpha)
                d[i] = pixel::over(c, d[i]);
            else
                d[i] = _transparent ? c : pixel::unpremultiply(c) | 0xFF000000u;
        }
    }
    markDirty();
}

void BitmapData::copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             uint32_t sourceChannel, uint32_t destChannel) {
    // Accepts exactly one channel. A combination of channel bits matches no case and gives -1,
    // which makes the call do nothing.
    auto shiftOf = [](uint32_t channel) -> int {
        switch (channel) {
        case BitmapDataChannel::RED: return 16;
        case BitmapDataChannel::GREEN: return 8;
        case BitmapDataChannel::BLUE: return 0;
        case BitmapDataChannel::ALPHA: return 24;
        default: return -1;
        }
    };
    const int from = shiftOf(sourceChannel), to = shiftOf(destChannel);
    // An opaque bitmap must keep alpha at 255, so writing its alpha channel is refused.
    if (from < 0 || to < 0 || (to == 24 && !_transparent)) return;
    const auto span = clipCopy(source, sourceRect, destPoint);
    if (!span) return;
    settle();
    source.settle();
    const auto [sx, sy, dx, dy, w, h] = *span;
    PixelBuffer snapshot;
    const uint32_t* src = source._pixels.data();
    if (&source == this) {
        snapshot = _pixels;
        src = snapshot.data();
    }
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const uint32_t value =
                (pixel::unpremultiply(src[std::size_t(sy + j) * source._width + sx + i]) >> from) & 0xFF;
            uint32_t& d = _pixels[std::size_t(dy + j) * _width + dx + i];
            const uint32_t straight = pixel::unpremultiply(d);
            // The channel is replaced in straight colour and the pixel premultiplied again, since
            // a new alpha changes the stored colours too. Putting a value of 0x10 into green turns
            // 0xFFAABBCC into 0xFFAA10CC.
            d = storeStraight((straight & ~(0xFFu << to)) | value << to);
        }
    }
    markDirty();
}

void BitmapData::colorTransform(const Rectangle& r, const ColorTransform& t) {
    const int x0 = std::max(0, truncInt(r.x)), y0 = std::max(0, truncInt(r.y));
    const int x1 = std::min(_width, truncInt(r.x + r.width)),
              y1 = std::min(_height, truncInt(r.y + r.height));
    if (x1 <= x0 || y1 <= y0) return;
    settle();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint32_t& p = _pixels[std::size_t(y) * _width + x];
            // Multipliers and offsets apply to straight colour: a red of 200 with multiplier 0.5
            // and offset 30 becomes 130. Applied to premultiplied values, the offset would be too
            // strong on translucent pixels.
            const uint32_t c = pixel::unpremultiply(p);
            p = storeStraight(
                pixel::pack(pixel::clampByte(pixel::alpha(c) * t.alphaMultiplier + t.alphaOffset),
                            pixel::clampByte(pixel::red(c) * t.redMultiplier + t.redOffset),
                            pixel::clampByte(pixel::green(c) * t.greenMultiplier + t.greenOffset),
                            pixel::clampByte(pixel::blue(c) * t.blueMultiplier + t.blueOffset)));
        }
    }
    markDirty();
}

// Returns the clipped area row by row, four bytes per pixel. Since clipping can shrink the area,
// the length may be less than the rectangle asked for suggests, and it is zero when nothing
// overlaps.
std::vector<uint8_t> BitmapData::getPixels(const Rectangle& r) const {
    const int x0 = std::max(0, truncInt(r.x)), y0 = std::max(0, truncInt(r.y));
    const int x1 = std::min(_width, truncInt(r.x + r.width)),
              y1 = std::min(_height, truncInt(r.y + r.height));
    std::vector<uint8_t> out;
    if (x1 <= x0 || y1 <= y0) return out;
    settle();
    out.reserve(std::size_t(x1 - x0) * (y1 - y0) * 4);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = pixel::unpremultiply(at(x, y));
            // Bytes are split off by shifting, so the order is alpha, red, green, blue on any
            // machine: 0x80FF0010 gives 80 FF 00 10.
            out.insert(out.end(), {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    }
    return out;
}

void BitmapData::draw(const BitmapData& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, std::optional<BlendMode> blendMode,
                      const std::optional<Rectangle>& clipRect, bool smoothing) {
    // Settled before the emptiness test, as a bitmap still being decoded has an empty buffer and
    // would be skipped.
    settle();
    source.settle();
    if (_pixels.empty() || source._pixels.empty()) return;
    // Drawing a bitmap into itself reads the pixels as they were before the call.
    vudizi::Ref<BitmapData> copy;
    const BitmapData* src = &source;
    if (&source == this) {
        // Kept in a reference declared outside this block, so the copy lives until the rasterizer
        // has finished with it.
        copy = clone();
        src = copy.get();
    }
    Rasterizer raster(*this, clipRect, blendMode.value_or(BlendMode::NORMAL), colorTransform);
    raster.drawBitmap(*src, matrix.value_or(Matrix()), smoothing);
    markDirty();
}

void BitmapData::draw(const Graphics& graphics, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, std::optional<BlendMode> blendMode,
                      const std::optional<Rectangle>& clipRect, bool smoothing) {
    settle();
    if (_pixels.empty()) return;
    Rasterizer raster(*this, clipRect, blendMode.value_or(BlendMode::NORMAL), colorTransform);
    graphics.rasterize(raster, matrix.value_or(Matrix()), smoothing);
    markDirty();
}

namespace {

using ClipQuads = std::vector<std::array<Point, 4>>;

// Draws one object's own content and then its children, each under its concatenated matrix,
// colour transform and blend mode. A scroll rectangle shows the object's content through a
// window at its origin: the clip rectangle takes the window's bounds and, when the window is
// turned by other than quarter turns, the window itself clips too.
void drawTree(BitmapData& target, const DisplayObject& object, const Matrix& world,
              const ColorTransform& color, BlendMode blend, std::optional<Rectangle> clip, ClipQuads quads,
              bool smoothing) {
    Matrix inner = world;
    if (const auto& scroll = object.get_scrollRect()) {
        // The window is measured in the parent's view of the object, so it uses world and not the
        // scrolled matrix.
        const Rectangle window = world.transformRect(Rectangle(0, 0, scroll->width, scroll->height));
        clip = clip ? clip->intersection(window) : window;
        if (clip->isEmpty()) return;
        const bool aligned = (world.b == 0 && world.c == 0) || (world.a == 0 && world.d == 0);
        if (!aligned)
            quads.push_back({world.transformPoint({0, 0}), world.transformPoint({scroll->width, 0}),
                             world.transformPoint({scroll->width, scroll->height}),
                             world.transformPoint({0, scroll->height})});
        // Shifts the content before the object's own matrix applies: with scroll->x = 20, content
        // at x = 20 lands on the window's left edge.
        inner = Matrix(1, 0, 0, 1, -scroll->x, -scroll->y);
        inner.concat(world);
    }
    const std::optional<ColorTransform> ct =
        color.isIdentity() ? std::nullopt : std::optional<ColorTransform>(color);
    // Each piece of content gets a rasterizer of its own, set up with the same clip, blend and
    // colour.
    auto raster = [&]() {
        Rasterizer r(target, clip, blend, ct);
        for (const auto& q : quads) r.addClipQuad(q);
        return r;
    };
    if (const auto* shape = dynamic_cast<const Shape*>(&object)) {
        Rasterizer r = raster();
        shape->graphics->rasterize(r, inner, smoothing);
    } else if (const auto* sprite = dynamic_cast<const Sprite*>(&object)) {
        Rasterizer r = raster();
        sprite->graphics->rasterize(r, inner, smoothing);
    } else if (const auto* bitmap = dynamic_cast<const Bitmap*>(&object)) {
        if (bitmap->bitmapData && bitmap->bitmapData->width() > 0) {
            Rasterizer r = raster();
            r.drawBitmap(*bitmap->bitmapData, inner, smoothing || bitmap->smoothing);
        }
    }
    // Separate from the chain above, so an object that also has graphics draws those first and
    // this bitmap over them. The cast drops const because contentBitmap() may have to bring the
    // bitmap up to date.
    if (auto* content = dynamic_cast<BitmapContent*>(const_cast<DisplayObject*>(&object))) {
        if (BitmapData* pixels = content->contentBitmap(); pixels && pixels->width() > 0) {
            Matrix m = content->contentMatrix();
            m.concat(inner);
            Rasterizer r = raster();
            r.drawBitmap(*pixels, m, smoothing || content->contentSmoothing());
        }
    }
    const DisplayObjectContainer* container = object.asContainer();
    if (!container) return;
    for (const auto& child : container->children()) {
        // Skipping here leaves out the whole subtree, not just the child's own content.
        if (!child->get_visible() || child->get_alpha() <= 0) continue;
        Matrix m = child->get_matrix();
        m.concat(inner);
        ColorTransform childColor = child->get_colorTransform();
        childColor.alphaMultiplier *= child->get_alpha();
        ColorTransform combined = color;
        combined.concat(childColor);
        // A child with the normal mode takes over its parent's blend mode; any other mode replaces
        // it for that child and its descendants.
        const BlendMode childBlend = child->blendMode == BlendMode::NORMAL ? blend : child->blendMode;
        // The clip and quads are passed by value, so what a child's scroll rectangle adds does not
        // reach its siblings.
        drawTree(target, *child, m, combined, childBlend, clip, quads, smoothing);
    }
}

} // namespace

void BitmapData::draw(const DisplayObject& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, std::optional<BlendMode> blendMode,
                      const std::optional<Rectangle>& clipRect, bool smoothing) {
    settle();
    if (_pixels.empty()) return;
    // The source itself is drawn under the arguments alone: its own matrix, alpha, visibility and
    // blend mode are not consulted, while its scroll rectangle is. Those of its descendants all
    // apply.
    drawTree(*this, source, matrix.value_or(Matrix()), colorTransform.value_or(ColorTransform()),
             blendMode.value_or(BlendMode::NORMAL), clipRect, {}, smoothing);
    markDirty();
}

// Copies the pixels and size but neither the texture nor the share of the decoded budget. The copy
// is not counted there, and the original's reservation is returned once.
vudizi::Ref<BitmapData> BitmapData::clone() const {
    settle();
    auto copy = vudizi::make<BitmapData>();
    copy->_width = _width;
    copy->_height = _height;
    copy->_transparent = _transparent;
    copy->_disposed = _disposed;
    copy->_pixels = _pixels;
    return copy;
}

// Frees the pixels, texture and budget share at once, while references to the object may live on.
// The size becomes 0x0, so later pixel reads return 0 and writes do nothing.
void BitmapData::dispose() {
    DecodeWorkers::drop(_pending);
    leaveAwaiting();
    releaseTexture();
    releaseDecoded();
    _pixels = {};
    _width = _height = 0;
    _disposed = true;
    markDirty();
}

void BitmapData::releaseTexture() {
    if (_texture.id != 0 && gReleaser) gReleaser(_texture.id);
    // Reset even when no releaser is set, so that the same id is not released a second time by the
    // destructor.
    _texture = Texture{};
}

} // namespace platform
