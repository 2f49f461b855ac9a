#pragma once

#include "kit/Ref.h"
#include "platform/display/ShaderInput.h"
#include "platform/display/ShaderParameter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A GLSL program pair with the parameters and inputs its sources declare, found when it is
// constructed (make<Shader>() after setting the sources, or a subclass's construct). The sources
// are written in the GLSL 1.00 style (attribute, varying, texture2D, gl_FragColor); the renderer
// compiles them for the context's version on first use and reports compile errors with the log.
// Names beginning with "vz_" belong to the renderer and are not parameters.
class Shader : public vudizi::RefCounted {
public:
    Shader() = default;
    ~Shader() override;

    void construct();

    std::string glVertexSource;
    std::string glFragmentSource;

    [[nodiscard]] vudizi::Ref<ShaderParameter> param(std::string_view name) const;
    [[nodiscard]] vudizi::Ref<ShaderInput> input(std::string_view name) const;
    [[nodiscard]] const std::vector<vudizi::Ref<ShaderParameter>>& parameters() const { return _parameters; }
    [[nodiscard]] const std::vector<vudizi::Ref<ShaderInput>>& inputs() const { return _inputs; }

    // The sources as compiled (after a subclass's expansion); changes when they are re-read.
    [[nodiscard]] const std::string& vertexSource() const { return _vertex; }
    [[nodiscard]] const std::string& fragmentSource() const { return _fragment; }
    [[nodiscard]] uint64_t sourceVersion() const { return _sourceVersion; }

    // Called when a shader goes, so the renderer can drop its program.
    using ProgramReleaser = void (*)(const Shader* shader);
    static void setProgramReleaser(ProgramReleaser releaser);

protected:
    // Turns the stored sources into what is compiled; the base keeps them as they are.
    virtual std::string expandVertex(const std::string& source) const { return source; }
    virtual std::string expandFragment(const std::string& source) const { return source; }

private:
    void declare(std::string_view source, bool vertexStage);

    std::string _vertex;
    std::string _fragment;
    uint64_t _sourceVersion = 0;
    std::vector<vudizi::Ref<ShaderParameter>> _parameters;
    std::vector<vudizi::Ref<ShaderInput>> _inputs;
};

} // namespace platform
