#include "tools/packgen/VideoMaker.h"

#include "tools/packgen/CairoKit.h"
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

double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Frames per drawing of a figure's animation: the pack's atlases play about eight drawings a
// second.
constexpr int kFramesPerDrawing = 3;

} // namespace

Canvas VideoMaker::drawFrame(const Spec& video, int index) {
    const int frames = frameCount(video);
    const int w = video.width, h = video.height;
    const double seconds = index / video.framesPerSecond;
    const double along = smooth(frames > 1 ? static_cast<double>(index) / (frames - 1) : 0);
    const Camera camera{video.from.x + (video.to.x - video.from.x) * along,
                        video.from.y + (video.to.y - video.from.y) * along,
                        video.from.zoom + (video.to.zoom - video.from.zoom) * along};
    // The camera at a depth: a far layer follows it less, which sets the layers apart.
    const auto look = [&](cairo_t* cr, double scroll) {
        const double zoom = 1 + (camera.zoom - 1) * scroll;
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_scale(cr, zoom, zoom);
        cairo_translate(cr, -(0.5 + (camera.x - 0.5) * scroll) * w, -(0.5 + (camera.y - 0.5) * scroll) * h);
    };
    return kit::render(w, h, true, [&](cairo_t* cr) {
        kit::paint(cr, kit::opaque(video.color));
        cairo_paint(cr);
        for (const Layer& layer : video.layers) {
            cairo_save(cr);
            look(cr, layer.scroll);
            cairo_translate(cr, layer.x * w, layer.y * h);
            cairo_rectangle(cr, 0, 0, layer.w * w, layer.h * h);
            cairo_clip(cr);
            Picture p = layer.picture;
            if (layer.animated) {
                p.steps = 4;
                p.step = index / kFramesPerDrawing % 4;
            }
            Art::scene(cr, p, layer.w * w, layer.h * h);
            cairo_restore(cr);
        }
        for (const Actor& actor : video.cast) {
            Picture p = actor.picture;
            // The animation of the moment, and how far into it the figure is.
            double since = 0;
            p.pose = "idle";
            for (const auto& [from, pose] : actor.poses)
                if (seconds >= from) {
                    p.pose = pose;
                    since = seconds - from;
                }
            const bool walking = actor.enterSeconds > 0 && seconds < actor.enterSeconds;
            const bool loops = walking || p.pose == "idle" || p.pose.starts_with("dance");
            const int drawn = static_cast<int>(since * video.framesPerSecond) / kFramesPerDrawing;
            p.steps = loops ? 4 : 3;
            p.step = loops ? (walking ? index / kFramesPerDrawing : drawn) % 4 : std::min(2, drawn);
            if (walking) p.pose = "idle";
            const double in = actor.enterSeconds > 0 ? smooth(seconds / actor.enterSeconds) : 1;
            const double x = actor.x + actor.enterFrom * (1 - in);
            // A walk bobs the figure up and down.
            const double bob = walking ? std::abs(std::sin(index * 0.9)) * actor.height * 0.03 : 0;
            const double fh = actor.height * h, fw = fh * 0.85;
            cairo_save(cr);
            look(cr, 1);
            cairo_translate(cr, x * w - fw / 2, actor.floor * h - fh - bob * h);
            Art::figure(cr, p, fw, fh);
            cairo_restore(cr);
        }
    });
}

int VideoMaker::frameCount(const Spec& video) {
    return std::max(1, static_cast<int>(std::lround(video.seconds * video.framesPerSecond)));
}

VideoMaker::Made VideoMaker::make(const Spec& video) {
    const int w = video.width, h = video.height;
    if (w < 16 || h < 16 || w % 2 || h % 2)
        throw std::runtime_error("A video's sides must be even, from 16 up");
    const int frames = frameCount(video);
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
    // Drawn art is flat colour with sharp ink: starved of bits, the encoder smears it and leaves
    // blotches of false colour around small bright shapes (a scene full of moving particles).
    // The rate is ample for the clips' size, and the quantizer capped, so a busy scene takes
    // more bytes rather than less quality.
    config.rc_target_bitrate = 1500;
    config.rc_max_quantizer = 20;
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

    std::vector<uint8_t> planes;
    vpx_image_t image;
    for (int k = 0; k < frames; ++k) {
        toI420(drawFrame(video, k), planes);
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
