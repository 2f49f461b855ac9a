#pragma once

#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "video/WebmModule.h"

#include <cstdint>
#include <span>
#include <string>

namespace video {

// The VP8/VP9 frame decoder: compressed frames in, pictures into a bitmap's ARGB words.
class VpxDecoder : public vudizi::RefCounted {
public:
    VpxDecoder() = default;
    ~VpxDecoder() override = default;
    void construct();

    vudizi::Ref<WebmModule::Codec> context;

    [[nodiscard]] static std::string get_version();

    // False when the codec refused the frame.
    bool decode(std::span<const uint8_t> data);
    // Converts the decoded picture into the bitmap (the part both cover) and marks it for upload;
    // without a picture the bitmap stays as it was.
    void getAndRenderFrame(platform::BitmapData& bitmapData);
};

} // namespace video
