#pragma once

// The game's screens read back as the rectangles their text covers on the 1280 x 720 screen, and
// drawn whole for a person to look at: shared by the game's screen tests.
//
// A sprite's rectangle is where its camera shows it: getScreenPosition (the position less the
// camera's scroll times the sprite's scroll factor) to that plus the sprite's hit box, which
// updateHitbox sets to the frame's size times the scale; a camera's zoom scales that about the
// camera's centre. Sprite letters are the members of each Alphabet row, taken one by one; a
// text field is one rectangle of its rendered size.

#include "engine/core/DefaultCamerasScope.h"
#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzG.h"
#include "engine/game/VzState.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/sprites/text/VzText.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/render/GLRenderer.h"
#include "source/text/Alphabet.h"
#include "tests/support/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vztest {

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

inline vudizi::VzCamera& cameraOf(vudizi::VzSprite& sprite) {
    const auto cameras = sprite.get_cameras();
    return cameras && !cameras->empty() ? *cameras->front() : *vudizi::VzG::camera;
}

inline Box screenBox(vudizi::VzSprite& sprite, double fromX = 0, double fromY = 0, double w = -1,
                     double h = -1) {
    vudizi::VzCamera& cam = cameraOf(sprite);
    const auto at = sprite.getScreenPosition(nullptr, &cam);
    const double zoom = cam.zoom;
    const double cx = cam.width / 2.0, cy = cam.height / 2.0;
    const double x0 = at->x + fromX * sprite.scale->x, y0 = at->y + fromY * sprite.scale->y;
    const double x1 = x0 + (w < 0 ? sprite.get_width() : w * sprite.scale->x);
    const double y1 = y0 + (h < 0 ? sprite.get_height() : h * sprite.scale->y);
    return {cam.x + cx + (x0 - cx) * zoom, cam.y + cy + (y0 - cy) * zoom, cam.x + cx + (x1 - cx) * zoom,
            cam.y + cy + (y1 - cy) * zoom};
}

inline Box around(const std::vector<Box>& boxes) {
    Box all = boxes.empty() ? Box{} : boxes.front();
    for (const Box& b : boxes)
        all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
               std::max(all.bottom, b.bottom)};
    return all;
}

// A text field without its trailing blank lines, which show nothing.
inline Box textBox(vudizi::text::VzText& text) {
    Box b = screenBox(text);
    std::vector<std::string> lines{""};
    for (const char c : text.text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    std::size_t shown = lines.size();
    while (shown > 1 && lines[shown - 1].find_first_not_of(' ') == std::string::npos) --shown;
    b.bottom = b.top + (b.bottom - b.top) * static_cast<double>(shown) / static_cast<double>(lines.size());
    return b;
}

// Where the ink of every drawing of a sprite's current animation falls on the screen. A
// portrait is fixed on the screen, unflipped, and its frames are the atlas's cells untrimmed:
// a frame pixel lands at the sprite's position less its offset, scaled about its origin.
inline Box inkOnScreen(const vudizi::VzSprite& sprite) {
    const auto& anim = sprite.animation->get_curAnim();
    std::vector<int32_t> drawings;
    if (anim && anim->frames) drawings = *anim->frames;
    const auto& bitmap = sprite.graphic->get_bitmap();
    const auto words = std::as_const(*bitmap).data();
    const int stride = bitmap->width();
    int left = stride, top = bitmap->height(), right = 0, bottom = 0;
    for (const int32_t index : drawings) {
        const auto& rect = sprite.frames->getByIndex(index)->get_frame();
        const int x0 = static_cast<int>(rect->x), y0 = static_cast<int>(rect->y);
        for (int fy = 0; fy < static_cast<int>(rect->height); ++fy)
            for (int fx = 0; fx < static_cast<int>(rect->width); ++fx)
                if ((words[static_cast<std::size_t>((y0 + fy) * stride + x0 + fx)] >> 24) >= 64) {
                    left = std::min(left, fx), right = std::max(right, fx + 1);
                    top = std::min(top, fy), bottom = std::max(bottom, fy + 1);
                }
    }
    const auto at = [&](double fx, double fy) {
        return std::pair{
            sprite.x - sprite.offset->x + sprite.origin->x + (fx - sprite.origin->x) * sprite.scale->x,
            sprite.y - sprite.offset->y + sprite.origin->y + (fy - sprite.origin->y) * sprite.scale->y};
    };
    const auto [l, t] = at(left, top);
    const auto [r, b] = at(right, bottom);
    return {l, t, r, b};
}

inline void expectOnScreen(const Box& b, const std::string& what) {
    EXPECT_GE(b.left, 0) << what << " " << b;
    EXPECT_LE(b.right, vudizi::VzG::width) << what << " " << b;
    EXPECT_GE(b.top, 0) << what << " " << b;
    EXPECT_LE(b.bottom, vudizi::VzG::height) << what << " " << b;
}

// Every text a screen shows: each text field as one rectangle, each row of sprite letters as its
// letters, found through the state's groups (and sprite groups) and its open substates. Hidden
// and fully faded texts, and fields with only blanks, show nothing and are left out.
struct ShownText {
    std::string what;
    std::vector<Box> boxes;
};

// Texts a test names, by the object that shows them.
using Names = std::vector<std::pair<const vudizi::VzBasic*, std::string>>;

inline void collectText(vudizi::VzBasic* object, std::vector<ShownText>& out, const Names& names) {
    if (!object || !object->exists || !object->visible) return;
    const auto named =
        std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == object; });
    const std::string name = named == names.end() ? std::string() : named->second;
    if (auto* row = dynamic_cast<game::Alphabet*>(object)) {
        std::vector<Box> shown;
        for (const auto& letter : row->get_members())
            if (letter && letter->exists && letter->visible && letter->alpha > 0)
                shown.push_back(screenBox(*letter));
        if (!shown.empty()) out.push_back({name.empty() ? "row \"" + row->text + "\"" : name, shown});
        return;
    }
    if (auto* text = dynamic_cast<vudizi::text::VzText*>(object)) {
        if (text->alpha > 0 && text->text.find_first_not_of(" \n") != std::string::npos)
            out.push_back(
                {name.empty() ? "text \"" + text->text.substr(0, 40) + "\"" : name, {textBox(*text)}});
        return;
    }
    if (vudizi::group::VzBaseGroup* group = vudizi::group::VzBaseGroup::resolveGroup(object)) {
        // A group's members are drawn by its cameras when they have none of their own.
        const vudizi::DefaultCamerasScope cameras(object->get_cameras());
        for (int32_t i = 0; i < group->length; ++i) collectText(group->basicMemberAt(i), out, names);
    }
}

inline std::vector<ShownText> shownText(vudizi::VzState& state, const Names& names) {
    std::vector<ShownText> out;
    for (vudizi::VzState* s = &state; s; s = s->subState.get()) collectText(s, out, names);
    return out;
}

inline bool offScreen(const Box& b) {
    return b.right <= 0 || b.left >= vudizi::VzG::width || b.bottom <= 0 || b.top >= vudizi::VzG::height;
}

// The layout check: every text that reaches the screen lies on it whole, and no two texts
// cover each other. A text wholly off the screen (a menu row scrolled away) is not shown; one
// with any letter on it is shown, and must be whole. Each
// `kept` entry names a case the screen's own positions make, whatever the sizes of the pack's
// art and fonts (parts of the texts' descriptions): a pair of texts that cover each other, or
// with an empty second name, a text that leaves the screen. `names` name texts for `kept`.
using Kept = std::vector<std::pair<std::string, std::string>>;
inline void expectLaidOut(vudizi::VzState& state, const std::string& screen, const Kept& kept = {},
                          const Names& names = {}) {
    const std::vector<ShownText> texts = shownText(state, names);
    EXPECT_FALSE(texts.empty()) << screen;
    const auto has = [](const std::string& what, const std::string& part) {
        return what.find(part) != std::string::npos;
    };
    for (const ShownText& t : texts) {
        const bool shown = !std::all_of(t.boxes.begin(), t.boxes.end(), offScreen);
        const bool excused = std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
            return k.second.empty() && has(t.what, k.first);
        });
        if (shown && !excused) expectOnScreen(around(t.boxes), screen + ": " + t.what);
    }
    const auto excused = [&](const std::string& a, const std::string& b) {
        return std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
            return !k.second.empty() &&
                   ((has(a, k.first) && has(b, k.second)) || (has(b, k.first) && has(a, k.second)));
        });
    };
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (excused(texts[i].what, texts[j].what)) continue;
            const auto covered = [&]() -> std::optional<std::pair<Box, Box>> {
                for (const Box& a : texts[i].boxes)
                    for (const Box& b : texts[j].boxes)
                        if (a.overlaps(b) && !offScreen(a) && !offScreen(b)) return std::pair{a, b};
                return std::nullopt;
            }();
            if (covered)
                ADD_FAILURE() << screen << ": " << texts[i].what << " " << covered->first << " covers "
                              << texts[j].what << " " << covered->second;
        }
}

// The game's whole screen as `root` shows it, drawn through the GL renderer on the offscreen
// driver in tiles of the shared context's size (the root moved under each tile, then put back).
inline vudizi::Ref<platform::BitmapData> renderScreen(platform::DisplayObject& root) {
    (void)GLTestContext::shared();
    auto renderer = vudizi::make<platform::GLRenderer>();
    constexpr int kTile = GLTestContext::kSize;
    const int width = vudizi::VzG::width, height = vudizi::VzG::height;
    const double x = root.get_x(), y = root.get_y();
    auto picture = vudizi::make<platform::BitmapData>(width, height, false, 0xFF000000);
    for (int ty = 0; ty < height; ty += kTile)
        for (int tx = 0; tx < width; tx += kTile) {
            root.set_x(x - tx);
            root.set_y(y - ty);
            renderer->render(root, kTile, kTile, 0xFF000000u);
            const auto tile = renderer->readPixels(0, 0, kTile, kTile);
            for (int py = 0; py < kTile && ty + py < height; ++py)
                for (int px = 0; px < kTile && tx + px < width; ++px)
                    picture->setPixel32(tx + px, ty + py, tile->getPixel32(px, py));
        }
    root.set_x(x);
    root.set_y(y);
    return picture;
}

// A picture kept as a PNG file in the build folder for a person to look at.
inline void keepScreenshot(platform::BitmapData& picture, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    const std::vector<uint8_t> png = picture.encodePNG();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

} // namespace vztest
