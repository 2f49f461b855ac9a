#include "tools/packgen/Art.h"

#include "tools/packgen/CairoKit.h"

#include <algorithm>
#include <iterator>
#include <map>

// The pack's people: one jointed figure drawn in the colours and silhouette of each id, posed
// by the animation its drawing belongs to; and their faces for the health icons.
namespace packgen {

using namespace kit;

namespace {

enum class Hair { CAP, LONG, SPIKES, HORNS, HOOD, BUN, SLICK, GHOST, PUMPKIN, BALD };

struct Look {
    uint32_t skin, hair, top, bottom, shoes, accent;
    Hair style;
    double build = 1.0; // shoulder and hip width
    double head = 12;   // head radius, in hundredths of the figure's height
    bool speaker = false;
    bool coat = false;
};

Look lookOf(const std::string& id) {
    const auto bf = [](uint32_t top, uint32_t bottom) {
        return Look{0xFFFFD9B8, 0xFF2FB7D6, top, bottom, 0xFFE8E8F0, 0xFFE8303A, Hair::CAP, 0.9, 14.5};
    };
    static const std::map<std::string, Look> looks = {
        {"bf", bf(0xFFF4F4F8, 0xFF2A4FC0)},
        {"bf-qm", bf(0xFFB89CF0, 0xFF2A2F70)},
        {"bf-bonus", bf(0xFF202024, 0xFF5A2A9A)},
        {"bf-fail", bf(0xFFFF9A40, 0xFF2A4FC0)},
        {"bf-car", bf(0xFFF4F4F8, 0xFF2A4FC0)},
        {"bf-christmas", bf(0xFFD42A2A, 0xFF2A4FC0)},
        {"bf-pixel", bf(0xFFF4F4F8, 0xFF2A4FC0)},
        {"bf-pixel-dead", bf(0xFFF4F4F8, 0xFF2A4FC0)},
        {"bf-old", bf(0xFFE9FF48, 0xFF2A4FC0)},
        {"gf",
         {0xFFFFE0CC, 0xFFB8122E, 0xFFE8304E, 0xFF1A1A22, 0xFFB8122E, 0xFFFFFFFF, Hair::LONG, 0.95, 12,
          true}},
        {"gf-qm",
         {0xFFFFE0CC, 0xFF8A1238, 0xFF9A5CF0, 0xFF1A1A22, 0xFF8A1238, 0xFFFFFFFF, Hair::LONG, 0.95, 12,
          true}},
        {"gf-bonus",
         {0xFFFFE0CC, 0xFFB8122E, 0xFF202024, 0xFF5A2A9A, 0xFFB8122E, 0xFFFFD040, Hair::LONG, 0.95, 12,
          true}},
        {"gf-car",
         {0xFFFFE0CC, 0xFFB8122E, 0xFFE8304E, 0xFF1A1A22, 0xFFB8122E, 0xFFFFFFFF, Hair::LONG, 0.95, 12}},
        {"gf-christmas",
         {0xFFFFE0CC, 0xFFB8122E, 0xFF2E8A3A, 0xFFD42A2A, 0xFFB8122E, 0xFFFFFFFF, Hair::LONG, 0.95, 12,
          true}},
        {"gf-pixel",
         {0xFFFFE0CC, 0xFFB8122E, 0xFFE8304E, 0xFF1A1A22, 0xFFB8122E, 0xFFFFFFFF, Hair::LONG, 0.95, 12,
          true}},
        {"dad",
         {0xFFE8D8F0, 0xFF141018, 0xFF5A2A8A, 0xFF2A1440, 0xFF101010, 0xFFD04040, Hair::SLICK, 1.2, 10.5}},
        {"mom",
         {0xFFFFE8E0, 0xFF2A1A2A, 0xFF141418, 0xFF141418, 0xFFD0203A, 0xFFD0203A, Hair::LONG, 0.95, 10.5}},
        {"mom-car",
         {0xFFFFE8E0, 0xFF2A1A2A, 0xFF141418, 0xFF141418, 0xFFD0203A, 0xFFD0203A, Hair::LONG, 0.95, 10.5}},
        {"monster",
         {0xFFB8C83A, 0xFF5A6A10, 0xFF3A3A48, 0xFF2A2A30, 0xFF101010, 0xFFFFE040, Hair::BALD, 1.0, 13}},
        {"monster-christmas",
         {0xFFB8C83A, 0xFF5A6A10, 0xFFC02020, 0xFF2A2A30, 0xFF101010, 0xFFFFFFFF, Hair::BALD, 1.0, 13}},
        {"parents-christmas",
         {0xFFE8D8F0, 0xFF141018, 0xFFC02030, 0xFF2A1440, 0xFF101010, 0xFFFFFFFF, Hair::SLICK, 1.25, 10.5}},
        {"zibo",
         {0xFFF0C8A0, 0xFFFF6A00, 0xFFFF8A20, 0xFF3A2A60, 0xFF202020, 0xFFFFE070, Hair::HOOD, 1.0, 12.5}},
        {"sorvane",
         {0xFFFFE6CC, 0xFFFF9A50, 0xFF3A5AC8, 0xFF2A2A48, 0xFF202020, 0xFFFFFFFF, Hair::BUN, 0.95, 13}},
        {"sorvane-angry",
         {0xFFFFC8B8, 0xFFE05A30, 0xFF2A3A90, 0xFF2A2A48, 0xFF202020, 0xFFFF3030, Hair::BUN, 0.95, 13}},
        {"spirit",
         {0xFFFF3C6E, 0xFF8A0A2A, 0xFFFF3C6E, 0xFFFF3C6E, 0xFFFF3C6E, 0xFFFFFFFF, Hair::GHOST, 1.0, 16}},
        {"spooky",
         {0xFFF0F0E8, 0xFFFF8A10, 0xFF3A2A1A, 0xFF2A2014, 0xFF101010, 0xFF40D060, Hair::PUMPKIN, 0.85, 14}},
        {"Vexlin",
         {0xFFD8C8FA, 0xFF3A1A6A, 0xFF7A3FBF, 0xFF2A1450, 0xFF141018, 0xFFF9CF51, Hair::HORNS, 1.05, 11,
          false, true}},
        {"Vexlin-qm",
         {0xFFD8C8FA, 0xFF3A1A6A, 0xFF4A2A9A, 0xFF1A0A30, 0xFF141018, 0xFF7BD6F6, Hair::HORNS, 1.05, 11,
          false, true}},
        {"Vexlin-bonus",
         {0xFFD8C8FA, 0xFF3A1A6A, 0xFF202024, 0xFF5A2A9A, 0xFF141018, 0xFFFFD040, Hair::HORNS, 1.05, 11,
          false, true}},
        {"vexlin-fall",
         {0xFFD8C8FA, 0xFF3A1A6A, 0xFF7A3FBF, 0xFF2A1450, 0xFF141018, 0xFFF9CF51, Hair::HORNS, 1.05, 11,
          false, true}},
        {"gritholt",
         {0xFFE0B890, 0xFF3A5A10, 0xFF6B8E23, 0xFF3A3020, 0xFF202020, 0xFFFFFFFF, Hair::SPIKES, 1.1, 12}},
        {"face",
         {0xFFD0D0D0, 0xFF707070, 0xFFA1A1A1, 0xFF606060, 0xFF303030, 0xFFFFFFFF, Hair::BALD, 1.0, 12}},
        {"santa",
         {0xFFFFE0CC, 0xFFF4F4F4, 0xFFD42A2A, 0xFFD42A2A, 0xFF141414, 0xFFFFFFFF, Hair::BALD, 1.4, 11}},
        {"dancer",
         {0xFFFFE0D0, 0xFFF06090, 0xFFF48FB1, 0xFF3A2A50, 0xFF202020, 0xFFFFFFFF, Hair::LONG, 0.9, 12}},
        {"fan", {0xFFFFE6CC, 0xFF5A3A20, 0xFFCE93D8, 0xFF3A2A50, 0xFF202020, 0xFFFFFFFF, Hair::BUN, 0.9, 14}},
    };
    const auto it = looks.find(id);
    if (it != looks.end()) return it->second;
    return looks.at("face");
}

// Joint angles in degrees from straight down, positive towards where the figure looks.
struct Pose {
    double frontShoulder = 20, frontElbow = 70, backShoulder = -12, backElbow = -15;
    double lean = 0;     // degrees, positive forward
    double crouch = 0;   // hundredths of the height the hips sink
    double sway = 0;     // sideways shift of the upper body
    double headTilt = 0; // degrees
    double lookX = 1, lookY = 0;
    int mouth = 0; // 0 closed smile, 1 open singing, 2 frown, 3 wide open
    bool miss = false;
    bool fallen = false;
    double glow = 0;
};

bool named(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// Where a drawing falls in its animation: t runs from 0 at the first drawing to 1 at the last,
// and a held reach settles back a little over it.
struct PoseMoment {
    int step, facing;
    double t, settle;
};

// A figure looking right that sings "left" reaches behind itself.
void poseSingSideways(Pose& p, const std::string& name, const PoseMoment& m) {
    const int screen = named(name, "LEFT") ? -1 : 1;
    if (screen == m.facing) {
        p.frontShoulder = 96 * m.settle;
        p.frontElbow = 4;
        p.lean = 9 * m.settle;
        p.lookX = 1;
    } else {
        p.backShoulder = -96 * m.settle;
        p.backElbow = -4;
        p.frontShoulder = 30;
        p.frontElbow = 80;
        p.lean = -9 * m.settle;
        p.lookX = -1;
    }
    p.mouth = 1;
}

void poseSingUp(Pose& p, const std::string&, const PoseMoment& m) {
    p.frontShoulder = 165 * m.settle;
    p.frontElbow = 10;
    p.backShoulder = -30;
    p.crouch = -1.5;
    p.headTilt = -10;
    p.lookY = -1;
    p.mouth = 3;
}

void poseSingDown(Pose& p, const std::string&, const PoseMoment& m) {
    p.frontShoulder = 50;
    p.frontElbow = 70;
    p.backShoulder = -40;
    p.backElbow = -50;
    p.crouch = 9 * m.settle;
    p.lean = 14;
    p.headTilt = 8;
    p.lookY = 1;
    p.mouth = 1;
}

void poseHey(Pose& p, const std::string&, const PoseMoment&) {
    p.frontShoulder = 170;
    p.frontElbow = -25;
    p.mouth = 3;
}

void poseCheer(Pose& p, const std::string&, const PoseMoment& m) {
    p.frontShoulder = 160;
    p.backShoulder = -160;
    p.frontElbow = 20;
    p.backElbow = -20;
    p.mouth = 3;
    p.crouch = m.step % 2 ? 0 : -2;
}

void poseSad(Pose& p, const std::string&, const PoseMoment&) {
    p.frontShoulder = 5;
    p.backShoulder = -5;
    p.frontElbow = 10;
    p.backElbow = -10;
    p.headTilt = 14;
    p.lookY = 1;
    p.mouth = 2;
}

void poseScared(Pose& p, const std::string&, const PoseMoment& m) {
    p.frontShoulder = 70;
    p.frontElbow = 100;
    p.backShoulder = 50;
    p.backElbow = 100;
    p.sway = m.step % 2 ? 1.2 : -1.2;
    p.crouch = 3;
    p.mouth = 2;
}

void poseFallen(Pose& p, const std::string& name, const PoseMoment& m) {
    p.fallen = true;
    p.mouth = 2;
    p.glow = named(name, "confirm") ? 0.6 - 0.15 * m.t : 0;
}

void poseReaction(Pose& p, const std::string&, const PoseMoment&) {
    p.frontShoulder = 120;
    p.backShoulder = -120;
    p.frontElbow = 40;
    p.backElbow = -40;
    p.mouth = 3;
}

void poseDance(Pose& p, const std::string& name, const PoseMoment& m) {
    const double side = named(name, "danceRight") ? 1 : -1;
    const double beat = std::sin(M_PI * m.t);
    p.sway = side * m.facing * 2.5 * (0.5 + beat);
    p.headTilt = side * m.facing * 8;
    p.crouch = 2.5 * (1 - beat);
    p.frontShoulder = 30 + 20 * beat;
    p.backShoulder = -30 - 20 * beat;
    p.frontElbow = 110;
    p.backElbow = -110;
}

// A bob on the beat, sinking then rising over the drawings.
void poseIdle(Pose& p, const std::string&, const PoseMoment& m) {
    const double bob = std::sin(M_PI * std::min(1.0, m.t * 1.3));
    p.crouch = 2.2 * (1 - bob) + 0.3;
    p.frontShoulder = 22 + 4 * bob;
    p.backShoulder = -12 - 4 * bob;
}

// The poses by the words of the animation's name; the first kind whose word the name holds is
// the one drawn, and a name holding none of them idles.
struct PoseKind {
    const char* words[4];
    void (*shape)(Pose& p, const std::string& name, const PoseMoment& m);
};

const PoseKind kPoseKinds[] = {
    {{"LEFT", "RIGHT"}, poseSingSideways},
    {{"UP"}, poseSingUp},
    {{"DOWN"}, poseSingDown},
    {{"hey"}, poseHey},
    {{"cheer"}, poseCheer},
    {{"sad"}, poseSad},
    {{"scared", "shaking"}, poseScared},
    {{"death", "dies", "Dead", "Death"}, poseFallen},
    {{"vexlin", "reaction"}, poseReaction},
    {{"danceLeft", "danceRight", "hair"}, poseDance},
};

bool isKind(const PoseKind& kind, const std::string& name) {
    for (const char* word : kind.words)
        if (word && named(name, word)) return true;
    return false;
}

// The pose of one drawing. Directions are the screen's.
Pose poseOf(const std::string& name, int step, int steps, int facing) {
    Pose p;
    const double t = steps > 1 ? static_cast<double>(step) / (steps - 1) : 0;
    const PoseMoment moment{step, facing, t, 1.0 - 0.12 * t};
    const bool miss = named(name, "miss") || named(name, "MISS");
    p.miss = miss;
    const auto kind = std::find_if(std::begin(kPoseKinds), std::end(kPoseKinds),
                                   [&](const PoseKind& k) { return isKind(k, name); });
    (kind != std::end(kPoseKinds) ? kind->shape : poseIdle)(p, name, moment);
    if (miss) {
        p.mouth = 2;
        p.headTilt += 10;
        p.lookY = 1;
    }
    return p;
}

struct Ink {
    double line; // outline width
    uint32_t edge;
};

void limb(cairo_t* cr, double x0, double y0, double a1, double l1, double a2, double l2, double width,
          uint32_t fill, const Ink& ink, double* endX = nullptr, double* endY = nullptr) {
    const double r1 = a1 * M_PI / 180, r2 = (a1 + a2) * M_PI / 180;
    const double x1 = x0 + std::sin(r1) * l1, y1 = y0 + std::cos(r1) * l1;
    const double x2 = x1 + std::sin(r2) * l2, y2 = y1 + std::cos(r2) * l2;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paint(cr, ink.edge);
    cairo_set_line_width(cr, width + 2 * ink.line);
    cairo_stroke_preserve(cr);
    paint(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    if (endX) *endX = x2;
    if (endY) *endY = y2;
}

void face(cairo_t* cr, const Look& look, const Pose& pose, double hx, double hy, double r, const Ink& ink,
          bool pixel) {
    // Eyes towards where the figure looks, a mouth below.
    const double ex = hx + r * 0.28 * pose.lookX, ey = hy - r * 0.05 + r * 0.1 * pose.lookY;
    for (const double dx : {-0.3, 0.32}) {
        const double x = ex + dx * r;
        if (pose.miss) {
            cairo_new_path(cr);
            cairo_move_to(cr, x - r * 0.13, ey - r * 0.08);
            cairo_line_to(cr, x + r * 0.13, ey + r * 0.02);
            paint(cr, ink.edge);
            cairo_set_line_width(cr, std::max(1.0, r * 0.09));
            cairo_stroke(cr);
            continue;
        }
        ellipse(cr, x, ey, r * 0.15, r * 0.22);
        paint(cr, 0xFFFFFFFF);
        cairo_fill_preserve(cr);
        paint(cr, ink.edge);
        cairo_set_line_width(cr, std::max(pixel ? 1.0 : 0.5, r * 0.04));
        cairo_stroke(cr);
        ellipse(cr, x + r * 0.05 * pose.lookX, ey + r * 0.06 * pose.lookY, r * 0.08, r * 0.12);
        paint(cr, look.style == Hair::GHOST ? 0xFFFFFFFF : 0xFF141018);
        cairo_fill(cr);
    }
    const double mx = hx + r * 0.25 * pose.lookX, my = hy + r * 0.45;
    cairo_new_path(cr);
    switch (pose.mouth) {
    case 1: ellipse(cr, mx, my, r * 0.18, r * 0.14); break;
    case 3: ellipse(cr, mx, my, r * 0.22, r * 0.2); break;
    case 2:
        cairo_move_to(cr, mx - r * 0.2, my + r * 0.08);
        cairo_curve_to(cr, mx - r * 0.1, my - r * 0.08, mx + r * 0.1, my - r * 0.08, mx + r * 0.2,
                       my + r * 0.08);
        break;
    default:
        cairo_move_to(cr, mx - r * 0.2, my - r * 0.04);
        cairo_curve_to(cr, mx - r * 0.1, my + r * 0.1, mx + r * 0.1, my + r * 0.1, mx + r * 0.2,
                       my - r * 0.04);
    }
    if (pose.mouth == 1 || pose.mouth == 3) {
        paint(cr, 0xFF4A0A1A);
        cairo_fill(cr);
    } else {
        paint(cr, ink.edge);
        cairo_set_line_width(cr, std::max(1.0, r * 0.08));
        cairo_stroke(cr);
    }
}

void hairBehind(cairo_t* cr, const Look& look, double hx, double hy, double r, double sway, const Ink& ink) {
    if (look.style == Hair::LONG) {
        cairo_new_path(cr);
        cairo_move_to(cr, hx - r * 1.1, hy - r * 0.2);
        cairo_curve_to(cr, hx - r * 1.5 - sway, hy + r * 1.5, hx - r * 1.2 - sway, hy + r * 2.6,
                       hx - r * 0.2 - sway, hy + r * 2.8);
        cairo_line_to(cr, hx + r * 0.6 - sway, hy + r * 2.4);
        cairo_curve_to(cr, hx + r * 0.9, hy + r * 1.2, hx + r * 1.2, hy + r * 0.5, hx + r * 1.05,
                       hy - r * 0.1);
        cairo_close_path(cr);
        fillAndOutline(cr, look.hair, ink.edge, ink.line);
    } else if (look.style == Hair::CAP || look.style == Hair::SPIKES) {
        // Spikes out of the back of the head.
        cairo_new_path(cr);
        cairo_move_to(cr, hx - r * 0.2, hy - r * 0.9);
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI * (0.95 + 0.18 * i);
            cairo_line_to(cr, hx + std::cos(a) * r * 1.55, hy + std::sin(a) * r * 1.3 - r * 0.1);
            const double b = a + 0.09 * M_PI;
            cairo_line_to(cr, hx + std::cos(b) * r * 0.9, hy + std::sin(b) * r * 0.9);
        }
        cairo_close_path(cr);
        fillAndOutline(cr, look.hair, ink.edge, ink.line);
    } else if (look.style == Hair::HOOD) {
        ellipse(cr, hx - r * 0.1, hy - r * 0.05, r * 1.35, r * 1.3);
        fillAndOutline(cr, shade(look.top, -0.1), ink.edge, ink.line);
    }
}

// A cap with its peak to the front.
void capFront(cairo_t* cr, const Look& look, double hx, double hy, double r, const Ink& ink) {
    cairo_new_path(cr);
    cairo_arc(cr, hx, hy - r * 0.15, r * 1.02, M_PI * 1.02, M_PI * 1.98);
    cairo_close_path(cr);
    fillAndOutline(cr, look.accent, ink.edge, ink.line);
    cairo_new_path(cr);
    cairo_move_to(cr, hx + r * 0.2, hy - r * 0.22);
    cairo_curve_to(cr, hx + r * 1.2, hy - r * 0.35, hx + r * 1.7, hy - r * 0.2, hx + r * 1.65, hy - r * 0.05);
    cairo_line_to(cr, hx + r * 0.2, hy - r * 0.02);
    cairo_close_path(cr);
    fillAndOutline(cr, shade(look.accent, -0.25), ink.edge, ink.line);
    ellipse(cr, hx - r * 0.1, hy - r * 0.62, r * 0.35, r * 0.2);
    paint(cr, 0xFFFFFFFF, 0.9);
    cairo_fill(cr);
}

void bunKnot(cairo_t* cr, const Look& look, double hx, double hy, double r, const Ink& ink) {
    ellipse(cr, hx - r * 0.5, hy - r * 1.05, r * 0.45, r * 0.4);
    fillAndOutline(cr, look.hair, ink.edge, ink.line);
}

void slickQuiff(cairo_t* cr, const Look& look, double hx, double hy, double r, const Ink& ink) {
    cairo_new_path(cr);
    cairo_move_to(cr, hx - r * 0.9, hy - r * 0.5);
    cairo_curve_to(cr, hx - r * 1.6, hy - r * 1.1, hx - r * 0.5, hy - r * 1.5, hx + r * 0.6, hy - r * 0.95);
    cairo_close_path(cr);
    fillAndOutline(cr, look.hair, ink.edge, ink.line);
}

void spikesOnTop(cairo_t* cr, const Look& look, double hx, double hy, double r, const Ink& ink) {
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i) {
        const double a = M_PI * (1.1 + 0.2 * i);
        cairo_line_to(cr, hx + std::cos(a) * r * 0.85, hy + std::sin(a) * r * 0.85);
        cairo_line_to(cr, hx + std::cos(a + 0.1 * M_PI) * r * 1.6, hy + std::sin(a + 0.1 * M_PI) * r * 1.6);
    }
    cairo_close_path(cr);
    fillAndOutline(cr, look.hair, ink.edge, ink.line);
}

// Hair over the crown, and what each style adds on top of it.
void crownHair(cairo_t* cr, const Look& look, double hx, double hy, double r, const Ink& ink) {
    cairo_new_path(cr);
    cairo_arc(cr, hx, hy, r * 1.04, M_PI * 0.95, M_PI * 1.95);
    cairo_curve_to(cr, hx + r * 0.6, hy - r * 0.55, hx, hy - r * 0.45, hx - r * 0.45, hy - r * 0.25);
    cairo_close_path(cr);
    fillAndOutline(cr, look.hair, ink.edge, ink.line);
    if (look.style == Hair::BUN)
        bunKnot(cr, look, hx, hy, r, ink);
    else if (look.style == Hair::SLICK)
        slickQuiff(cr, look, hx, hy, r, ink);
    else if (look.style == Hair::SPIKES)
        spikesOnTop(cr, look, hx, hy, r, ink);
}

void hornsFront(cairo_t* cr, const Look& look, double hx, double hy, double r, const Ink& ink) {
    cairo_new_path(cr);
    cairo_arc(cr, hx, hy, r * 1.05, M_PI * 0.9, M_PI * 2.0);
    cairo_curve_to(cr, hx + r * 0.5, hy - r * 0.4, hx - r * 0.2, hy - r * 0.7, hx - r * 0.9, hy + r * 0.6);
    cairo_close_path(cr);
    fillAndOutline(cr, look.hair, ink.edge, ink.line);
    for (const double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        const double bx = hx + side * r * 0.55, by = hy - r * 0.8;
        cairo_move_to(cr, bx - r * 0.22, by);
        cairo_curve_to(cr, bx + side * r * 0.1, by - r * 0.9, bx + side * r * 0.8, by - r * 1.2,
                       bx + side * r * 0.9, by - r * 1.5);
        cairo_curve_to(cr, bx + side * r * 0.5, by - r * 0.9, bx + side * r * 0.2, by - r * 0.5,
                       bx + r * 0.22, by + r * 0.05);
        cairo_close_path(cr);
        fillAndOutline(cr, look.accent, ink.edge, ink.line);
    }
}

// A pumpkin worn as a hat, its stalk on top.
void pumpkinHat(cairo_t* cr, const Look& look, double hx, double hy, double r, const Ink& ink) {
    ellipse(cr, hx, hy - r * 0.75, r * 1.15, r * 0.6);
    fillAndOutline(cr, look.hair, ink.edge, ink.line);
    cairo_new_path(cr);
    cairo_rectangle(cr, hx - r * 0.1, hy - r * 1.55, r * 0.2, r * 0.35);
    fillAndOutline(cr, look.accent, ink.edge, ink.line);
}

// Small horns on a bald head; only the big-headed ones wear them.
void baldHorns(cairo_t* cr, const Look& look, double hx, double hy, double r, const Ink& ink) {
    if (look.head <= 12.5) return;
    for (const double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, hx + side * r * 0.5 - r * 0.15, hy - r * 0.85);
        cairo_line_to(cr, hx + side * r * 0.75, hy - r * 1.45);
        cairo_line_to(cr, hx + side * r * 0.5 + r * 0.15, hy - r * 0.8);
        cairo_close_path(cr);
        fillAndOutline(cr, look.accent, ink.edge, ink.line);
    }
}

void hairFront(cairo_t* cr, const Look& look, double hx, double hy, double r, const Ink& ink) {
    switch (look.style) {
    case Hair::CAP: capFront(cr, look, hx, hy, r, ink); break;
    case Hair::LONG:
    case Hair::BUN:
    case Hair::SLICK:
    case Hair::SPIKES: crownHair(cr, look, hx, hy, r, ink); break;
    case Hair::HORNS: hornsFront(cr, look, hx, hy, r, ink); break;
    case Hair::PUMPKIN: pumpkinHat(cr, look, hx, hy, r, ink); break;
    case Hair::BALD: baldHorns(cr, look, hx, hy, r, ink); break;
    case Hair::HOOD:
    case Hair::GHOST: break;
    }
}

// Where a posed figure's parts sit, in the body's units.
struct BodyFrame {
    double hipY, sx, sy; // the hips' height, the shoulders' middle
    double r, hx, hy;    // the head's radius and middle
    double shoulderW;
};

BodyFrame bodyFrame(const Look& look, const Pose& pose) {
    BodyFrame f;
    f.hipY = -40 + pose.crouch;
    const double shoulderY = -73 + pose.crouch;
    const double lean = pose.lean * M_PI / 180;
    const double upX = std::sin(lean) * (f.hipY - shoulderY) + pose.sway;
    f.sx = upX;
    f.sy = f.hipY - std::cos(lean) * (f.hipY - shoulderY);
    f.r = look.head;
    f.hx = f.sx + std::sin(lean + pose.headTilt * M_PI / 180) * (f.r + 3);
    f.hy = f.sy - std::cos(lean) * (f.r + 2);
    f.shoulderW = 14 * look.build;
    return f;
}

// Legs bent at the knee by the crouch, with their shoes, and a long coat over them.
void legs(cairo_t* cr, const Look& look, const Pose& pose, const Ink& ink, const BodyFrame& f) {
    const double build = look.build;
    const double knee = std::min(80.0, pose.crouch * 5);
    for (const double side : {-1.0, 1.0}) {
        double fx = 0, fy = 0;
        limb(cr, side * 5 * build, f.hipY, side * 6 + knee * 0.6, 20, -knee * 1.2, 20, 12.5 * build,
             look.bottom, ink, &fx, &fy);
        ellipse(cr, fx + 3, fy + 1, 8, 4.2);
        fillAndOutline(cr, look.shoes, ink.edge, ink.line);
    }
    if (look.coat) {
        cairo_new_path(cr);
        cairo_move_to(cr, f.sx - 12 * build, f.sy + 3);
        cairo_line_to(cr, f.sx + 12 * build, f.sy + 3);
        cairo_line_to(cr, 14 * build + pose.sway * 0.5, -12 + pose.crouch);
        cairo_line_to(cr, -16 * build + pose.sway * 0.5, -10 + pose.crouch);
        cairo_close_path(cr);
        fillAndOutline(cr, shade(look.top, -0.25), ink.edge, ink.line);
    }
}

// The torso, shaded across, with a stripe of the accent over the chest; a ghost trails a wisp
// instead of legs.
void torso(cairo_t* cr, const Look& look, const Pose& pose, const Ink& ink, const BodyFrame& f, bool pixel) {
    const double build = look.build, sx = f.sx, sy = f.sy, shoulderW = f.shoulderW;
    const uint32_t top = look.top;
    cairo_new_path(cr);
    if (look.style == Hair::GHOST) {
        cairo_move_to(cr, sx - shoulderW, sy);
        cairo_curve_to(cr, sx - shoulderW * 1.3, f.hipY, -6, -14, 4, -4);
        cairo_curve_to(cr, 2, -18, sx + shoulderW * 1.4, f.hipY, sx + shoulderW, sy);
    } else {
        cairo_move_to(cr, sx - shoulderW, sy);
        cairo_line_to(cr, sx + shoulderW, sy);
        cairo_line_to(cr, 12 * build + pose.sway * 0.4, f.hipY + 3);
        cairo_line_to(cr, -12 * build + pose.sway * 0.4, f.hipY + 3);
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(sx - shoulderW, 0, sx + shoulderW, 0);
    stop(g, 0, shade(top, -0.25));
    stop(g, 0.6, top);
    stop(g, 1, shade(top, 0.2));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    paint(cr, ink.edge);
    cairo_set_line_width(cr, ink.line);
    cairo_stroke(cr);
    if (look.style != Hair::GHOST && !pixel) {
        cairo_new_path(cr);
        cairo_move_to(cr, sx - shoulderW * 0.85, sy + 8);
        cairo_line_to(cr, sx + shoulderW * 0.85, sy + 8);
        paint(cr, look.accent, 0.85);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

void head(cairo_t* cr, const Look& look, const Pose& pose, const Ink& ink, const BodyFrame& f, bool pixel) {
    const double hx = f.hx, hy = f.hy, r = f.r;
    hairBehind(cr, look, hx, hy, r, pose.sway, ink);
    ellipse(cr, hx, hy, r, r * 1.02);
    vertical(cr, hy - r, hy + r, shade(look.skin, 0.1), shade(look.skin, -0.12));
    cairo_fill_preserve(cr);
    paint(cr, ink.edge);
    cairo_set_line_width(cr, ink.line);
    cairo_stroke(cr);
    if (look.style == Hair::PUMPKIN) {
        // A skull face under the pumpkin.
        ellipse(cr, hx + r * 0.2, hy + r * 0.1, r * 0.7, r * 0.55);
        paint(cr, 0xFFFFFFFF, 0.5);
        cairo_fill(cr);
    }
    face(cr, look, pose, hx, hy, r, ink, pixel);
    hairFront(cr, look, hx, hy, r, ink);
}

// The front arm, its hand and the microphone it holds.
void frontArm(cairo_t* cr, const Look& look, const Pose& pose, const Ink& ink, const BodyFrame& f) {
    double mx = 0, my = 0;
    limb(cr, f.sx + f.shoulderW * 0.6, f.sy + 3, pose.frontShoulder, 15, pose.frontElbow, 14,
         9.5 * look.build, look.top, ink, &mx, &my);
    ellipse(cr, mx, my, 4.6, 4.6);
    fillAndOutline(cr, look.skin, ink.edge, ink.line * 0.8);
    const double a = (pose.frontShoulder + pose.frontElbow) * M_PI / 180;
    cairo_new_path(cr);
    cairo_move_to(cr, mx, my);
    cairo_line_to(cr, mx - std::sin(a) * 7, my - std::cos(a) * 7);
    paint(cr, 0xFF202028);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    ellipse(cr, mx - std::sin(a) * 8.5, my - std::cos(a) * 8.5, 2.8, 2.8);
    fillAndOutline(cr, 0xFF9090A0, ink.edge, ink.line * 0.6);
}

// The figure with its feet at the origin, looking towards +x, one unit a hundredth of its height.
void body(cairo_t* cr, const Look& look, const Pose& pose, const Ink& ink, bool pixel) {
    const BodyFrame f = bodyFrame(look, pose);
    if (look.style != Hair::GHOST) legs(cr, look, pose, ink, f);
    limb(cr, f.sx - f.shoulderW * 0.7, f.sy + 3, pose.backShoulder, 15, pose.backElbow, 14, 9.5 * look.build,
         shade(look.top, -0.2), ink);
    torso(cr, look, pose, ink, f, pixel);
    head(cr, look, pose, ink, f, pixel);
    frontArm(cr, look, pose, ink, f);
}

void speaker(cairo_t* cr, double halfWidth, double height, const Ink& ink, int step) {
    roundedRect(cr, -halfWidth, -height, 2 * halfWidth, height, 3);
    vertical(cr, -height, 0, 0xFF4A4A58, 0xFF1A1A22);
    cairo_fill_preserve(cr);
    paint(cr, ink.edge);
    cairo_set_line_width(cr, ink.line);
    cairo_stroke(cr);
    const double pulse = step % 2 ? 0.95 : 1.0;
    for (const double side : {-0.5, 0.5}) {
        ellipse(cr, side * halfWidth, -height * 0.5, halfWidth * 0.36 * pulse, halfWidth * 0.36 * pulse);
        paint(cr, 0xFF0C0C10);
        cairo_fill_preserve(cr);
        paint(cr, 0xFF7A7A8A);
        cairo_set_line_width(cr, ink.line);
        cairo_stroke(cr);
        ellipse(cr, side * halfWidth, -height * 0.5, halfWidth * 0.12, halfWidth * 0.12);
        paint(cr, 0xFF5A5A6A);
        cairo_fill(cr);
    }
}

// The scale about an anchor and the lift that keep a recorded drawing inside a rectangle: a
// drawing that fits is left as it is; one that reaches past a side shrinks towards the anchor,
// and one past the bottom is lifted.
struct Fit {
    double scale = 1, lift = 0;
};

Fit fitInside(cairo_surface_t* recording, double ax, double ay, double left, double top, double right,
              double bottom) {
    double ex = 0, ey = 0, ew = 0, eh = 0;
    cairo_recording_surface_ink_extents(recording, &ex, &ey, &ew, &eh);
    Fit fit;
    if (ew <= 0 || eh <= 0) return fit;
    const double el = ex, er = ex + ew, et = ey, eb = ey + eh;
    if (el < left && ax > el) fit.scale = std::min(fit.scale, (ax - left) / (ax - el));
    if (er > right && er > ax) fit.scale = std::min(fit.scale, (right - ax) / (er - ax));
    for (int round = 0; round < 3; ++round) {
        fit.lift = std::max(0.0, ay + fit.scale * (eb - ay) - bottom);
        const double topNow = ay + fit.scale * (et - ay) - fit.lift;
        if (topNow >= top) break;
        // Too tall: the whole height fits between top and bottom once lifted, or shrinks
        // towards the anchor when nothing needs lifting.
        fit.scale = std::min(fit.scale, fit.lift > 0 ? (bottom - top) / (eb - et) : (ay - top) / (ay - et));
    }
    return fit;
}

void replay(cairo_t* cr, cairo_surface_t* recording, double ax, double ay, const Fit& fit) {
    cairo_save(cr);
    cairo_translate(cr, ax, ay - fit.lift);
    cairo_scale(cr, fit.scale, fit.scale);
    cairo_translate(cr, -ax, -ay);
    cairo_set_source_surface(cr, recording, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

void Art::figure(cairo_t* cr, const Picture& p, double w, double h) {
    const Look look = lookOf(p.subject);
    const int facing = p.facing >= 0 ? 1 : -1;
    Pose pose = poseOf(p.pose, p.step, p.steps, facing);
    // The figure's box: its feet at the bottom centre, its height the box's less a margin.
    const double bx = p.boxW > 0 ? p.boxX : 0, by = p.boxH > 0 ? p.boxY : 0;
    const double bw = p.boxW > 0 ? p.boxW : w, bh = p.boxH > 0 ? p.boxH : h;
    const double margin = std::max(1.0, bh * 0.03);
    double fh = bh - 2 * margin;
    if (look.speaker) fh *= 0.78;
    const double u = std::min(fh / 112, bw / 70);
    const Ink ink{p.pixel ? std::max(1.0, 1.2 / u) : 2.0, 0xFF18121E};
    // Fallen, the figure lies a fifth of its box above the box's foot: the game-over screen
    // opens with its camera at the world's origin, where a figure on the floor line of the
    // zoomed-out stages would lie on the screen's bottom edge.
    const double ax = bx + bw / 2, ay = pose.fallen ? by + bh * 0.8 : by + bh - margin;
    // Drawn first onto a recording, so the whole drawing can be measured and kept inside the
    // frame: a reaching hand, its microphone or the speaker's corner never meets the frame's edge.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rc = cairo_create(recording);
    cairo_set_antialias(rc, cairo_get_antialias(cr));
    cairo_translate(rc, ax, ay);
    if (look.speaker) {
        cairo_save(rc);
        cairo_scale(rc, u, u);
        speaker(rc, 34, 24, ink, p.step);
        cairo_restore(rc);
        cairo_translate(rc, 0, -24 * u);
    }
    if (pose.fallen) {
        // Down on the floor: the figure knelt and slumped forward.
        pose.crouch = 16;
        pose.lean = 35;
        pose.headTilt = 20;
        pose.frontShoulder = 10;
        pose.backShoulder = -10;
    }
    cairo_scale(rc, u * facing, u);
    body(rc, look, pose, ink, p.pixel);
    cairo_destroy(rc);
    const double inset = p.pixel ? 1 : 2;
    replay(cr, recording, ax, ay, fitInside(recording, ax, ay, inset, inset, w - inset, h - inset));
    cairo_surface_destroy(recording);
    if (pose.miss || pose.glow > 0) {
        // A miss shows bruised: everything drawn takes a purple cast.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        paint(cr, pose.miss ? 0xFF5A3AA0 : 0xFFFFFFFF, pose.miss ? 0.45 : pose.glow);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

void Art::icon(cairo_t* cr, const Picture& p, double w, double h) {
    // A face filling the upper part of the cell, so the score line under the bar stays clear.
    const Look look = lookOf(p.subject);
    Pose pose;
    pose.lookX = 0.6;
    const bool losing = p.pose == "losing", winning = p.pose == "winning";
    pose.mouth = losing ? 2 : winning ? 3 : 0;
    pose.miss = false;
    const double r = std::min(w, h) * 0.235;
    const double hx = w / 2, hy = h * 0.30;
    const Ink ink{p.pixel ? 1.0 : std::max(1.5, r * 0.07), 0xFF18121E};
    // The head is recorded first and then fitted under the cell's top and inside its sides, so a
    // pair of horns or a tall hat is drawn whole.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* outer = cr;
    cr = cairo_create(recording);
    cairo_set_antialias(cr, cairo_get_antialias(outer));
    if (losing) {
        // Losing: the head droops sideways.
        cairo_translate(cr, hx, hy);
        cairo_rotate(cr, 0.22);
        cairo_translate(cr, -hx, -hy + r * 0.08);
    }
    hairBehind(cr, look, hx, hy, r, 0, ink);
    ellipse(cr, hx, hy, r, r * 1.02);
    vertical(cr, hy - r, hy + r, shade(look.skin, 0.1), shade(look.skin, losing ? -0.35 : -0.12));
    cairo_fill_preserve(cr);
    paint(cr, ink.edge);
    cairo_set_line_width(cr, ink.line);
    cairo_stroke(cr);
    if (losing) {
        // Worried brows and a sweat drop.
        for (const double dx : {-0.25, 0.4}) {
            cairo_new_path(cr);
            cairo_move_to(cr, hx + dx * r - r * 0.15, hy - r * 0.2);
            cairo_line_to(cr, hx + dx * r + r * 0.15, hy - r * 0.32 + (dx < 0 ? 0 : r * 0.12));
            paint(cr, ink.edge);
            cairo_set_line_width(cr, ink.line);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, hx - r * 0.95, hy - r * 0.3);
        cairo_curve_to(cr, hx - r * 1.15, hy, hx - r * 1.1, hy + r * 0.15, hx - r * 0.95, hy + r * 0.15);
        cairo_curve_to(cr, hx - r * 0.8, hy + r * 0.15, hx - r * 0.75, hy, hx - r * 0.95, hy - r * 0.3);
        fillAndOutline(cr, 0xFF8AD8FF, ink.edge, ink.line * 0.6);
    }
    face(cr, look, pose, hx, hy, r, ink, p.pixel);
    hairFront(cr, look, hx, hy, r, ink);
    cairo_destroy(cr);
    cr = outer;
    // The bar's beat bump grows an icon by more than a quarter from its top, and the score line
    // runs 121 pixels below an icon's top: the face keeps to the upper 55 %, so even bumped at
    // the peak of a beat it ends some pixels above the score. Long hair falling behind the head
    // ends at that line on purpose.
    const double floor = h * 0.55, inset = p.pixel ? 1 : 2;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, floor);
    cairo_clip(cr);
    replay(cr, recording, hx, floor, fitInside(recording, hx, floor, inset, inset, w - inset, h * 10));
    cairo_restore(cr);
    cairo_surface_destroy(recording);
    if (losing) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        paint(cr, 0xFF203060, 0.3);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

} // namespace packgen
