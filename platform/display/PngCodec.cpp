#include "platform/display/PngCodec.h"

#include "kit/Error.h"
#include "platform/display/Pixel.h"

#include <png.h>
#include <zlib.h>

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
    // Only a picture without alpha needs the filler: libpng's transform runs over every row.
    if (png_get_channels(png, info) < 4 && !png_get_valid(png, info, PNG_INFO_tRNS) &&
        colorType != PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) png_error(png, "unsupported pixel layout");
    // libpng writes every row before anything reads them.
    pixels.allocate(std::size_t(width) * height);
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
    premultiplyRgba(image.pixels);
    return image;
}

void PngCodec::premultiplyRgba(std::span<uint32_t> words) {
    // The bytes R, G, B, A in memory order are, read as a word here, A B G R from the top.
    static_assert(std::endian::native == std::endian::little);
    // mul255 by 255 and by 0 gives what premultiply's shortcuts give, so no pixel needs a branch.
    for (uint32_t& w : words) {
        const uint32_t a = w >> 24;
        w = a << 24 | pixel::mul255(w & 0xFF, a) << 16 | pixel::mul255((w >> 8) & 0xFF, a) << 8 |
            pixel::mul255((w >> 16) & 0xFF, a);
    }
}

std::pair<int, int> PngCodec::check(std::span<const uint8_t> bytes, std::string_view what, int maxSide) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) fail(what, "not a PNG file");
    const auto word = [&](std::size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               uint32_t(bytes[at + 3]);
    };
    const auto is = [&](std::size_t at, const char* type) { return std::memcmp(&bytes[at], type, 4) == 0; };
    uint32_t width = 0, height = 0;
    int depth = 0, colorType = -1;
    bool palette = false, data = false, dataEnded = false;
    for (std::size_t pos = 8;;) {
        if (bytes.size() - pos < 12) fail(what, "the file is truncated");
        const uint32_t length = word(pos);
        if (length > 0x7FFFFFFFu) fail(what, "a chunk's length is invalid");
        if (length > bytes.size() - pos - 12) fail(what, "the file is truncated");
        const std::size_t type = pos + 4, body = pos + 8;
        // A critical chunk (its type's first letter in capitals) is one the decoder cannot skip;
        // it refuses those whose checksum is wrong and passes over the others.
        const bool critical = (bytes[type] & 0x20) == 0;
        if (critical &&
            uLong(word(body + length)) != crc32(crc32(0, nullptr, 0), &bytes[type], uInt(length + 4)))
            fail(what, "a chunk's checksum does not match its data");
        if (pos == 8 && !is(type, "IHDR")) fail(what, "the file does not start with its header");
        if (is(type, "IHDR")) {
            if (pos != 8 || length != 13) fail(what, "the header is damaged");
            width = word(body);
            height = word(body + 4);
            depth = bytes[body + 8];
            colorType = bytes[body + 9];
            const bool depthFits =
                (colorType == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                (colorType == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                ((colorType == 2 || colorType == 4 || colorType == 6) && (depth == 8 || depth == 16));
            if (!depthFits || bytes[body + 10] != 0 || bytes[body + 11] != 0 || bytes[body + 12] > 1)
                fail(what, "the header is damaged");
        } else if (is(type, "PLTE")) {
            palette = true;
        } else if (is(type, "IDAT")) {
            if (dataEnded) fail(what, "the image data is split");
            data = true;
        } else if (is(type, "IEND")) {
            break;
        } else if (critical) {
            fail(what, "it holds a chunk the decoder does not know");
        }
        if (data && !is(type, "IDAT")) dataEnded = true;
        pos = body + length + 4;
    }
    if (width == 0 || height == 0) fail(what, "the image is empty");
    if (width > uint32_t(maxSide) || height > uint32_t(maxSide) || std::size_t(width) * height > MAX_PIXELS)
        fail(what, "the image is too large");
    if (!data) fail(what, "the file holds no image data");
    if (colorType == 3 && !palette) fail(what, "the palette is missing");
    const std::size_t channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    const std::size_t rowBytes = (std::size_t(width) * channels * std::size_t(depth) + 7) / 8;
    if ((rowBytes + 1) * std::size_t(height) / kMaxInflation > bytes.size())
        fail(what, "the file is too short for the size it claims");
    return {int(width), int(height)};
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
