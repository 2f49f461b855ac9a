#pragma once

#include "engine/core/Ref.h"

#include <cstdint>

namespace vudizi::system {

// The engine's version record.
class VzVersion : public RefCounted {
public:
    VzVersion(int32_t major, int32_t minor, int32_t patch) : major(major), minor(minor), patch(patch) {}

    int32_t major;
    int32_t minor;
    int32_t patch;
};

} // namespace vudizi::system
