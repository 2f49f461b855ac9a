/*
 * Builds the version text, such as "Vudizi 1.2.3@abcdef0", with no "@" part when sha is empty.
 */
#include "engine/system/VzVersion.h"

namespace vudizi::system {

std::string VzVersion::toString() const {
    std::string text =
        ENGINE_NAME + " " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!sha.empty()) text += "@" + sha.substr(0, 7);
    return text;
}

} // namespace vudizi::system
