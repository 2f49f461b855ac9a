/*
 * Stores a menu item's two texts, prints them for debugging and compares items by either one.
 */
#include "engine/addons/ui/StrNameLabel.h"

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzStringUtil.h"

namespace vudizi::addons::ui {

namespace {
// The compare call promises only a sign, so its result is reduced to -1, 0 or 1. Order goes by
// character code, not alphabet: "B" comes before "a".
int32_t ordinalOrder(const std::string& a, const std::string& b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
} // namespace

StrNameLabel::StrNameLabel(const std::optional<std::string>& name_, const std::optional<std::string>& label_)
    : name(name_.value_or("")), label(label_.value_or("")) {}

std::string StrNameLabel::toString() const {
    using util::LabelValuePair;
    return util::VzStringUtil::getDebugString(
        {LabelValuePair::weak("name", Dynamic(name)), LabelValuePair::weak("label", Dynamic(label))});
}

int32_t StrNameLabel::sortByName(const StrNameLabel& a, const StrNameLabel& b) {
    return ordinalOrder(a.name, b.name);
}

int32_t StrNameLabel::sortByLabel(const StrNameLabel& a, const StrNameLabel& b) {
    return ordinalOrder(a.label, b.label);
}

} // namespace vudizi::addons::ui
