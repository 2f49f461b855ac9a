#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vztest {

// The luma of frame k in the clips below: every frame is one flat grey, a different one each.
inline int clipLuma(int k) { return 40 + (k * 20) % 180; }

// Writes a Y4M clip of `frames` flat frames (frame k in grey clipLuma(k)) and encodes it with
// vpxenc into `out`; a textured clip adds a moving pattern, so that frames cost what real ones do. Returns ""
// on success, else why it failed (vpxenc comes from the vpx-tools package, which scripts/setup-deps
// installs).
inline std::string makeWebmClip(const std::filesystem::path& out, int width, int height, int frames, int fps,
                                const char* codec = "vp8", bool textured = false) {
    if (std::system("command -v vpxenc >/dev/null 2>&1") != 0)
        return "vpxenc is missing: install the vpx-tools package (scripts/setup-deps installs it)";
    const std::filesystem::path y4m = out.string() + ".y4m";
    {
        std::ofstream f(y4m, std::ios::binary);
        f << "YUV4MPEG2 W" << width << " H" << height << " F" << fps << ":1 Ip A1:1 C420jpeg\n";
        const std::size_t luma = std::size_t(width) * height;
        const std::size_t chroma = std::size_t((width + 1) / 2) * ((height + 1) / 2);
        for (int k = 0; k < frames; ++k) {
            f << "FRAME\n";
            std::string plane(luma, char(clipLuma(k)));
            if (textured)
                for (std::size_t i = 0; i < luma; ++i) {
                    const std::size_t x = i % std::size_t(width), y = i / std::size_t(width);
                    const uint32_t noise = uint32_t(i * 2654435761u + std::size_t(k) * 40503u) >> 27;
                    plane[i] = char(((x + std::size_t(k) * 4) ^ (y * 3)) % 200 + 16 + noise);
                }
            f << plane;
            f << std::string(chroma * 2, char(128));
        }
    }
    const std::string command = "vpxenc --codec=" + std::string(codec) +
                                " --good --cpu-used=8 --lag-in-frames=0 --auto-alt-ref=0 --end-usage=q"
                                " --cq-level=4 --kf-max-dist=30 --threads=1 -q -o '" +
                                out.string() + "' '" + y4m.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::filesystem::remove(y4m);
    if (status != 0 || !std::filesystem::exists(out)) return "vpxenc failed to encode " + out.string();
    return "";
}

} // namespace vztest
