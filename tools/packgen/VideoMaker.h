#pragma once

#include "tools/packgen/Art.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace packgen {

// Draws a short cut-scene and encodes it as VP8 in WebM: a stage's scenery in layers, figures
// that walk on, sing and gesture, and a camera that moves over them for the clip's length. The
// encoder runs at a fixed speed on one thread, so the same description always gives the same
// bytes.
class VideoMaker {
public:
    // Places are shares of the frame: (0, 0) its top left, (1, 1) its bottom right with the camera
    // at rest in the middle.
    struct Layer {
        Picture picture;
        double x = 0, y = 0, w = 1, h = 1;
        // How far the layer follows the camera: 1 moves with the figures, 0 stays put.
        double scroll = 1;
        bool animated = false; // cycles through its four drawings
    };
    struct Actor {
        Picture picture;             // who, and which way they look
        double x = 0.5, floor = 0.9; // where the feet stand
        double height = 0.5;
        double enterFrom = 0; // the walk on starts this far to the side
        double enterSeconds = 0;
        std::vector<std::pair<double, std::string>> poses; // from which second, which animation
    };
    struct Camera {
        double x = 0.5, y = 0.5, zoom = 1;
    };
    struct Spec {
        std::string title;
        int width = 320;
        int height = 180;
        double framesPerSecond = 24;
        double seconds = 3;
        uint32_t color = 0xFF303030;
        std::vector<Layer> layers;
        std::vector<Actor> cast;
        Camera from, to;
    };
    struct Made {
        std::vector<uint8_t> webm;
        int frames = 0;
    };

    [[nodiscard]] static Made make(const Spec& video);

    // The clip's frame count at its frame rate, and one of its frames as drawn before encoding.
    [[nodiscard]] static int frameCount(const Spec& video);
    [[nodiscard]] static Canvas drawFrame(const Spec& video, int index);
};

} // namespace packgen
