#include "platform/display/PngCodec.h"

#include "kit/Error.h"
#include "platform/display/Pixel.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <string>

namespace platform {

namespace {

// Everything the libpng callbacks touch; plain data, so a longjmp out of libpng skips no
// destructor.
struct ReadState {
    const uint8_t* data;
    std::size_t size;
    std::size_t pos;
    char message[200];
};

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    if (state) {
        std::strncpy(state->message, message ? message : "unknown error", sizeof state->message - 1);
        state->message[sizeof state->message - 1] = '\0';
    }
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > state->size - state->pos) png_error(png, "the file is truncated");
    std::memcpy(out, state->data + state->pos, length);
    state->pos += length;
}

void onWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void onFlush(png_structp) {}

[[noreturn]] void fail(std::string_view what, const std::string& why) {
    throw vudizi::Error("Cannot decode PNG \"" + std::string(what) + "\": " + why);
}

// Deflate expands its input at most about 1032 times: image data needs at least its raw size
// over that, so a small file cannot claim a large image and have its pixels allocated.
constexpr std::size_t kMaxInflation = 1032;

// Reads into `pixels` as straight RGBA bytes, 4 per word; returns false with state.message on
// failure.
bool readRgba(ReadState& state, int maxSide, png_uint_32& width, png_uint_32& height, PixelBuffer& pixels,
              std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (!png) {
        std::strcpy(state.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::strcpy(state.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &state, onRead);
    png_set_user_limits(png, png_uint_32(maxSide), png_uint_32(maxSide));
    // Bounds the memory a hostile ancillary chunk can claim.
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (std::size_t(width) * height > PngCodec::MAX_PIXELS) png_error(png, "the image is too large");
    const std::size_t rawBytes = (png_get_rowbytes(png, info) + 1) * std::size_t(height);
    if (rawBytes / kMaxInflation > state.size) png_error(png, "the file is too short for the size it claims");
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) png_error(png, "unsupported pixel layout");
    pixels.resize(std::size_t(width) * height);
    rows.resize(height);
    auto* bytes = reinterpret_cast<png_bytep>(pixels.data());
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = bytes + std::size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

PngCodec::Image PngCodec::decode(std::span<const uint8_t> bytes, std::string_view what, int maxSide) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) fail(what, "not a PNG file");
    ReadState state{bytes.data(), bytes.size(), 0, {}};
    png_uint_32 width = 0, height = 0;
    Image image;
    std::vector<png_bytep> rows;
    if (!readRgba(state, maxSide, width, height, image.pixels, rows)) fail(what, state.message);
    if (width == 0 || height == 0) fail(what, "the image is empty");
    image.width = int(width);
    image.height = int(height);
    // Each word holds the bytes R, G, B, A in memory order; turn it into a premultiplied ARGB word.
    // Every pixel of every picture passes here: where the machine keeps the first byte lowest, the
    // word is read as it stands, and every channel is multiplied whatever the alpha (mul255 is
    // exact, so an opaque pixel keeps its colour and a clear one becomes 0), without a copy
    // through bytes or a branch per pixel, which leaves the compiler a loop it can vectorise.
    uint32_t* const words = image.pixels.data();
    const std::size_t n = image.pixels.size();
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t i = 0; i < n; ++i) {
            const uint32_t abgr = words[i];
            const uint32_t a = abgr >> 24;
            words[i] = pixel::pack(a, pixel::mul255(abgr & 0xFFu, a), pixel::mul255(abgr >> 8 & 0xFFu, a),
                                   pixel::mul255(abgr >> 16 & 0xFFu, a));
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            uint8_t p[4];
            std::memcpy(p, &words[i], 4);
            words[i] = pixel::premultiply(pixel::pack(p[3], p[0], p[1], p[2]));
        }
    }
    return image;
}

std::pair<uint32_t, uint32_t> PngCodec::claimedSize(std::span<const uint8_t> bytes) {
    // The signature, then the header chunk's length and type, then its width and height.
    if (bytes.size() < 24 || png_sig_cmp(bytes.data(), 0, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return {0, 0};
    const auto word = [&](std::size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               uint32_t(bytes[at + 3]);
    };
    return {word(16), word(20)};
}

std::vector<uint8_t> PngCodec::encode(std::span<const uint32_t> premultiplied, int width, int height) {
    if (width <= 0 || height <= 0) throw vudizi::Error("Cannot encode an empty image as PNG");
    std::vector<uint8_t> rgba(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        const uint32_t c = pixel::unpremultiply(premultiplied[i]);
        rgba[i * 4] = uint8_t(c >> 16);
        rgba[i * 4 + 1] = uint8_t(c >> 8);
        rgba[i * 4 + 2] = uint8_t(c);
        rgba[i * 4 + 3] = uint8_t(c >> 24);
    }
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t(y) * width * 4;
    std::vector<uint8_t> out;
    ReadState state{nullptr, 0, 0, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        throw vudizi::Error("Cannot encode PNG: out of memory");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw vudizi::Error(std::string("Cannot encode PNG: ") + state.message);
    }
    png_set_write_fn(png, &out, onWrite, onFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace platform
