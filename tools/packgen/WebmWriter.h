#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packgen {

// Lays VP8 frames out as a WebM file of one video track: the EBML header, the segment's info and
// track, and one cluster per key frame. The file holds no date and names a fixed writing
// program, so equal frames always give equal bytes.
class WebmWriter {
public:
    struct Frame {
        std::vector<uint8_t> data;
        int64_t timeMs = 0;
        bool key = false;
    };

    WebmWriter(int width, int height, double framesPerSecond);

    void add(Frame frame);
    // The whole file; its duration is the frame count at the frame rate.
    [[nodiscard]] std::vector<uint8_t> finish() const;
    [[nodiscard]] int frameCount() const { return static_cast<int>(_frames.size()); }

private:
    int _width;
    int _height;
    double _fps;
    std::vector<Frame> _frames;
};

} // namespace packgen
