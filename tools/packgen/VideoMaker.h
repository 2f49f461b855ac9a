#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packgen {

class TextPainter;

// Draws a short video of readable frames (its name, a frame counter and a bar that moves across)
// and encodes them as VP8 in WebM. The encoder runs at a fixed speed on one thread, so the same
// description always gives the same bytes.
class VideoMaker {
public:
    struct Spec {
        std::string title;
        int width = 320;
        int height = 180;
        double framesPerSecond = 24;
        double seconds = 3;
        uint32_t color = 0xFF303030;
    };
    struct Made {
        std::vector<uint8_t> webm;
        int frames = 0;
    };

    [[nodiscard]] static Made make(const Spec& video, const TextPainter* painter);
};

} // namespace packgen
