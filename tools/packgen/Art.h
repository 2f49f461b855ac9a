#pragma once

#include "tools/packgen/Canvas.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace packgen {

// What one drawing of the pack shows; the generator fills it from its descriptions and the
// game's tables.
struct Picture {
    // glyph, note, strum, press, confirm, hold, holdEnd, figure, icon, logo, enter, button,
    // word, digit, bar, scene, bubble, lock, arrow; empty for the plain shapes.
    std::string art;
    std::string text;    // the letters of a glyph, word, button or logo
    std::string subject; // who a figure or icon is, or which scenery a scene is
    std::string pose;    // the animation a figure's drawing belongs to
    std::string direction = "up";
    uint32_t color = 0xFF808080;
    int step = 0; // which drawing of an animation this is
    int steps = 1;
    bool pixel = false; // drawn without smoothing, for the six-times stages
    bool bold = true;   // glyphs: the bold set or the plain one
    bool lit = false;   // buttons and arrows: the highlighted state
    int facing = 1;     // figures: +1 looks right, -1 left
    double level = -1;  // scenes: the height share where a floor or ridge begins; -1 for its own
    // Figures: the box the figure stands in inside the drawing, the rest of the drawing room it
    // may reach into; a zero size takes the whole drawing.
    int boxX = 0, boxY = 0, boxW = 0, boxH = 0;
};

// Draws the pack's art with cairo: anti-aliased paths, strokes, gradients and text in the two
// fonts it is given.
class Art {
public:
    static void setFonts(const std::filesystem::path& regular, const std::filesystem::path& bold);
    static void releaseFonts();
    // Whether the kind is one this class draws.
    [[nodiscard]] static bool draws(const std::string& art);
    [[nodiscard]] static Canvas draw(const Picture& picture, int width, int height);

    // The box a glyph takes at a letter height: its advance plus a small margin, so letters set
    // side by side read as a word.
    [[nodiscard]] static int glyphWidth(const std::string& text, double size, bool bold);

    // Text paths in the pack's fonts, the baseline's left end at the current point.
    static void textPath(cairo_t* cr, const std::string& text, double size, bool bold);
    struct Extent {
        double width = 0, ascent = 0, descent = 0, left = 0, top = 0, inkWidth = 0, inkHeight = 0;
    };
    [[nodiscard]] static Extent measure(const std::string& text, double size, bool bold);
    // Lettering with a dark rim and a vertical gradient, centred in the box and shrunk to fit.
    static void lettering(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
                          uint32_t top, uint32_t bottom, uint32_t rim, double rimShare, bool bold = true);

    static void figure(cairo_t* cr, const Picture& p, double w, double h);
    static void icon(cairo_t* cr, const Picture& p, double w, double h);
    static void scene(cairo_t* cr, const Picture& p, double w, double h);
};

} // namespace packgen
