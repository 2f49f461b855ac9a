/*
 * Reads a shader's sources for the attributes, uniforms and samplers they declare and lists them
 * as parameters and inputs. construct expands both sources, takes a new version number and runs
 * declare on the vertex stage and then the fragment stage. declare strips comments, splits the
 * text into statements and matches their words against kTypes. The version counter and the program
 * releaser are shared by all shaders.
 */
#include "platform/display/Shader.h"

#include <array>
#include <cctype>
#include <utility>

namespace platform {

namespace {
Shader::ProgramReleaser gProgramReleaser = nullptr;
// Starts at 1 so that version 0 marks a shader that was never constructed.
uint64_t gNextVersion = 1;

constexpr std::array<std::pair<std::string_view, ShaderParameterType>, 15> kTypes{{
    {"bool", ShaderParameterType::BOOL},
    {"bvec2", ShaderParameterType::BOOL2},
    {"bvec3", ShaderParameterType::BOOL3},
    {"bvec4", ShaderParameterType::BOOL4},
    {"int", ShaderParameterType::INT},
    {"ivec2", ShaderParameterType::INT2},
    {"ivec3", ShaderParameterType::INT3},
    {"ivec4", ShaderParameterType::INT4},
    {"float", ShaderParameterType::FLOAT},
    {"vec2", ShaderParameterType::FLOAT2},
    {"vec3", ShaderParameterType::FLOAT3},
    {"vec4", ShaderParameterType::FLOAT4},
    {"mat2", ShaderParameterType::MATRIX2X2},
    {"mat3", ShaderParameterType::MATRIX3X3},
    {"mat4", ShaderParameterType::MATRIX4X4},
}};

// The cast is needed because isalnum is undefined for negative char values.
bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The words of one declaration statement, without precision qualifiers.
std::vector<std::string_view> words(std::string_view statement) {
    // The views point into the caller's text, which must outlive them.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < statement.size()) {
        while (i < statement.size() && !isIdent(statement[i])) ++i;
        const std::size_t start = i;
        while (i < statement.size() && isIdent(statement[i])) ++i;
        if (i > start) {
            const std::string_view w = statement.substr(start, i - start);
            if (w != "lowp" && w != "mediump" && w != "highp") out.push_back(w);
        }
    }
    return out;
}

// Drops comments so declarations inside them are not read.
std::string stripComments(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            // The newline is kept so that words on either side of the comment stay apart; a block
            // comment leaves a space for the same reason.
            out += '\n';
        } else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/')) ++i;
            ++i;
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}
} // namespace

Shader::~Shader() {
    // A shader that was never constructed is not reported to the releaser.
    if (gProgramReleaser && _sourceVersion != 0) gProgramReleaser(this);
}

void Shader::setProgramReleaser(ProgramReleaser releaser) { gProgramReleaser = releaser; }

// Must run again after a source changes. It builds new parameter and input objects, so Refs taken
// earlier no longer belong to the shader's lists.
void Shader::construct() {
    _vertex = expandVertex(glVertexSource);
    _fragment = expandFragment(glFragmentSource);
    _sourceVersion = gNextVersion++;
    _parameters.clear();
    _inputs.clear();
    declare(_vertex, true);
    declare(_fragment, false);
}

void Shader::declare(std::string_view source, bool vertexStage) {
    const std::string text = stripComments(source);
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Braces end a statement too, so a declaration that follows a function body starts
        // cleanly.
        std::size_t end = text.find_first_of(";{}", pos);
        if (end == std::string::npos) end = text.size();
        const std::vector<std::string_view> w = words(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        // A declaration needs a qualifier, a type and at least one name.
        if (w.size() < 3) continue;
        const bool attribute = w[0] == "attribute" || (vertexStage && w[0] == "in");
        const bool uniform = w[0] == "uniform";
        if (!attribute && !uniform) continue;
        // Every word after the type is a name, so "uniform vec2 a, b" declares two. An array size
        // such as the 4 in "a[4]" is skipped by its leading digit, and a name already listed, as
        // when both stages declare it, is not added twice.
        for (std::size_t k = 2; k < w.size(); ++k) {
            const std::string_view name = w[k];
            if (std::isdigit(static_cast<unsigned char>(name[0])) || name.starts_with("vz_") || param(name) ||
                input(name))
                continue;
            if (w[1] == "sampler2D") {
                _inputs.push_back(vudizi::make<ShaderInput>(std::string(name)));
                continue;
            }
            // A type missing from the table adds no parameter.
            for (const auto& [typeName, type] : kTypes) {
                if (typeName == w[1]) {
                    _parameters.push_back(vudizi::make<ShaderParameter>(std::string(name), type, attribute));
                    break;
                }
            }
        }
    }
}

// A linear search by exact name that gives null when nothing matches; declare also uses it to
// detect duplicates.
vudizi::Ref<ShaderParameter> Shader::param(std::string_view name) const {
    for (const auto& p : _parameters)
        if (p->name == name) return p;
    return nullptr;
}

vudizi::Ref<ShaderInput> Shader::input(std::string_view name) const {
    for (const auto& i : _inputs)
        if (i->name == name) return i;
    return nullptr;
}

} // namespace platform
