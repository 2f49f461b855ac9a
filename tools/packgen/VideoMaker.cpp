#include "tools/packgen/VideoMaker.h"

#include "tools/packgen/Canvas.h"
#include "tools/packgen/WebmWriter.h"

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace packgen {

namespace {

uint32_t scaleChannels(uint32_t argb, double f) {
    auto c = [&](int s) {
        const double v = std::clamp(((argb >> s) & 0xFF) * f, 0.0, 255.0);
        return static_cast<uint32_t>(v) << s;
    };
    return 0xFF000000u | c(16) | c(8) | c(0);
}

// Studio-range BT.601, the matrix the player's converter assumes; chroma is averaged over 2x2.
// The sides are even.
void toI420(const Canvas& canvas, std::vector<uint8_t>& out) {
    const int w = canvas.width(), h = canvas.height();
    const int cw = w / 2, ch = h / 2;
    out.resize(static_cast<std::size_t>(w * h + 2 * cw * ch));
    uint8_t* y = out.data();
    uint8_t* u = y + w * h;
    uint8_t* v = u + cw * ch;
    const uint32_t* pixels = canvas.data();
    for (int i = 0; i < w * h; ++i) {
        const int r = (pixels[i] >> 16) & 0xFF, g = (pixels[i] >> 8) & 0xFF, b = pixels[i] & 0xFF;
        y[i] = static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    }
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx) {
            const uint32_t* top = pixels + (2 * cy) * w + 2 * cx;
            const uint32_t quad[4] = {top[0], top[1], top[w], top[w + 1]};
            int r = 0, g = 0, b = 0;
            for (const uint32_t p : quad) r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
            r /= 4, g /= 4, b /= 4;
            u[cy * cw + cx] = static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            v[cy * cw + cx] = static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
}

struct Encoder {
    vpx_codec_ctx_t context{};
    bool open = false;
    ~Encoder() {
        if (open) vpx_codec_destroy(&context);
    }
};

} // namespace

VideoMaker::Made VideoMaker::make(const Spec& video, const TextPainter* painter) {
    const int w = video.width, h = video.height;
    if (w < 16 || h < 16 || w % 2 || h % 2)
        throw std::runtime_error("A video's sides must be even, from 16 up");
    const int frames = std::max(1, static_cast<int>(std::lround(video.seconds * video.framesPerSecond)));
    const int keyEvery = std::max(1, static_cast<int>(std::lround(video.framesPerSecond)));

    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        throw std::runtime_error("The VP8 encoder has no default settings");
    config.g_w = static_cast<unsigned>(w);
    config.g_h = static_cast<unsigned>(h);
    config.g_timebase = {1, 1000};
    config.g_threads = 1;
    config.g_lag_in_frames = 0;
    config.g_pass = VPX_RC_ONE_PASS;
    config.rc_end_usage = VPX_VBR;
    config.rc_target_bitrate = 300;
    config.rc_dropframe_thresh = 0;
    config.kf_mode = VPX_KF_DISABLED;
    Encoder encoder;
    if (vpx_codec_enc_init(&encoder.context, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        throw std::runtime_error("The VP8 encoder refuses " + std::to_string(w) + "x" + std::to_string(h));
    encoder.open = true;
    // A negative speed is a fixed one: a positive one adapts to how long frames take, which would
    // make the bytes depend on the machine's load.
    vpx_codec_control(&encoder.context, VP8E_SET_CPUUSED, -12);

    WebmWriter writer(w, h, video.framesPerSecond);
    auto collect = [&] {
        vpx_codec_iter_t it = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&encoder.context, &it)) {
            if (packet->kind != VPX_CODEC_CX_FRAME_PKT) continue;
            const auto* bytes = static_cast<const uint8_t*>(packet->data.frame.buf);
            writer.add({std::vector<uint8_t>(bytes, bytes + packet->data.frame.sz),
                        static_cast<int64_t>(packet->data.frame.pts),
                        (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0});
        }
    };

    // The still parts are drawn once; each frame adds its counter and the bar.
    Canvas still(w, h);
    still.fillRect(0, 0, w, h, video.color);
    still.strokeRect(0, 0, w, h, 3, scaleChannels(video.color, 0.5));
    still.drawLabel(painter, video.title, 8, h / 10, w - 16, h / 4, 0xFFFFFFFF);
    const int barY = h - h / 4, barH = std::max(6, h / 12), barX = w / 10, barW = w - 2 * barX;
    still.fillRect(barX, barY, barW, barH, scaleChannels(video.color, 0.4));

    std::vector<uint8_t> planes;
    vpx_image_t image;
    for (int k = 0; k < frames; ++k) {
        Canvas frame = still;
        frame.drawLabel(painter, "frame " + std::to_string(k + 1) + " / " + std::to_string(frames), 8,
                        h / 2 - h / 10, w - 16, h / 5, 0xFFFFFFFF);
        const int filled = frames > 1 ? barW * k / (frames - 1) : barW;
        frame.fillRect(barX, barY, filled, barH, scaleChannels(video.color, 1.8));
        const int block = std::max(4, barW / 12);
        frame.fillRect(barX + (barW - block) * k / std::max(1, frames - 1), barY - barH, block, barH * 3,
                       0xFFFFFFFF);
        toI420(frame, planes);
        vpx_img_wrap(&image, VPX_IMG_FMT_I420, static_cast<unsigned>(w), static_cast<unsigned>(h), 1,
                     planes.data());
        const auto pts = static_cast<vpx_codec_pts_t>(std::llround(k * 1000.0 / video.framesPerSecond));
        const auto next =
            static_cast<vpx_codec_pts_t>(std::llround((k + 1) * 1000.0 / video.framesPerSecond));
        const vpx_enc_frame_flags_t flags = k % keyEvery == 0 ? VPX_EFLAG_FORCE_KF : 0;
        if (vpx_codec_encode(&encoder.context, &image, pts, static_cast<unsigned long>(next - pts), flags,
                             VPX_DL_REALTIME) != VPX_CODEC_OK)
            throw std::runtime_error("The VP8 encoder failed on frame " + std::to_string(k) + " of " +
                                     video.title);
        collect();
    }
    if (vpx_codec_encode(&encoder.context, nullptr, -1, 1, 0, VPX_DL_REALTIME) != VPX_CODEC_OK)
        throw std::runtime_error("The VP8 encoder failed to finish " + video.title);
    collect();
    // The frame count the cut-scene screen reads is the count of frames the file holds.
    return {writer.finish(), writer.frameCount()};
}

} // namespace packgen
