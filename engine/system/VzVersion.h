#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <string>

namespace vudizi::system {

// The engine's version record; its text form begins with the engine's name.
class VzVersion : public RefCounted {
public:
    static inline const std::string ENGINE_NAME = "Vudizi";
    // The source revision the engine was built from; empty when unknown.
    static inline std::string sha;

    VzVersion() = default;
    void construct(int32_t major, int32_t minor, int32_t patch) {
        this->major = major;
        this->minor = minor;
        this->patch = patch;
    }

    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;

    [[nodiscard]] std::string toString() const override;
};

} // namespace vudizi::system
