/*
 * Stores a class with optional lists of variable names and extension classes, and writes the two
 * lists out as a debug string that leaves the class itself out.
 */
#include "engine/system/debug/watch/TrackerProfile.h"

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzStringUtil.h"
#include "kit/Dynamic.h"

namespace vudizi::system::debug::watch {

void TrackerProfile::construct(const ClassInfo* cls, std::optional<std::vector<std::string>> vars,
                               std::optional<std::vector<const ClassInfo*>> exts) {
    objectClass = cls;
    variables = std::move(vars);
    extensions = std::move(exts);
}

std::string TrackerProfile::toString() const {
    Dynamic vars;
    // An absent list leaves the Dynamic at its default, while a present but empty one becomes an
    // empty array.
    if (variables) {
        DynamicArray names;
        for (const std::string& v : *variables) names.emplace_back(v);
        vars = Dynamic::array(std::move(names));
    }
    Dynamic exts;
    if (extensions) {
        DynamicArray classes;
        for (const ClassInfo* c : *extensions) {
            // A null class still adds a default element, so positions match those in extensions.
            if (c)
                classes.emplace_back(c->name());
            else
                classes.emplace_back();
        }
        exts = Dynamic::array(std::move(classes));
    }
    return util::VzStringUtil::getDebugString(
        {util::LabelValuePair::weak("variables", vars), util::LabelValuePair::weak("extensions", exts)});
}

} // namespace vudizi::system::debug::watch
