/*
 * Pairs a sampler name, fixed at construction, with a bitmap and sampling settings that can change
 * later; input is null until set, and sampling starts nearest and clamped.
 */
#pragma once

#include "kit/Ref.h"
#include "platform/display/BitmapData.h"

#include <string>

namespace platform {

enum class TextureFilter { NEAREST, LINEAR };
enum class TextureWrap { CLAMP, REPEAT };

// A texture a shader samples (a sampler2D uniform).
class ShaderInput : public vudizi::RefCounted {
public:
    explicit ShaderInput(std::string name_) : name(std::move(name_)) {}

    const std::string name;
    vudizi::Ref<BitmapData> input;
    TextureFilter filter = TextureFilter::NEAREST;
    TextureWrap wrap = TextureWrap::CLAMP;
};

} // namespace platform
