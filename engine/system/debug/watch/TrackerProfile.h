#pragma once

#include "kit/ClassInfo.h"
#include "kit/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace vudizi::system::debug::watch {

// Which fields of which class a tracker shows, and which classes' profiles it adds.
class TrackerProfile : public RefCounted {
    VZ_CLASS_INFO()
public:
    TrackerProfile() = default;
    ~TrackerProfile() override = default;
    void construct(const ClassInfo* objectClass,
                   std::optional<std::vector<std::string>> variables = std::nullopt,
                   std::optional<std::vector<const ClassInfo*>> extensions = std::nullopt);

    const ClassInfo* objectClass = nullptr;
    std::optional<std::vector<std::string>> variables;
    std::optional<std::vector<const ClassInfo*>> extensions;

    [[nodiscard]] std::string toString() const override;
};

} // namespace vudizi::system::debug::watch
