/*
 * Paints one scenery layer onto a cairo context, chosen by the picture's subject. Art::scene packs
 * the context, size, colour and a seed into a SceneCall and looks the subject up in kSceneKinds,
 * whose entry calls one or more of the scene functions with fixed proportions. Those functions
 * share no state but the context, so a changed operator, clip or transform has to be put back
 * before the next one draws. Random placement comes from a Dice started with the seed, while the
 * step number moves or pulses the parts that animate. The top byte of a colour is its opacity,
 * which many layers apply separately from the opaque shades they mix.
 */
#include "tools/packgen/Art.h"

#include "tools/packgen/CairoKit.h"

// The stages' layers: skies, skylines, floors, lights and props, each a picture of its own that
// the stage lays over the others at its scroll factor.
namespace packgen {

using namespace kit;

namespace {

// Fades a see-through layer out towards the picture's sides (and its top and bottom when
// asked), so no straight border of the picture shows across the scene behind it.
void fadeRim(cairo_t* cr, double w, double h, double rim, bool topAndBottom) {
    // DEST_OUT erases what is already painted by the opacity of the new paint, so only the alpha
    // of the black stops counts: all is removed at the border and nothing at a distance of rim.
    // This has to run after the layer is drawn.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    const struct {
        double x0, y0, x1, y1, rx, ry, rw, rh;
    } sides[] = {{0, 0, rim, 0, 0, 0, rim, h},
                 {w, 0, w - rim, 0, w - rim, 0, rim, h},
                 {0, 0, 0, rim, 0, 0, w, rim},
                 {0, h, 0, h - rim, 0, h - rim, w, rim}};
    // The table lists left and right first, so a count of two leaves the top and bottom alone.
    // With all four, the corners are erased twice and fade faster than the sides.
    for (int i = 0; i < (topAndBottom ? 4 : 2); ++i) {
        const auto& side = sides[i];
        cairo_pattern_t* g = cairo_pattern_create_linear(side.x0, side.y0, side.x1, side.y1);
        stop(g, 0, 0xFF000000, 1);
        stop(g, 1, 0xFF000000, 0);
        cairo_rectangle(cr, side.rx, side.ry, side.rw, side.rh);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // The context is shared, and anything drawn after this with DEST_OUT still set would erase
    // instead of paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void sceneSky(cairo_t* cr, uint32_t c, double w, double h, bool stars, uint32_t seed) {
    vertical(cr, 0, h, shade(opaque(c), -0.35), shade(opaque(c), 0.35));
    cairo_paint(cr);
    if (!stars) return;
    Dice dice(seed);
    // One star for each 9000 square pixels, so 1800 by 900 gives 180. They stay in the upper three
    // quarters, clear of the horizon.
    const int count = static_cast<int>(w * h / 9000);
    for (int i = 0; i < count; ++i) {
        const double x = dice.next() * w, y = dice.next() * h * 0.75, r = dice.between(0.8, 2.6);
        ellipse(cr, x, y, r, r);
        paint(cr, 0xFFFFFFFF, dice.between(0.3, 0.9));
        cairo_fill(cr);
    }
}

// Draws crosses with a round core and no sky of its own, so the layer stays see-through between
// the stars. One star comes to 5000 square pixels, and each arm reaches twice the radius r from
// the middle.
void sceneStars(cairo_t* cr, double w, double h, uint32_t seed) {
    Dice dice(seed);
    const int count = static_cast<int>(w * h / 5000);
    for (int i = 0; i < count; ++i) {
        const double x = dice.next() * w, y = dice.next() * h * 0.7, r = dice.between(1, 3.5);
        cairo_new_path(cr);
        cairo_move_to(cr, x - r * 2, y);
        cairo_line_to(cr, x + r * 2, y);
        cairo_move_to(cr, x, y - r * 2);
        cairo_line_to(cr, x, y + r * 2);
        paint(cr, 0xFFFFFFFF, dice.between(0.3, 0.8));
        cairo_set_line_width(cr, r * 0.5);
        cairo_stroke(cr);
        // The core is filled with the paint set for the cross, so both share one random opacity.
        ellipse(cr, x, y, r * 0.6, r * 0.6);
        cairo_fill(cr);
    }
}

// A ridge of hills or mountains across the picture, filled down to its bottom.
void sceneRidge(cairo_t* cr, uint32_t c, double w, double h, double from, double height, int bumps,
                bool sharp, uint32_t seed) {
    // The outline starts at the bottom left, climbs to the base line at from, crosses the bumps
    // and drops to the bottom right. For h 1000, from 0.75 and height 0.35, the base is at y 750
    // and a sharp peak lies 105 to 350 above it. bumps divides the width, so it must be at least
    // 1.
    Dice dice(seed);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    const double step = w / bumps;
    cairo_line_to(cr, 0, h * from);
    for (int i = 0; i < bumps; ++i) {
        const double x0 = i * step, peak = h * from - dice.between(0.3, 1.0) * h * height;
        if (sharp) {
            cairo_line_to(cr, x0 + step * 0.5, peak);
            // Valleys between sharp peaks stop at a random point up to 0.3 of height above the
            // base, which keeps a mountain range uneven.
            cairo_line_to(cr, x0 + step, h * from - dice.between(0, 0.3) * h * height);
        } else {
            // Both control points lie at peak height, and such a curve climbs only three quarters
            // of the way to them: a peak 200 above the base gives a hill 150 high. Ending on the
            // base line lets the next hill join without a step.
            cairo_curve_to(cr, x0 + step * 0.3, peak, x0 + step * 0.7, peak, x0 + step, h * from);
        }
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // The shading starts at the highest point a peak can reach, so the gradient does not depend on
    // the peaks drawn.
    vertical(cr, h * (from - height), h, shade(opaque(c), 0.15), shade(opaque(c), -0.4),
             ((c >> 24) & 0xFF) / 255.0);
    cairo_fill(cr);
    // A see-through bank lies over the scene behind it.
    if (((c >> 24) & 0xFF) != 0xFF) fadeRim(cr, w, h, std::min(w, h) * 0.15, true);
}

void sceneClouds(cairo_t* cr, uint32_t c, double w, double h, uint32_t seed, double density) {
    Dice dice(seed);
    // A width of 2600 gives 10 clouds at density 1 and 30 at density 3, which is how fog is made.
    // Narrow pictures still get three.
    const int count = std::max(3, static_cast<int>(w / 260 * density));
    for (int i = 0; i < count; ++i) {
        const double cx = dice.next() * w, cy = dice.between(0.1, 0.8) * h,
                     s = dice.between(0.6, 1.4) * h * 0.12;
        // Five overlapping puffs make a cloud, the second and fourth raised by half of s. Each is
        // filled on its own, so a see-through colour grows denser where puffs overlap.
        for (int k = 0; k < 5; ++k) {
            ellipse(cr, cx + (k - 2) * s * 0.9, cy - (k % 2) * s * 0.5, s * 1.1, s * 0.8);
            paint(cr, opaque(c), ((c >> 24) & 0xFF) / 255.0);
            cairo_fill(cr);
        }
    }
}

// A floor from a horizon line at `top` down to the bottom, with boards or tiles running into
// the distance.
void sceneFloor(cairo_t* cr, uint32_t c, double w, double h, double top, bool boards, bool grass,
                uint32_t seed) {
    // top is a fraction of the height. What lies above y0 is left unpainted, so the layers behind
    // show there.
    const double y0 = h * top;
    cairo_rectangle(cr, 0, y0, w, h - y0);
    vertical(cr, y0, h, shade(opaque(c), 0.2), shade(opaque(c), -0.45));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, y0);
    cairo_line_to(cr, w, y0);
    paint(cr, shade(opaque(c), 0.45));
    // The bright horizon line scales with the picture but never gets thinner than 2 pixels.
    cairo_set_line_width(cr, std::max(2.0, h * 0.01));
    cairo_stroke(cr);
    if (boards) {
        // Board lines fan out from the middle, squeezed to 0.6 of their distance at the horizon
        // and spread to 1.6 at the bottom. In a picture 1000 wide the leftmost line runs from x
        // 200 to x -300, past the edge, which gives the depth.
        const int lines = 24;
        for (int i = 0; i <= lines; ++i) {
            const double x = w * i / lines;
            cairo_new_path(cr);
            cairo_move_to(cr, w / 2 + (x - w / 2) * 0.6, y0);
            cairo_line_to(cr, w / 2 + (x - w / 2) * 1.6, h);
            paint(cr, shade(opaque(c), -0.5), 0.35);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        // Cross lines follow squares, at 1, 4, 9, 16 and 25 thirty-sixths of the floor's depth, so
        // they crowd together near the horizon. Their width of 2 is the one left set by the board
        // lines.
        for (int j = 1; j < 6; ++j) {
            const double y = y0 + (h - y0) * (j * j) / 36.0;
            cairo_new_path(cr);
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
            paint(cr, shade(opaque(c), -0.5), 0.25);
            cairo_stroke(cr);
        }
    }
    if (grass) {
        Dice dice(seed);
        // One tuft for each 14 pixels of width. A tuft's size s grows from 4 at the horizon to
        // almost 14 at the bottom, and the 1 added to the divisor keeps it from being zero on a
        // floor without depth.
        const int tufts = static_cast<int>(w / 14);
        for (int i = 0; i < tufts; ++i) {
            const double x = dice.next() * w, y = y0 + dice.next() * (h - y0),
                         s = 4 + 10 * (y - y0) / (h - y0 + 1);
            cairo_new_path(cr);
            cairo_move_to(cr, x - s * 0.6, y);
            cairo_line_to(cr, x - s * 0.3, y - s * 1.4);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x + s * 0.35, y - s * 1.6);
            cairo_line_to(cr, x + s * 0.6, y);
            paint(cr, dice.next() < 0.5 ? shade(opaque(c), 0.25) : shade(opaque(c), -0.25), 0.85);
            cairo_fill(cr);
        }
    }
}

// Walks from left to right, giving each building a random width, height and gap. The windows layer
// calls this with lit set and the seed of "city", so its windows fall on the buildings of a city
// layer that has the same size and no text. That holds only while both modes draw the same dice in
// the same order.
void sceneCity(cairo_t* cr, uint32_t c, double w, double h, uint32_t seed, bool lit, uint32_t windowColor) {
    Dice dice(seed);
    // Every building stands whole inside the picture, inked round its edges: a see-through
    // block cut by the picture's border would show as a flat box over the scene behind it.
    const double ink = std::max(2.0, 3 * h / 900), alpha = ((c >> 24) & 0xFF) / 255.0;
    double x = ink;
    // A building is begun only while more than 20 pixels remain, and its width is then cut to what
    // is left, so the last one ends at the inner margin. Sizes scale from a height of 900, where
    // buildings are 60 to 180 wide and 225 to 630 tall.
    while (x < w - ink - 20) {
        const double bw = std::min(dice.between(60, 180) * h / 900, w - ink - x),
                     bh = dice.between(0.25, 0.7) * h;
        const double bx = x, by = h - bh;
        cairo_new_path(cr);
        if (!lit) {
            // Shortened by the ink width, so the outline along the foot also stays inside the
            // picture.
            cairo_rectangle(cr, bx, by, bw, bh - ink);
            vertical(cr, by, h, shade(opaque(c), 0.1), shade(opaque(c), -0.4), alpha);
            cairo_fill_preserve(cr);
            paint(cr, shade(opaque(c), -0.6), std::min(1.0, alpha * 1.5));
            cairo_set_line_width(cr, ink);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
        // Window rows; a lit layer draws only its windows.
        const double ws = 14 * h / 900;
        // Each window place takes one draw whether or not a window is painted, and lit changes
        // only the chance, 0.45 against 0.15. Skipping draws in one mode would shift the later
        // buildings and part the windows from their walls.
        for (double wy = by + ws; wy < h - ws; wy += ws * 2.2)
            for (double wx = bx + ws * 0.8; wx < bx + bw - ws; wx += ws * 1.8)
                if (dice.next() < (lit ? 0.45 : 0.15)) {
                    cairo_rectangle(cr, wx, wy, ws, ws * 1.2);
                    paint(cr, lit ? opaque(windowColor) : 0xFFFFE9A0, lit ? 0.9 : 0.5);
                    cairo_fill(cr);
                }
        x += bw + dice.between(0, 30);
    }
}

void sceneCurtains(cairo_t* cr, uint32_t c, double w, double h) {
    // Red drapes at both sides and a valance over the top, folds shaded.
    for (const double side : {0.0, 1.0}) {
        // Each drape takes a fifth of the width, the second one against the right edge.
        const double x0 = side == 0 ? 0 : w * 0.8, x1 = side == 0 ? w * 0.2 : w;
        for (int f = 0; f < 6; ++f) {
            const double fx = x0 + (x1 - x0) * f / 6.0, fw = (x1 - x0) / 6.0;
            // The extra pixel overlaps the next fold and hides the seam that could show between
            // two neighbouring rectangles.
            cairo_rectangle(cr, fx, 0, fw + 1, h);
            cairo_pattern_t* g = cairo_pattern_create_linear(fx, 0, fx + fw, 0);
            stop(g, 0, shade(opaque(c), -0.5));
            stop(g, 0.5, shade(opaque(c), 0.15));
            stop(g, 1, shade(opaque(c), -0.5));
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h * 0.14);
    // The lower edge runs back from right to left in twelve scallops. Their control points sit at
    // 0.2 of the height, so the curves hang to about 0.185. The first pass starts and ends at the
    // right edge, and its bulge falls outside the picture.
    for (int i = 12; i >= 0; --i) {
        const double x = w * i / 12.0;
        cairo_curve_to(cr, x + w / 24, h * 0.2, x + w / 24, h * 0.2, x, h * 0.14);
    }
    cairo_close_path(cr);
    vertical(cr, 0, h * 0.2, shade(opaque(c), -0.3), shade(opaque(c), 0.1));
    cairo_fill(cr);
}

// One heavy stage drape filling the picture, pleated from top to bottom, its hem scalloped
// where it rests on the floor.
void sceneDrape(cairo_t* cr, uint32_t c, double w, double h) {
    // One pleat for each 110 pixels, and at least three: 1100 wide gives ten.
    const int folds = std::max(3, static_cast<int>(w / 110));
    const double hem = h * 0.975, fw = w / folds;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, hem);
    // The path has reached the right edge, so the scallops are laid from right to left, one under
    // each pleat. They start at 0.975 of the height and dip to about 0.994, which leaves the
    // bottom border clear.
    for (int f = folds - 1; f >= 0; --f)
        cairo_curve_to(cr, (f + 0.75) * fw, h, (f + 0.25) * fw, h, f * fw, hem);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    // Each pleat is dark at its left edge and bright in its middle, and the next pleat's first
    // stop darkens its right edge. The last pleat has no successor, so the stop at 1 closes it.
    for (int f = 0; f < folds; ++f) {
        stop(g, static_cast<double>(f) / folds, shade(opaque(c), -0.45));
        stop(g, (f + 0.5) / folds, shade(opaque(c), 0.2));
    }
    stop(g, 1, shade(opaque(c), -0.45));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Darker towards the top, where the stage lights do not reach.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* top = cairo_pattern_create_linear(0, 0, 0, h);
    stop(top, 0, 0xFF000000, 0.45);
    stop(top, 0.5, 0xFF000000, 0);
    cairo_set_source(cr, top);
    // ATOP tints only what is already painted and adds no coverage, so the shadow cannot fill
    // places the cloth leaves open.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(top);
}

void sceneWall(cairo_t* cr, uint32_t c, double w, double h, bool bricks) {
    vertical(cr, 0, h, shade(opaque(c), 0.1), shade(opaque(c), -0.35), ((c >> 24) & 0xFF) / 255.0);
    cairo_paint(cr);
    if (!bricks) return;
    // There are 24 rows at any size, so the bricks scale with the height: 960 high gives bricks 40
    // by 96. Odd rows start half a brick further in, at 48, to break the joints.
    const double bh = h / 24, bw = bh * 2.4;
    for (int row = 0; row < 24; ++row) {
        const double y = row * bh;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
        for (double x = (row % 2) * bw / 2; x < w; x += bw) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y + bh);
        }
        paint(cr, 0xFF000000, 0.18);
        cairo_set_line_width(cr, 2);
        // A row's joints are stroked as one path, so the faint black does not darken twice where
        // they meet.
        cairo_stroke(cr);
    }
    // A see-through wall stands over a backdrop.
    if (((c >> 24) & 0xFF) != 0xFF) fadeRim(cr, w, h, std::min(w, h) * 0.15, true);
}

// The sway runs through -1.5, -0.5, 0.5 and 1.5 times 3% of the width and repeats after four
// steps. In a picture 1000 wide the foot moves between 45 left and 45 right, while the top stays
// put.
void sceneLight(cairo_t* cr, uint32_t c, double w, double h, int step) {
    // A cone of light from the top, swaying a little over its drawings.
    const double sway = (step % 4 - 1.5) * w * 0.03;
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.45, 0);
    cairo_line_to(cr, w * 0.55, 0);
    cairo_line_to(cr, w * 0.98 + sway, h);
    cairo_line_to(cr, w * 0.02 + sway, h);
    cairo_close_path(cr);
    vertical(cr, 0, h, opaque(c), opaque(c), ((c >> 24) & 0xFF) / 255.0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    stop(g, 0, opaque(c), 0.9);
    // Faded out at its foot, so the cone ends softly rather than at the picture's bottom edge.
    stop(g, 0.6, opaque(c), 0.35);
    stop(g, 1, opaque(c), 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void sceneGlow(cairo_t* cr, uint32_t c, double w, double h, int step) {
    // Steps 0 to 3 give 0.8, 1.0, 0.8 and 0.6, then the pulse repeats.
    const double pulse = 0.8 + 0.2 * std::sin(step * M_PI / 2);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Scaling the unit circle to half the width and height turns the round gradient into an
    // ellipse that just touches the picture's sides.
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    // The middle is stronger than the colour's own opacity: an opacity of 0.5 becomes 0.8 at the
    // full pulse. The rim is always clear, so no edge shows.
    stop(g, 0, opaque(c), ((c >> 24) & 0xFF) / 255.0 * 1.6 * pulse);
    stop(g, 1, opaque(c), 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void sceneGear(cairo_t* cr, uint32_t c, double w, double h, int step, int steps) {
    // A cog turning by a tooth over its drawings: a toothed rim on six spokes round a hub. The
    // windows between the spokes are cut out of the one shape, so a see-through cog is one
    // coat of paint inked round every edge, never a flat bar laid over its body.
    const int teeth = 16, spokes = 6;
    // A full run of steps turns the cog by one tooth, 22.5 degrees, so four steps move it 5.625
    // degrees each. The max keeps a picture with no step count from dividing by zero.
    const double turn = 2 * M_PI / teeth * step / std::max(1, steps);
    const double r = std::min(w, h) / 2 * 0.95;
    const double rimIn = r * 0.66, hubOut = r * 0.3, hole = r * 0.12, spoke = r * 0.07;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, turn);
    cairo_new_path(cr);
    // 32 arcs of 11.25 degrees alternate between the full radius and 0.84 of it. cairo joins each
    // arc to the last point with a straight line, and these lines form the flanks of the teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = M_PI * i / teeth, a1 = M_PI * (i + 1) / teeth;
        const double rr = i % 2 ? r * 0.84 : r;
        cairo_arc(cr, 0, 0, rr, a0, a1);
    }
    cairo_close_path(cr);
    // Each window lies between two spokes, whose straight sides stand half a spoke off their
    // middle lines.
    for (int k = 0; k < spokes; ++k) {
        const double a0 = 2 * M_PI * k / spokes, a1 = 2 * M_PI * (k + 1) / spokes;
        // Without a new sub-path, cairo would draw a line from the previous shape to the start of
        // this window.
        cairo_new_sub_path(cr);
        // The arcsine turns the spoke's half width into an angle at the given radius: about 6.1
        // degrees at the rim and 13.5 at the hub. The angles differ so that the spoke's sides stay
        // parallel.
        cairo_arc(cr, 0, 0, rimIn, a0 + std::asin(spoke / rimIn), a1 - std::asin(spoke / rimIn));
        // The inner arc runs backwards, from the window's far side to its near one, so the outline
        // closes without crossing itself.
        cairo_arc_negative(cr, 0, 0, hubOut, a1 - std::asin(spoke / hubOut), a0 + std::asin(spoke / hubOut));
        cairo_close_path(cr);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, hole, 0, 2 * M_PI);
    // Under the even-odd rule an area inside two outlines is left empty, whichever way they were
    // drawn. That cuts the windows and the axle hole out of the toothed disc.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    const double alpha = ((c >> 24) & 0xFF) / 255.0;
    // The gradient is set after the rotation, so the shading turns with the cog.
    vertical(cr, -r, r, shade(opaque(c), 0.3), shade(opaque(c), -0.4), alpha);
    cairo_fill_preserve(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    paint(cr, shade(opaque(c), -0.6), alpha);
    cairo_set_line_width(cr, r * 0.02);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void sceneBlobs(cairo_t* cr, uint32_t c, double w, double h, int step, uint32_t seed, int count,
                double size) {
    // Each blob keeps a whole radius inside the picture: a blob cut by the picture's edge would
    // show the layer's straight border.
    Dice dice(seed);
    for (int i = 0; i < count; ++i) {
        const double u = dice.next(), v = dice.next();
        // A blob is 2r wide and 1.6r tall, so these limits hold it to 90% of either side. At a
        // height of 200, r is at most 112.5 and the blob 180 tall.
        const double r = std::min({dice.between(0.4, 1.0) * size, w * 0.45, h * 0.45 / 0.8});
        const double x = r + u * (w - 2 * r);
        // Each step moves a blob down by 5% of the height, and fmod brings it back to the top: a
        // start of 0.9 after four steps is 1.1 and becomes 0.1. The result is then scaled into the
        // range where the whole blob fits.
        const double y = r * 0.8 + std::fmod(v * h + step * h * 0.05, h) / h * (h - 1.6 * r);
        ellipse(cr, x, y, r, r * 0.8);
        paint(cr, opaque(c), ((c >> 24) & 0xFF) / 255.0 * dice.between(0.5, 1.0));
        cairo_fill(cr);
    }
}

// Only the body and windows bob, by 1% of the height on odd steps, while the wheels stay on the
// ground.
void sceneVehicle(cairo_t* cr, uint32_t c, double w, double h, bool limo, int step) {
    // A long car seen side-on: body, windows, wheels.
    const double bob = step % 2 ? h * 0.01 : 0;
    roundedRect(cr, w * 0.02, h * 0.3 + bob, w * 0.96, h * 0.45, h * 0.12);
    vertical(cr, h * 0.3, h * 0.75, shade(opaque(c), 0.3), shade(opaque(c), -0.3));
    cairo_fill_preserve(cr);
    paint(cr, 0xFF18121E);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    const int windows = limo ? 5 : 2;
    for (int i = 0; i < windows; ++i) {
        // The windows share 0.8 of the length evenly and each fills 0.8 of its share: 0.128 of the
        // width for five, 0.32 for two.
        roundedRect(cr, w * (0.1 + 0.8 * i / windows), h * 0.36 + bob, w * 0.8 / windows * 0.8, h * 0.14, 6);
        paint(cr, 0xFF203040, 0.85);
        cairo_fill(cr);
    }
    for (const double x : {0.15, 0.85}) {
        // Drawn after the body, so the wheels cover its lower edge.
        ellipse(cr, w * x, h * 0.76, h * 0.14, h * 0.14);
        paint(cr, 0xFF101014);
        cairo_fill_preserve(cr);
        paint(cr, 0xFF808090);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
}

void sceneTree(cairo_t* cr, uint32_t c, double w, double h, bool decorated, uint32_t seed) {
    cairo_rectangle(cr, w * 0.44, h * 0.82, w * 0.12, h * 0.18);
    paint(cr, 0xFF4A2A14);
    cairo_fill(cr);
    // Tiers widen downwards and each starts above the foot of the one before, the second at 0.23
    // of the height against 0.35, so no gap opens. The lowest ends at 0.83 and covers the top of
    // the trunk, which was drawn first.
    for (int tier = 0; tier < 4; ++tier) {
        const double top = h * (0.05 + tier * 0.18), bottom = h * (0.35 + tier * 0.16);
        const double half = w * (0.22 + tier * 0.08);
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, top);
        cairo_line_to(cr, w / 2 + half, bottom);
        cairo_line_to(cr, w / 2 - half, bottom);
        cairo_close_path(cr);
        vertical(cr, top, bottom, shade(opaque(c), 0.15), shade(opaque(c), -0.3));
        cairo_fill(cr);
    }
    if (!decorated) return;
    Dice dice(seed);
    static const uint32_t baubles[] = {0xFFE53935, 0xFFFFD54F, 0xFF42A5F5, 0xFFFFFFFF};
    for (int i = 0; i < 26; ++i) {
        // One draw sets both the height and how far from the middle a bauble may hang, so the
        // baubles spread wider towards the foot as the tree does.
        const double t = dice.next(), y = h * (0.15 + 0.65 * t), half = w * (0.1 + 0.4 * t);
        ellipse(cr, w / 2 + dice.between(-half, half) * 0.8, y, w * 0.025, w * 0.025);
        paint(cr, baubles[i % 4]);
        cairo_fill(cr);
    }
}

void sceneCrowd(cairo_t* cr, uint32_t c, double w, double h, int step, uint32_t seed) {
    // Heads and shoulders in rows, bobbing on the beat.
    Dice dice(seed);
    const double bob = step % 2 ? h * 0.03 : 0;
    // The row keeps its outermost shoulders inside the picture, so the crowd ends where its
    // people end rather than cut at the layer's edge.
    const double margin = h * 0.36 * 0.6 + 10;
    const int count = std::max(1, static_cast<int>((w - 2 * margin) / (h * 0.35)) + 1);
    for (int i = 0; i < count; ++i) {
        // A single person stands in the middle, which also avoids dividing by a count of zero
        // gaps.
        const double x = margin + (count > 1 ? i * (w - 2 * margin) / (count - 1) : (w - 2 * margin) / 2) +
                         dice.between(-10, 10),
                     s = h * dice.between(0.28, 0.36);
        const uint32_t shirt = mix(opaque(c), dice.next() < 0.5 ? 0xFFE53935 : 0xFF42A5F5, 0.4);
        ellipse(cr, x, h - s * 0.4 + bob, s * 0.6, s * 0.6);
        // The 0.4 makes shirts more solid than the layer's colour. The same sum decides whether
        // the foot is faded at the end: an opacity of 0.5 gives 0.9 and is faded, a full one is
        // not.
        paint(cr, shirt, ((c >> 24) & 0xFF) / 255.0 + 0.4);
        cairo_fill(cr);
        ellipse(cr, x, h - s * 1.15 + bob, s * 0.32, s * 0.34);
        paint(cr, 0xFFFFD9B8);
        cairo_fill(cr);
    }
    // See-through shirts run out of the picture's foot: they fade out there instead.
    if (((c >> 24) & 0xFF) / 255.0 + 0.4 < 1) fadeRim(cr, w, h, std::min(w, h) * 0.15, true);
}

void sceneHalloween(cairo_t* cr, double w, double h, bool lightning) {
    // A haunted house at night; the lightning drawings light it up.
    vertical(cr, 0, h, lightning ? 0xFF8A90C0 : 0xFF14142A, lightning ? 0xFF4A4A70 : 0xFF2B2B4A);
    cairo_paint(cr);
    cairo_new_path(cr);
    // The house is one outline with two gables, their tips at 0.35 and 0.62 of the width.
    cairo_move_to(cr, w * 0.2, h);
    cairo_line_to(cr, w * 0.2, h * 0.4);
    cairo_line_to(cr, w * 0.35, h * 0.18);
    cairo_line_to(cr, w * 0.5, h * 0.4);
    cairo_line_to(cr, w * 0.62, h * 0.28);
    cairo_line_to(cr, w * 0.8, h * 0.4);
    cairo_line_to(cr, w * 0.8, h);
    cairo_close_path(cr);
    paint(cr, lightning ? 0xFF3A3050 : 0xFF1A1424);
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, w * (0.26 + 0.09 * i), h * (0.5 + 0.12 * (i % 2)), w * 0.04, h * 0.08);
        paint(cr, 0xFFFFC040, 0.85);
        cairo_fill(cr);
    }
    // The ground goes on last and covers the foot of the house.
    cairo_rectangle(cr, 0, h * 0.85, w, h * 0.15);
    paint(cr, 0xFF201A14);
    cairo_fill(cr);
}

void sceneBackdrop(cairo_t* cr, uint32_t c, double w, double h, int step, bool stripes) {
    // Menu and title backdrops: a radial glow over the colour with diagonal bands.
    cairo_pattern_t* g =
        cairo_pattern_create_radial(w / 2, h * 0.45, 0, w / 2, h * 0.45, std::max(w, h) * 0.7);
    stop(g, 0, shade(opaque(c), 0.35));
    stop(g, 1, shade(opaque(c), -0.35));
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    if (!stripes) return;
    // Stripes repeat every two bands and shift a quarter band per step, so the pattern is back in
    // place after eight steps.
    const double band = w / 14, shift = step * band * 0.25;
    // The stripes lean left by half the height on their way down, so they have to start well
    // beyond the right edge to reach the bottom right corner. At 1400 by 900 a stripe there starts
    // near x 1850, and the last one starts at 3800.
    for (int i = -4; i < 20; ++i) {
        cairo_new_path(cr);
        const double x = i * band * 2 + shift;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + band, 0);
        cairo_line_to(cr, x + band - h * 0.5, h);
        cairo_line_to(cr, x - h * 0.5, h);
        cairo_close_path(cr);
        paint(cr, 0xFFFFFFFF, 0.06);
        cairo_fill(cr);
    }
}

void sceneSchool(cairo_t* cr, uint32_t c, double w, double h, bool evil) {
    // A school building in coarse pixels: walls, a roof and windows.
    cairo_rectangle(cr, w * 0.2, h * 0.3, w * 0.6, h * 0.45);
    paint(cr, evil ? 0xFF3A0A4A : opaque(c));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.15, h * 0.3);
    cairo_line_to(cr, w * 0.5, h * 0.12);
    cairo_line_to(cr, w * 0.85, h * 0.3);
    cairo_close_path(cr);
    paint(cr, evil ? 0xFF1A0020 : 0xFFB03A4A);
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 2; ++j) {
            // Windows have a fixed size in pixels and are rounded to whole positions, which keeps
            // their edges sharp.
            cairo_rectangle(cr, std::round(w * (0.24 + 0.09 * i)), std::round(h * (0.38 + 0.16 * j)), 8, 10);
            paint(cr, evil ? 0xFFFF2040 : 0xFF80C8F0);
            cairo_fill(cr);
        }
}

// A sky high above the stage: its foot and sides fade out, so where it hangs over the stage's
// own sky no edge shows.
void sceneHighSky(cairo_t* cr, uint32_t c, double w, double h, uint32_t seed) {
    sceneSky(cr, c, w, h, false, seed);
    // At most 1500 pixels fade, and a shorter picture fades over its whole height: 4000 high
    // starts at 2500.
    const double fade = std::min(h, 1500.0);
    cairo_rectangle(cr, 0, h - fade, w, fade);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, h - fade, 0, h);
    stop(g, 0, 0xFF000000, 0);
    stop(g, 1, 0xFF000000, 1);
    cairo_set_source(cr, g);
    // The sky must be painted before this, since the gradient only removes paint, more and more
    // towards the foot.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(g);
    fadeRim(cr, w, h, std::min(w, h) * 0.15, true);
}

void sceneTrain(cairo_t* cr, uint32_t c, double w, double h) {
    for (int k = 0; k < 3; ++k) {
        // Saving and restoring for each carriage keeps the shifts from adding up.
        cairo_save(cr);
        cairo_translate(cr, w * k / 3.0, 0);
        sceneVehicle(cr, c, w / 3.0, h, false, 0);
        cairo_restore(cr);
    }
}

void sceneGrove(cairo_t* cr, uint32_t c, double w, double h, uint32_t seed) {
    Dice dice(seed);
    for (int i = 0; i < 7; ++i) {
        cairo_save(cr);
        const double tw = w / 5;
        // With trees 0.75 of the height tall, this puts their feet between 0.8 and 1.0 of it, so
        // the grove gains depth and none sinks below the picture.
        cairo_translate(cr, dice.between(-0.1, 0.9) * w, h * dice.between(0.05, 0.25));
        sceneTree(cr, c, tw, h * 0.75, false, seed + i);
        cairo_restore(cr);
    }
}

// A bank that slopes down to the ground at both ends instead of stopping at the picture's sides.
void sceneSnow(cairo_t* cr, uint32_t c, double w, double h, int step, uint32_t seed) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    cairo_curve_to(cr, 0, h * 0.5, w * 0.03, h * 0.3, w * 0.08, h * 0.2);
    cairo_line_to(cr, w * 0.92, h * 0.2);
    cairo_curve_to(cr, w * 0.97, h * 0.3, w, h * 0.5, w, h);
    cairo_close_path(cr);
    // The clip only shapes the two ends: its flat top at 0.2 of the height lies above the highest
    // possible crest at 0.23.
    cairo_clip(cr);
    sceneRidge(cr, c, w, h, 0.35, 0.12, 8, false, seed);
    cairo_restore(cr);
    // The clip has to be lifted first, because the flakes drift in the upper 40%, mostly above the
    // bank.
    sceneBlobs(cr, 0xFFFFFFFF, w, h * 0.4, step, seed, 40, 4);
}

// What every layer is drawn from: the picture, its size, and the colour and seed it derives.
struct SceneCall {
    // The Picture is held by reference, so a SceneCall must not outlive the call that made it.
    cairo_t* cr;
    const Picture& p;
    double w, h;
    uint32_t seed, c;
    // The picture's own level, where it sets one, else the layer's.
    double level(double own) const { return p.level >= 0 ? p.level : own; }
};

struct SceneKind {
    const char* subject;
    // A plain function pointer, so the lambdas in the table cannot capture anything and whatever a
    // layer needs must come through SceneCall.
    void (*draw)(const SceneCall& s);
};

// The layers by subject; a subject not in the list is a plain wall.
const SceneKind kSceneKinds[] = {
    {"sky", [](const SceneCall& s) { sceneSky(s.cr, s.c, s.w, s.h, false, s.seed); }},
    {"highsky", [](const SceneCall& s) { sceneHighSky(s.cr, s.c, s.w, s.h, s.seed); }},
    {"drape", [](const SceneCall& s) { sceneDrape(s.cr, s.c, s.w, s.h); }},
    {"night", [](const SceneCall& s) { sceneSky(s.cr, s.c, s.w, s.h, true, s.seed); }},
    {"stars", [](const SceneCall& s) { sceneStars(s.cr, s.w, s.h, s.seed); }},
    {"mountains",
     [](const SceneCall& s) { sceneRidge(s.cr, s.c, s.w, s.h, s.level(0.75), 0.35, 7, true, s.seed); }},
    {"hills",
     [](const SceneCall& s) { sceneRidge(s.cr, s.c, s.w, s.h, s.level(0.6), 0.2, 5, false, s.seed); }},
    {"clouds", [](const SceneCall& s) { sceneClouds(s.cr, s.c, s.w, s.h, s.seed, 1.0); }},
    {"fog", [](const SceneCall& s) { sceneClouds(s.cr, s.c, s.w, s.h, s.seed, 3.0); }},
    {"grass",
     [](const SceneCall& s) { sceneFloor(s.cr, s.c, s.w, s.h, s.level(0.08), false, true, s.seed); }},
    {"dirt", [](const SceneCall& s) { sceneRidge(s.cr, s.c, s.w, s.h, 0.85, 0.1, 9, false, s.seed); }},
    {"floor",
     [](const SceneCall& s) { sceneFloor(s.cr, s.c, s.w, s.h, s.level(0.02), true, false, s.seed); }},
    {"street",
     [](const SceneCall& s) { sceneFloor(s.cr, s.c, s.w, s.h, s.level(0.05), false, false, s.seed); }},
    {"city", [](const SceneCall& s) { sceneCity(s.cr, s.c, s.w, s.h, s.seed, false, 0); }},
    {"windows", [](const SceneCall& s) { sceneCity(s.cr, 0xFF000000, s.w, s.h, seedOf("city"), true, s.c); }},
    {"curtains", [](const SceneCall& s) { sceneCurtains(s.cr, s.c, s.w, s.h); }},
    {"wall", [](const SceneCall& s) { sceneWall(s.cr, s.c, s.w, s.h, false); }},
    {"bricks", [](const SceneCall& s) { sceneWall(s.cr, s.c, s.w, s.h, true); }},
    {"light", [](const SceneCall& s) { sceneLight(s.cr, s.c, s.w, s.h, s.p.step); }},
    {"glow", [](const SceneCall& s) { sceneGlow(s.cr, s.c, s.w, s.h, s.p.step); }},
    {"gear", [](const SceneCall& s) { sceneGear(s.cr, s.c, s.w, s.h, s.p.step, s.p.steps); }},
    {"particles",
     [](const SceneCall& s) {
         // Sizes follow the shorter side: at 1000 by 500 the particles have radii from 6 to 15.
         sceneBlobs(s.cr, s.c, s.w, s.h, s.p.step, s.seed, 60, std::min(s.w, s.h) * 0.03);
     }},
    {"smoke",
     [](const SceneCall& s) {
         sceneBlobs(s.cr, s.c, s.w, s.h, s.p.step, s.seed, 24, std::min(s.w, s.h) * 0.25);
     }},
    {"petals", [](const SceneCall& s) { sceneBlobs(s.cr, s.c, s.w, s.h, s.p.step, s.seed, 30, 2.5); }},
    {"limo", [](const SceneCall& s) { sceneVehicle(s.cr, s.c, s.w, s.h, true, s.p.step); }},
    {"car", [](const SceneCall& s) { sceneVehicle(s.cr, s.c, s.w, s.h, false, 0); }},
    {"train", [](const SceneCall& s) { sceneTrain(s.cr, s.c, s.w, s.h); }},
    {"tree", [](const SceneCall& s) { sceneTree(s.cr, s.c, s.w, s.h, true, s.seed); }},
    {"pine", [](const SceneCall& s) { sceneTree(s.cr, s.c, s.w, s.h, false, s.seed); }},
    {"trees", [](const SceneCall& s) { sceneGrove(s.cr, s.c, s.w, s.h, s.seed); }},
    {"crowd", [](const SceneCall& s) { sceneCrowd(s.cr, s.c, s.w, s.h, s.p.step, s.seed); }},
    {"halloween",
     [](const SceneCall& s) {
         // Without the text "lightning" the house stays dark; with it, the even steps flash.
         sceneHalloween(s.cr, s.w, s.h, s.p.text == "lightning" && s.p.step % 2 == 0);
     }},
    {"backdrop", [](const SceneCall& s) { sceneBackdrop(s.cr, s.c, s.w, s.h, s.p.step, true); }},
    {"plain", [](const SceneCall& s) { sceneBackdrop(s.cr, s.c, s.w, s.h, s.p.step, false); }},
    {"school", [](const SceneCall& s) { sceneSchool(s.cr, s.c, s.w, s.h, false); }},
    {"evilschool",
     [](const SceneCall& s) {
         sceneSky(s.cr, 0xFF2A0A30, s.w, s.h, false, s.seed);
         sceneSchool(s.cr, s.c, s.w, s.h, true);
     }},
    {"snow", [](const SceneCall& s) { sceneSnow(s.cr, s.c, s.w, s.h, s.p.step, s.seed); }},
    {"stagefront", [](const SceneCall& s) { sceneFloor(s.cr, s.c, s.w, s.h, 0.0, true, false, s.seed); }},
    {"stageback",
     [](const SceneCall& s) {
         // The wall covers the whole picture and may fade its rim, so the floor has to follow it.
         sceneWall(s.cr, s.c, s.w, s.h, true);
         sceneFloor(s.cr, shade(opaque(s.c), -0.2), s.w, s.h, s.level(0.8), false, false, s.seed);
     }},
    {"banner",
     [](const SceneCall& s) {
         vertical(s.cr, 0, s.h, shade(opaque(s.c), 0.2), shade(opaque(s.c), -0.1));
         cairo_paint(s.cr);
         sceneBackdrop(s.cr, opaque(s.c), s.w, s.h, s.p.step, true);
     }},
};

} // namespace

void Art::scene(cairo_t* cr, const Picture& p, double w, double h) {
    // The step is not part of the seed, so the drawings of one animation share a layout and only
    // their moving parts differ. The text is, so two pictures of one subject can be told apart by
    // their text.
    const SceneCall call{cr, p, w, h, seedOf(p.text + p.subject), p.color};
    for (const SceneKind& kind : kSceneKinds)
        if (p.subject == kind.subject) return kind.draw(call);
    sceneWall(cr, p.color, w, h, false);
}

} // namespace packgen
