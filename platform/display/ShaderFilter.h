#pragma once

#include "platform/display/BitmapFilter.h"
#include "platform/display/Shader.h"

namespace platform {

// Draws the filtered object through a shader: the renderer renders the object into a texture,
// binds it to the shader's `bitmap` input and draws that texture over the object's bounds
// widened by the extensions.
class ShaderFilter : public BitmapFilter {
public:
    explicit ShaderFilter(vudizi::Ref<Shader> shader_ = nullptr) : shader(std::move(shader_)) {}

    vudizi::Ref<Shader> shader;
    int leftExtension = 0;
    int rightExtension = 0;
    int topExtension = 0;
    int bottomExtension = 0;
};

} // namespace platform
