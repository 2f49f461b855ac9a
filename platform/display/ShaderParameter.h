#pragma once

#include "kit/Ref.h"

#include <string>
#include <vector>

namespace platform {

enum class ShaderParameterType {
    BOOL,
    BOOL2,
    BOOL3,
    BOOL4,
    INT,
    INT2,
    INT3,
    INT4,
    FLOAT,
    FLOAT2,
    FLOAT3,
    FLOAT4,
    MATRIX2X2,
    MATRIX3X3,
    MATRIX4X4
};

// One attribute or uniform a shader declares. A per-vertex attribute takes `size` values per
// vertex, in vertex order; a uniform takes its components once. An empty value means none
// was given (attributes then read 0, uniforms keep their default).
class ShaderParameter : public vudizi::RefCounted {
public:
    ShaderParameter(std::string name_, ShaderParameterType type_, bool perVertex_)
        : name(std::move(name_)), type(type_), perVertex(perVertex_) {}

    const std::string name;
    const ShaderParameterType type;
    const bool perVertex;
    std::vector<double> value;

    // Components of one value (a mat3 has 9).
    [[nodiscard]] int size() const;
    [[nodiscard]] bool isBool() const { return type <= ShaderParameterType::BOOL4; }
};

inline int ShaderParameter::size() const {
    switch (type) {
    case ShaderParameterType::BOOL:
    case ShaderParameterType::INT:
    case ShaderParameterType::FLOAT: return 1;
    case ShaderParameterType::BOOL2:
    case ShaderParameterType::INT2:
    case ShaderParameterType::FLOAT2: return 2;
    case ShaderParameterType::BOOL3:
    case ShaderParameterType::INT3:
    case ShaderParameterType::FLOAT3: return 3;
    case ShaderParameterType::BOOL4:
    case ShaderParameterType::INT4:
    case ShaderParameterType::FLOAT4:
    case ShaderParameterType::MATRIX2X2: return 4;
    case ShaderParameterType::MATRIX3X3: return 9;
    case ShaderParameterType::MATRIX4X4: return 16;
    }
    return 1;
}

} // namespace platform
