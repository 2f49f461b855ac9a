/*
 * Classifies dynamic values and reads their members by name, from a record directly or from a
 * class instance through getField.
 */
#include "engine/tweens/MemberAccess.h"

#include "kit/ClassInfo.h"

namespace vudizi::tweens {

bool isNullValue(const Dynamic& value) noexcept {
    return value.isNull() || (value.isObject() && !value.getObject());
}

bool isObjectValue(const Dynamic& value) noexcept {
    // An object value without an instance fails here, matching its null result in isNullValue.
    return value.isRecord() || (value.isObject() && value.getObject()) || value.isArray() || value.isString();
}

Dynamic readMember(const Dynamic& target, std::string_view name) {
    if (const DynamicRecord* record = target.getRecord()) return record->get(name);
    if (const RefCounted* object = target.getObject()) return getField(*object, name);
    return {};
}

} // namespace vudizi::tweens
