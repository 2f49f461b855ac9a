#pragma once

#include "platform/display/GraphicsShader.h"

namespace vudizi::graphics::tile {

// The engine's quad shader. Each quad brings its own alpha, colour multipliers and offsets as
// per-vertex attributes, so quads of one texture under different tints still share one draw.
// Sources of subclasses may use "#pragma header" and "#pragma body" for the engine's
// declarations (vudizi_texture2D among them) and default steps.
class VzGraphicsShader : public platform::GraphicsShader {
public:
    static const char* const engineVertexSource;
    static const char* const engineFragmentSource;

    void construct();

    Ref<platform::ShaderParameter> alpha;
    Ref<platform::ShaderParameter> colorMultiplier;
    Ref<platform::ShaderParameter> colorOffset;
    Ref<platform::ShaderParameter> hasColorTransform;
    Ref<platform::ShaderParameter> hasTransform;

    // The same shader for quads without a colour transform, whose vertices carry no colour
    // multipliers or offsets; none for shaders with sources of their own.
    [[nodiscard]] const Ref<VzGraphicsShader>& plainVariant();

protected:
    std::string expandVertex(const std::string& source) const override;
    std::string expandFragment(const std::string& source) const override;

private:
    bool _engineSources = false;
    bool _colorTransformFree = false;
    Ref<VzGraphicsShader> _plain;
};

} // namespace vudizi::graphics::tile
