#include "tools/packgen/Art.h"

#include "tools/packgen/CairoKit.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <stdexcept>

namespace packgen {

using namespace kit;

namespace {

struct ArtFonts {
    FT_Library library = nullptr;
    std::array<FT_Face, 2> faces{};
    std::array<cairo_font_face_t*, 2> cairoFaces{};
};

ArtFonts& artFonts() {
    static ArtFonts fonts;
    return fonts;
}

cairo_font_face_t* fontFace(bool bold) {
    cairo_font_face_t* face = artFonts().cairoFaces[bold ? 1 : 0];
    if (!face) throw std::runtime_error("The art's fonts are not loaded");
    return face;
}

// Outlines are hinted nowhere, so letters keep their drawn shapes at every size.
void useFont(cairo_t* cr, double size, bool bold) {
    cairo_set_font_face(cr, fontFace(bold));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// The lane colours of the four arrows.
uint32_t laneColor(const std::string& direction) {
    if (direction == "left") return 0xFFC24B99;
    if (direction == "down") return 0xFF00C8F0;
    if (direction == "up") return 0xFF12D105;
    return 0xFFF9393F;
}

double laneAngle(const std::string& direction) {
    if (direction == "left") return -M_PI / 2;
    if (direction == "down") return M_PI;
    if (direction == "right") return M_PI / 2;
    return 0;
}

// An upward arrow of radius 1 around the origin: a broad head over a short thick stem.
void arrowPath(cairo_t* cr) {
    static const double pts[][2] = {{0, -0.92},    {0.9, 0.02},   {0.42, 0.02}, {0.42, 0.86},
                                    {-0.42, 0.86}, {-0.42, 0.02}, {-0.9, 0.02}};
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (std::size_t i = 1; i < std::size(pts); ++i) cairo_line_to(cr, pts[i][0], pts[i][1]);
    cairo_close_path(cr);
}

// An arrow filling a box: dark rim, lane body with a lighter inner bevel; scale shrinks it.
void arrowShape(cairo_t* cr, double w, double h, const std::string& dir, uint32_t body, double scale,
                bool pixel) {
    const double r = std::min(w, h) / 2 * scale;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, laneAngle(dir));
    if (pixel) {
        cairo_scale(cr, r * 0.92, r * 0.92);
        arrowPath(cr);
        cairo_restore(cr);
        paint(cr, shade(body, -0.6));
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, laneAngle(dir));
        cairo_scale(cr, r * 0.62, r * 0.62);
        arrowPath(cr);
        cairo_restore(cr);
        paint(cr, body);
        cairo_fill(cr);
        return;
    }
    cairo_scale(cr, r * 0.86, r * 0.86);
    arrowPath(cr);
    cairo_restore(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, r * 0.2);
    paint(cr, shade(body, -0.7));
    cairo_stroke_preserve(cr);
    vertical(cr, h / 2 - r, h / 2 + r, shade(body, 0.25), shade(body, -0.2));
    cairo_fill_preserve(cr);
    // The bevel: a lighter rim just inside the edge.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, laneAngle(dir));
    cairo_scale(cr, r * 0.86, r * 0.86);
    arrowPath(cr);
    cairo_restore(cr);
    cairo_set_line_width(cr, r * 0.16);
    paint(cr, shade(body, 0.55), 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawNote(cairo_t* cr, const Picture& p, double w, double h) {
    const uint32_t lane = laneColor(p.direction);
    if (p.art == "note") {
        arrowShape(cr, w, h, p.direction, lane, 0.92, p.pixel);
    } else if (p.art == "strum") {
        arrowShape(cr, w, h, p.direction, 0xFF87A3AD, 0.92, p.pixel);
    } else if (p.art == "press") {
        // Pressed without a note: smaller, pale and faintly of the lane.
        const double s = 0.8 + 0.04 * p.step;
        arrowShape(cr, w, h, p.direction, mix(0xFFB8C4CC, lane, 0.3), s, p.pixel);
    } else if (p.art == "confirm") {
        // A hit glows in the lane colour, the glow fading over the drawings.
        const double fade = 1.0 - 0.3 * p.step;
        if (!p.pixel) {
            cairo_pattern_t* g =
                cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::min(w, h) / 2);
            stop(g, 0, 0xFFFFFFFF, 0.9 * fade);
            stop(g, 0.45, lane, 0.75 * fade);
            stop(g, 1, lane, 0);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
        }
        arrowShape(cr, w, h, p.direction, shade(lane, 0.35 + 0.1 * p.step), 0.96 - 0.03 * p.step, p.pixel);
    } else if (p.art == "hold" || p.art == "holdEnd") {
        // A bar down the middle; the end closes it with a round cap. Both reach the top edge so
        // the pieces join into one ribbon under the note.
        const double bw = p.pixel ? std::max(1.0, w - 2) : w * 0.56;
        const double x = (w - bw) / 2;
        const double len = p.art == "hold" ? h : h - bw / 2;
        cairo_new_path(cr);
        if (p.art == "hold") {
            cairo_rectangle(cr, x, 0, bw, h);
        } else if (p.pixel) {
            cairo_rectangle(cr, x, 0, bw, h - 1);
        } else {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, len);
            cairo_arc_negative(cr, w / 2, len, bw / 2, M_PI, 0);
            cairo_line_to(cr, x + bw, 0);
            cairo_close_path(cr);
        }
        cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + bw, 0);
        stop(g, 0, shade(lane, -0.35));
        stop(g, 0.3, shade(lane, 0.3));
        stop(g, 0.7, lane);
        stop(g, 1, shade(lane, -0.35));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

// The plain sprite letters sit on one baseline; the bold ones are white with a black rim.
void drawGlyph(cairo_t* cr, const Picture& p, double w, double h) {
    if (p.text.empty() || p.text == " ") return;
    const double size = p.bold ? h * 0.9 : h * 0.72;
    useFont(cr, size, p.bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, p.text.c_str(), &e);
    const double x = (w - e.x_advance) / 2;
    // Short symbols (a period, an underscore) get frames only as tall as they are.
    double baseline = p.bold ? h * 0.8 : h * 0.78;
    if (h < 30) baseline = -e.y_bearing + (h - e.height) / 2;
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, p.text.c_str());
    if (p.bold) {
        paint(cr, 0xFF000000);
        cairo_set_line_width(cr, h * 0.1);
        cairo_stroke_preserve(cr);
        vertical(cr, 0, h, 0xFFFFFFFF, 0xFFDCDCE8);
        cairo_fill(cr);
    } else {
        paint(cr, 0xFF14101C);
        cairo_fill(cr);
    }
}

void drawButton(cairo_t* cr, const Picture& p, double w, double h) {
    // A menu item: the word in large outlined capitals on a slanted plate; the highlighted one
    // white and lit, the other in the item's colour.
    const uint32_t base = opaque(p.color);
    cairo_save(cr);
    roundedRect(cr, w * 0.04, h * 0.12, w * 0.92, h * 0.76, h * 0.2);
    if (p.lit) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        stop(g, 0, 0xFFFFFFFF, 0.95);
        stop(g, 1, shade(base, 0.5), 0.95);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        paint(cr, shade(base, -0.55));
        cairo_set_line_width(cr, h * 0.06);
        cairo_stroke(cr);
    } else {
        vertical(cr, 0, h, shade(base, -0.1), shade(base, -0.45), 0.9);
        cairo_fill_preserve(cr);
        paint(cr, shade(base, -0.7));
        cairo_set_line_width(cr, h * 0.05);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    const uint32_t top = p.lit ? shade(base, 0.3) : 0xFFFFFFFF;
    const uint32_t bottom = p.lit ? shade(base, -0.15) : shade(base, 0.55);
    Art::lettering(cr, p.text, w * 0.08, h * 0.16, w * 0.84, h * 0.68, top, bottom, shade(base, -0.8), 0.12);
}

void drawLogo(cairo_t* cr, const Picture& p, double w, double h) {
    // The title in two lines, tilted, bumping on the beat: the first drawing is the largest.
    const double bump = 1.0 - 0.025 * p.step;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -0.08);
    cairo_scale(cr, bump, bump);
    cairo_translate(cr, -w / 2, -h / 2);
    const std::size_t colon = p.text.find(':');
    const std::string first = colon == std::string::npos ? p.text : p.text.substr(0, colon + 1);
    const std::string second = colon == std::string::npos ? "" : p.text.substr(colon + 2);
    const uint32_t accent = opaque(p.color);
    Art::lettering(cr, first, w * 0.04, h * 0.1, w * 0.92, h * 0.42, 0xFFFFF6B0, accent, 0xFF2A1040, 0.16);
    if (!second.empty()) {
        // The second line on a ribbon of its own.
        roundedRect(cr, w * 0.12, h * 0.55, w * 0.76, h * 0.3, h * 0.06);
        vertical(cr, h * 0.55, h * 0.85, 0xFF7A3FBF, 0xFF3E1A6E);
        cairo_fill_preserve(cr);
        paint(cr, 0xFF1A0A2A);
        cairo_set_line_width(cr, h * 0.025);
        cairo_stroke(cr);
        Art::lettering(cr, second, w * 0.16, h * 0.57, w * 0.68, h * 0.26, 0xFFFFFFFF, 0xFFE0C8FF, 0xFF1A0A2A,
                       0.14);
    }
    cairo_restore(cr);
    if (!p.subject.empty()) {
        Art::lettering(cr, p.subject, w * 0.55, h * 0.87, w * 0.42, h * 0.11, 0xFFFFFFFF, 0xFFB0E8FF,
                       0xFF102030, 0.14, false);
    }
}

void drawWord(cairo_t* cr, const Picture& p, double w, double h) {
    const uint32_t c = opaque(p.color);
    const double wave = p.steps > 1 ? 0.04 * p.step : 0;
    if (p.pixel) {
        // Pixel lettering: no smoothing, a one-pixel dark rim.
        useFont(cr, h * 0.8, true);
        cairo_text_extents_t e;
        cairo_text_extents(cr, p.text.c_str(), &e);
        const double size = h * 0.8 * std::min(1.0, (w - 2) / std::max(1.0, e.x_advance));
        useFont(cr, size, true);
        cairo_text_extents(cr, p.text.c_str(), &e);
        const double x = std::round((w - e.x_advance) / 2), y = std::round((h - e.height) / 2 - e.y_bearing);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                cairo_move_to(cr, x + dx, y + dy);
                cairo_text_path(cr, p.text.c_str());
            }
        paint(cr, shade(c, -0.8));
        cairo_fill(cr);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, p.text.c_str());
        paint(cr, c);
        cairo_fill(cr);
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, p.art == "digit" ? 0 : -0.05 + wave);
    cairo_translate(cr, -w / 2, -h / 2);
    Art::lettering(cr, p.text, w * 0.03, h * 0.05, w * 0.94, h * 0.9, shade(c, 0.6), c, shade(c, -0.8),
                   p.art == "digit" ? 0.14 : 0.12);
    cairo_restore(cr);
}

void drawBar(cairo_t* cr, const Picture&, double w, double h) {
    // The health bar's frame: a dark inlay the game fills four pixels in from each edge.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2);
    vertical(cr, 0, h, 0xFF0C0C12, 0xFF2A2A36);
    cairo_fill_preserve(cr);
    paint(cr, 0xFFE8E8F0);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void drawBubble(cairo_t* cr, const Picture& p, double w, double h) {
    // A speech bubble opening over its drawings; the loud one has a jagged edge. The box shows
    // the normal bubble as drawn and the loud one at 0.8 of its size about the frame's centre,
    // moved up and left, while the line's text stays where it is: each body is drawn where the
    // text falls on it. The body is centred across the frame so that it stays under the text
    // when the box is mirrored; only the tail changes sides.
    const double grow = p.pose == "open" && p.steps > 1 ? 0.75 + 0.25 * p.step / (p.steps - 1.0) : 1.0;
    const bool loud = p.subject == "loud";
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, grow, grow);
    cairo_translate(cr, -w / 2, -h / 2);
    const double x = w * (loud ? 0.035 : 0.13), bw = w - 2 * x;
    const double y = h * (loud ? 0.49 : 0.273), bh = h * (loud ? 0.44 : 0.41);
    cairo_new_path(cr);
    if (loud) {
        // Spikes out of the body's edge, all the way round.
        Dice dice(seedOf("loud"));
        const double spike = h * 0.05;
        const double perimeter = 2 * (bw + bh);
        const int points = 64;
        for (int i = 0; i < points; ++i) {
            double t = perimeter * i / points;
            double px = 0, py = 0, nx = 0, ny = 0;
            if (t < bw) {
                px = x + t, py = y, ny = -1;
            } else if ((t -= bw) < bh) {
                px = x + bw, py = y + t, nx = 1;
            } else if ((t -= bh) < bw) {
                px = x + bw - t, py = y + bh, ny = 1;
            } else {
                t -= bw;
                px = x, py = y + bh - t, nx = -1;
            }
            const double out = i % 2 ? spike * (0.6 + 0.4 * dice.next()) : 0;
            px += nx * out;
            py += ny * out;
            if (i == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_close_path(cr);
    } else {
        roundedRect(cr, x, y, bw, bh, bh * 0.3);
    }
    // The tail rises from the top edge towards the speaker, up and to the right: the box is
    // mirrored for a speaker on the left. The middle one rises straight up at the girl, who
    // stands above the bubble's middle.
    if (p.subject == "middle") {
        cairo_move_to(cr, w * 0.48, y + 2);
        cairo_line_to(cr, w * 0.52, h * 0.05);
        cairo_line_to(cr, w * 0.56, y + 2);
    } else {
        // The loud bubble is shown smaller, so its tail reaches further out to stay over the
        // speaker.
        cairo_move_to(cr, w * (loud ? 0.8 : 0.64), y + 2);
        cairo_line_to(cr, w * (loud ? 0.955 : 0.77), h * (loud ? 0.08 : 0.05));
        cairo_line_to(cr, w * (loud ? 0.88 : 0.72), y + 2);
    }
    cairo_close_path(cr);
    // The outline first and the fill over it, so no seam shows where the tail meets the body.
    paint(cr, 0xFF101018);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, h * 0.03);
    cairo_stroke_preserve(cr);
    paint(cr, 0xFFFFFFFF);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawLock(cairo_t* cr, const Picture&, double w, double h) {
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h * 0.42, w * 0.26, M_PI, 0);
    cairo_set_line_width(cr, w * 0.12);
    paint(cr, 0xFF202028);
    cairo_stroke(cr);
    roundedRect(cr, w * 0.14, h * 0.42, w * 0.72, h * 0.5, w * 0.1);
    vertical(cr, h * 0.42, h * 0.92, 0xFFFFE07A, 0xFFC89A20);
    cairo_fill_preserve(cr);
    paint(cr, 0xFF202028);
    cairo_set_line_width(cr, w * 0.05);
    cairo_stroke(cr);
    ellipse(cr, w / 2, h * 0.62, w * 0.07, w * 0.07);
    cairo_rectangle(cr, w / 2 - w * 0.03, h * 0.62, w * 0.06, h * 0.16);
    paint(cr, 0xFF202028);
    cairo_fill(cr);
}

void drawMenuArrow(cairo_t* cr, const Picture& p, double w, double h) {
    // The story menu's difficulty arrows: a pushed one is smaller and lit.
    const double s = p.lit ? 0.8 : 0.95;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, (p.direction == "left" ? -1 : 1) * w / 2 * s, h / 2 * s);
    cairo_new_path(cr);
    cairo_move_to(cr, 0.8, 0);
    cairo_line_to(cr, -0.5, -0.8);
    cairo_line_to(cr, -0.5, 0.8);
    cairo_close_path(cr);
    cairo_restore(cr);
    fillAndOutline(cr, p.lit ? 0xFFFFFFFF : 0xFFF0F0F0, 0xFF101018, w * 0.08);
}

void drawTrophy(cairo_t* cr, const Picture&, double w, double h) {
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.22, h * 0.15);
    cairo_line_to(cr, w * 0.78, h * 0.15);
    cairo_curve_to(cr, w * 0.78, h * 0.5, w * 0.65, h * 0.6, w * 0.55, h * 0.62);
    cairo_line_to(cr, w * 0.55, h * 0.75);
    cairo_line_to(cr, w * 0.7, h * 0.85);
    cairo_line_to(cr, w * 0.3, h * 0.85);
    cairo_line_to(cr, w * 0.45, h * 0.75);
    cairo_line_to(cr, w * 0.45, h * 0.62);
    cairo_curve_to(cr, w * 0.35, h * 0.6, w * 0.22, h * 0.5, w * 0.22, h * 0.15);
    cairo_close_path(cr);
    vertical(cr, 0, h, 0xFFFFF2A0, 0xFFC8901A);
    cairo_fill_preserve(cr);
    paint(cr, 0xFF4A3000);
    cairo_set_line_width(cr, w * 0.04);
    cairo_stroke(cr);
    for (const double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, w / 2 + side * w * 0.3, h * 0.3, w * 0.1, 0, 2 * M_PI);
        paint(cr, 0xFF4A3000);
        cairo_set_line_width(cr, w * 0.04);
        cairo_stroke(cr);
    }
}

} // namespace

void Art::setFonts(const std::filesystem::path& regular, const std::filesystem::path& bold) {
    ArtFonts& f = artFonts();
    if (f.library) return;
    if (FT_Init_FreeType(&f.library) != 0) throw std::runtime_error("FreeType does not start");
    const std::filesystem::path files[2] = {regular, bold.empty() ? regular : bold};
    for (int i = 0; i < 2; ++i) {
        if (FT_New_Face(f.library, files[i].c_str(), 0, &f.faces[static_cast<std::size_t>(i)]) != 0)
            throw std::runtime_error("Cannot read the font " + files[i].string());
        f.cairoFaces[static_cast<std::size_t>(i)] =
            cairo_ft_font_face_create_for_ft_face(f.faces[static_cast<std::size_t>(i)], 0);
    }
}

void Art::releaseFonts() {
    ArtFonts& f = artFonts();
    for (std::size_t i = 0; i < 2; ++i) {
        if (f.cairoFaces[i]) cairo_font_face_destroy(f.cairoFaces[i]);
        f.cairoFaces[i] = nullptr;
    }
    // cairo may keep the faces in its font cache until it is reset.
    cairo_debug_reset_static_data();
    for (FT_Face& face : f.faces) {
        if (face) FT_Done_Face(face);
        face = nullptr;
    }
    if (f.library) FT_Done_FreeType(f.library);
    f.library = nullptr;
}

bool Art::draws(const std::string& art) {
    static const char* const kinds[] = {"glyph",  "note",  "strum",  "press", "confirm", "hold",  "holdEnd",
                                        "figure", "icon",  "logo",   "enter", "button",  "word",  "digit",
                                        "bar",    "scene", "bubble", "lock",  "arrow",   "trophy"};
    return std::find(std::begin(kinds), std::end(kinds), art) != std::end(kinds);
}

Canvas Art::draw(const Picture& p, int width, int height) {
    return render(width, height, !p.pixel, [&](cairo_t* cr) {
        const double w = width, h = height;
        if (p.art == "glyph")
            drawGlyph(cr, p, w, h);
        else if (p.art == "note" || p.art == "strum" || p.art == "press" || p.art == "confirm" ||
                 p.art == "hold" || p.art == "holdEnd")
            drawNote(cr, p, w, h);
        else if (p.art == "figure")
            figure(cr, p, w, h);
        else if (p.art == "icon")
            icon(cr, p, w, h);
        else if (p.art == "logo")
            drawLogo(cr, p, w, h);
        else if (p.art == "enter") {
            // "Press Enter to Begin" flashes between white and the accent; pressed, it blinks white.
            Picture word = p;
            word.color = p.step % 2 == 0 ? 0xFFFFFFFF : opaque(p.color);
            Art::lettering(cr, p.text, w * 0.02, h * 0.08, w * 0.96, h * 0.84, 0xFFFFFFFF, word.color,
                           0xFF1A0A2A, 0.12);
        } else if (p.art == "button")
            drawButton(cr, p, w, h);
        else if (p.art == "word" || p.art == "digit")
            drawWord(cr, p, w, h);
        else if (p.art == "bar")
            drawBar(cr, p, w, h);
        else if (p.art == "scene")
            scene(cr, p, w, h);
        else if (p.art == "bubble")
            drawBubble(cr, p, w, h);
        else if (p.art == "lock")
            drawLock(cr, p, w, h);
        else if (p.art == "arrow")
            drawMenuArrow(cr, p, w, h);
        else if (p.art == "trophy")
            drawTrophy(cr, p, w, h);
    });
}

int Art::glyphWidth(const std::string& text, double size, bool bold) {
    if (text.empty() || text == " ") return static_cast<int>(std::lround(size * 0.6));
    const Extent e = measure(text, bold ? size * 0.9 : size * 0.72, bold);
    return static_cast<int>(std::ceil(e.width + size * (bold ? 0.08 : 0.04)));
}

void Art::textPath(cairo_t* cr, const std::string& text, double size, bool bold) {
    useFont(cr, size, bold);
    cairo_text_path(cr, text.c_str());
}

Art::Extent Art::measure(const std::string& text, double size, bool bold) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    useFont(cr, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return {e.x_advance, fe.ascent, fe.descent, e.x_bearing, e.y_bearing, e.width, e.height};
}

void Art::lettering(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
                    uint32_t top, uint32_t bottom, uint32_t rim, double rimShare, bool bold) {
    if (text.empty()) return;
    // Sized by the letters' ink so they fill the box, rim included.
    Extent e = measure(text, 100, bold);
    const double rimOf100 = 100 * rimShare;
    const double byWidth = w / std::max(1.0, e.inkWidth + rimOf100) * 100;
    const double byHeight = h / std::max(1.0, e.inkHeight + rimOf100) * 100;
    const double size = std::min(byWidth, byHeight);
    e = measure(text, size, bold);
    const double ox = x + (w - e.inkWidth) / 2 - e.left;
    const double oy = y + (h - e.inkHeight) / 2 - e.top;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A soft shadow, the rim, then the face.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, ox + size * 0.04, oy + size * 0.06);
    textPath(cr, text, size, bold);
    paint(cr, 0xFF000000, 0.35);
    cairo_set_line_width(cr, size * rimShare);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, ox, oy);
    textPath(cr, text, size, bold);
    paint(cr, rim);
    cairo_set_line_width(cr, size * rimShare);
    cairo_stroke_preserve(cr);
    vertical(cr, oy + e.top, oy + e.top + e.inkHeight, top, bottom);
    cairo_fill_preserve(cr);
    // A thin shine along the upper half.
    cairo_clip(cr);
    cairo_rectangle(cr, x, oy + e.top, w, e.inkHeight * 0.35);
    paint(cr, 0xFFFFFFFF, 0.25);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace packgen
