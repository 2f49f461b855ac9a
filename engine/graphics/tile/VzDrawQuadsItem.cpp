#include "engine/graphics/tile/VzDrawQuadsItem.h"

#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/tile/VzGraphicsShader.h"
#include "platform/display/Sprite.h"

#include <algorithm>

namespace vudizi::graphics::tile {

namespace {
template <class G> Ref<VzGraphicsShader> ownShader(const G& graphic) {
    if constexpr (requires { graphic.shader; }) {
        return graphic.shader;
    } else {
        // Graphics made before they carried a shader of their own share one.
        static const Ref<VzGraphicsShader> shared = make<VzGraphicsShader>();
        return shared;
    }
}
} // namespace

Ref<VzGraphicsShader> VzDrawQuadsItem::shaderOf(const VzGraphic& graphic) { return ownShader(graphic); }

void VzDrawQuadsItem::reset() {
    VzDrawBaseItem::reset();
    rects.clear();
    transforms.clear();
    alphas.clear();
    if (colorMultipliers) colorMultipliers->clear();
    if (colorOffsets) colorOffsets->clear();
}

void VzDrawQuadsItem::dispose() {
    VzDrawBaseItem::dispose();
    rects = {};
    transforms = {};
    alphas = {};
    colorMultipliers.reset();
    colorOffsets.reset();
}

namespace {
// n more values at the end, to be written through the pointer returned: one size check a quad and
// array instead of one a value. The vector grows by doubling, so a batch that has grown once
// allocates nothing more.
inline double* grow(std::vector<double>& v, std::size_t n) {
    const std::size_t size = v.size();
    v.resize(size + n);
    return v.data() + size;
}
} // namespace

// Runs once for every sprite drawn. Flattened: in a large translation unit the compiler leaves the
// vector's growth out of line, and a call for each array of each quad costs more than the copying.
[[gnu::flatten]] void VzDrawQuadsItem::addQuad(const frames::VzFrame& frame, const math::VzMatrix& matrix,
                                               const platform::ColorTransform* transform) {
    const math::VzRect& r = *frame.get_frame();
    double* rect = grow(rects, 4);
    rect[0] = r.x;
    rect[1] = r.y;
    rect[2] = r.width;
    rect[3] = r.height;
    double* m = grow(transforms, 6);
    m[0] = matrix.a;
    m[1] = matrix.b;
    m[2] = matrix.c;
    m[3] = matrix.d;
    m[4] = matrix.tx;
    m[5] = matrix.ty;
    const double alpha = transform ? transform->alphaMultiplier : 1.0;
    std::fill_n(grow(alphas, VERTICES_PER_QUAD), VERTICES_PER_QUAD, alpha);
    if (!colored && !hasColorOffsets) return;
    if (!colorMultipliers) colorMultipliers.emplace();
    if (!colorOffsets) colorOffsets.emplace();
    const platform::ColorTransform plain;
    const platform::ColorTransform& t = transform ? *transform : plain;
    const double multipliers[4] = {t.redMultiplier, t.greenMultiplier, t.blueMultiplier, 1.0};
    const double offsets[4] = {t.redOffset, t.greenOffset, t.blueOffset, t.alphaOffset};
    double* mul = grow(*colorMultipliers, 4 * VERTICES_PER_QUAD);
    double* off = grow(*colorOffsets, 4 * VERTICES_PER_QUAD);
    for (int32_t i = 0; i < VERTICES_PER_QUAD; ++i) {
        std::copy_n(multipliers, 4, mul + 4 * i);
        std::copy_n(offsets, 4, off + 4 * i);
    }
}

void VzDrawQuadsItem::setParameterValue(platform::ShaderParameter& parameter, bool value) {
    if (parameter.value.empty()) parameter.value.resize(1);
    parameter.value[0] = value ? 1.0 : 0.0;
}

void VzDrawQuadsItem::render(VzCamera& camera) {
    if (rects.empty() || !graphics) return;
    const bool colorTransform = colored || hasColorOffsets;
    Ref<VzGraphicsShader> used = shader ? shader : shaderOf(*graphics);
    if (!used || !camera.canvas) return;
    // The engine's own shader has a lean variant; a shader the caller passed is used as given.
    if (!colorTransform && !shader)
        if (const Ref<VzGraphicsShader>& plain = used->plainVariant()) used = plain;
    if (const Ref<platform::ShaderInput> input = used->bitmap()) {
        input->input = graphics->get_bitmap();
        input->filter = camera.antialiasing || antialiasing ? platform::TextureFilter::LINEAR
                                                            : platform::TextureFilter::NEAREST;
    }
    if (used->alpha) used->alpha->value = alphas;
    if (colorTransform) {
        if (used->colorMultiplier && colorMultipliers) used->colorMultiplier->value = *colorMultipliers;
        if (used->colorOffset && colorOffsets) used->colorOffset->value = *colorOffsets;
    }
    if (used->hasTransform) setParameterValue(*used->hasTransform, true);
    if (used->hasColorTransform) setParameterValue(*used->hasColorTransform, colorTransform);

    platform::Graphics& g = *camera.canvas->graphics;
    g.overrideBlendMode(blend);
    g.beginShaderFill(used);
    g.drawQuads(rects, {}, transforms);
    VzDrawBaseItem::render(camera);
}

} // namespace vudizi::graphics::tile
