#pragma once

#include <string>
#include <vector>

namespace modlayer::util {

// A version of three numbers, where -1 stands for the wildcard "*", with an optional pre-release
// list. Made only by fromString, which throws vudizi::Error with the reason.
class SemanticVersion {
public:
    [[nodiscard]] static SemanticVersion fromString(const std::string& text);

    // With this version as the requirement: 0 other's major differs, 1 its minor is lower, 2 its
    // patch is lower (whatever the minors), 3 compatible. A wildcard on either side passes a step.
    [[nodiscard]] int checkCompatibility(const SemanticVersion& other) const;
    // -1 when this version is newer than other, 1 when other is newer, 0 when equal or when a
    // wildcard decides.
    [[nodiscard]] int compare(const SemanticVersion& other) const;
    [[nodiscard]] bool isEqualTo(const SemanticVersion& other) const { return compare(other) == 0; }
    [[nodiscard]] bool isNewerThan(const SemanticVersion& other) const { return compare(other) == -1; }
    [[nodiscard]] const std::string& toString() const { return effective; }

    std::string original;
    std::string effective;
    int major = -1;
    int minor = -1;
    int patch = -1;
    std::vector<std::string> preRelease;

private:
    SemanticVersion() = default;
};

} // namespace modlayer::util
