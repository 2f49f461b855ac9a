/*
 * Feeds GLSL source to a shader and checks what it finds there. Attributes become per-vertex
 * parameters, plain uniforms become parameters for the whole draw, and samplers become inputs
 * instead. The second test looks at a shader that was given no source.
 */
#include "platform/display/GraphicsShader.h"

#include <gtest/gtest.h>

using namespace platform;
using vudizi::make;

TEST(Shader, DeclarationsBecomeParametersAndInputs) {
    auto shader = make<GraphicsShader>();
    shader->glVertexSource = R"glsl(#pragma header
attribute float alpha;
attribute vec4 colorMultiplier;
attribute vec4 colorOffset;
uniform bool hasColorTransform;
// uniform float commentedOut;
/* uniform float alsoCommented; */
uniform mediump vec2 scale, offset;
void main(void) {
    #pragma body
})glsl";
    shader->glFragmentSource = R"glsl(#pragma header
uniform bool hasTransform;
uniform sampler2D mask;
uniform mat3 warp;
void main(void) {
    #pragma body
})glsl";
    // Parses the sources, so both have to be assigned before this call and lookups come after it.
    shader->construct();
    struct Case {
        const char* name;
        ShaderParameterType type;
        bool perVertex;
        int size;
    };
    // Sizes count components, so a mat3 has 9. The precision word in the source is skipped, and
    // `scale, offset` declares two parameters in one statement.
    const Case cases[] = {
        {"alpha", ShaderParameterType::FLOAT, true, 1},
        {"colorMultiplier", ShaderParameterType::FLOAT4, true, 4},
        {"colorOffset", ShaderParameterType::FLOAT4, true, 4},
        {"hasColorTransform", ShaderParameterType::BOOL, false, 1},
        {"scale", ShaderParameterType::FLOAT2, false, 2},
        {"offset", ShaderParameterType::FLOAT2, false, 2},
        {"hasTransform", ShaderParameterType::BOOL, false, 1},
        {"warp", ShaderParameterType::MATRIX3X3, false, 9},
    };
    for (const Case& c : cases) {
        const auto p = shader->param(c.name);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->type, c.type) << c.name;
        EXPECT_EQ(p->perVertex, c.perVertex) << c.name;
        EXPECT_EQ(p->size(), c.size) << c.name;
        EXPECT_TRUE(p->value.empty());
    }
    // Equal counts prove that nothing beyond the table was picked up.
    EXPECT_EQ(shader->parameters().size(), std::size(cases));
    EXPECT_FALSE(shader->param("commentedOut"));
    EXPECT_FALSE(shader->param("alsoCommented"));
    EXPECT_FALSE(shader->param("vz_Alpha")) << "the renderer's own names are no parameters";
    ASSERT_TRUE(shader->bitmap());
    ASSERT_TRUE(shader->input("mask"));
    // The inputs are mask and bitmap; the latter is there without being declared in the sources
    // above.
    EXPECT_EQ(shader->inputs().size(), 2u);
    EXPECT_EQ(shader->vertexSource().find("#pragma"), std::string::npos);
    EXPECT_NE(shader->vertexSource().find("vz_Position"), std::string::npos);
}

TEST(Shader, EmptySourcesGetTheDefaults) {
    // No construct() call follows: creation alone fills in the default sources and the bitmap
    // input.
    auto shader = make<GraphicsShader>();
    EXPECT_EQ(shader->glVertexSource, GraphicsShader::defaultVertexSource);
    EXPECT_EQ(shader->glFragmentSource, GraphicsShader::defaultFragmentSource);
    ASSERT_TRUE(shader->bitmap());
    EXPECT_EQ(shader->bitmap()->filter, TextureFilter::NEAREST);
    EXPECT_TRUE(shader->parameters().empty());
}
