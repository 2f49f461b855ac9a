#pragma once

#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/VzSprite.h"
#include "platform/display/BlendMode.h"

#include <cstdint>
#include <optional>

namespace vudizi::addons::effects {

// A sprite whose picture accumulates: every `delay` draws the buffer is faded by a colour
// transform and the current frames of the group's sprites are painted over it, so moving sprites
// leave smeared trails. The group's sprites are neither updated nor drawn here.
class VzTrailArea : public VzSprite {
public:
    int32_t delay = 2;
    bool simpleRender = false;
    std::optional<platform::BlendMode> blendMode;
    Ref<group::VzTypedGroup<VzSprite>> group;
    double redMultiplier = 1;
    double greenMultiplier = 1;
    double blueMultiplier = 1;
    double alphaMultiplier = 0.8;
    double redOffset = 0;
    double greenOffset = 0;
    double blueOffset = 0;
    double alphaOffset = 0;

    VzTrailArea();
    ~VzTrailArea() override;
    void construct(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0,
                   double alphaMultiplier = 0.8, int32_t delay = 2, bool simpleRender = false,
                   bool antialiasing = false,
                   std::optional<platform::BlendMode> trailBlendMode = std::nullopt);

    void destroy() override;
    void draw() override;
    void setSize(double width, double height) override;
    double set_width(double value) override;
    double set_height(double value) override;
    [[nodiscard]] double get_width() const override { return _width; }
    [[nodiscard]] double get_height() const override { return _height; }

    Ref<VzSprite> add(const Ref<VzSprite>& sprite);
    void resetTrail();

    [[nodiscard]] const Ref<platform::BitmapData>& get_areaPixels() const { return _areaPixels; }

private:
    void replaceBuffer();

    int32_t _counter = 0;
    double _width = 1;
    double _height = 1;
    Ref<platform::BitmapData> _areaPixels;
};

} // namespace vudizi::addons::effects
