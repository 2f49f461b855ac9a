/*
 * Drives any number of numeric members, given by name or dotted path, on records or on class
 * instances. tween() resolves the paths into entries at once, but start values are read at the
 * first update() after the delay. From then on each update writes start plus range times scale to
 * every entry. Setters can run foreign code, so holders are kept alive across the writes.
 */
#include "engine/tweens/misc/VarTween.h"

#include "engine/tweens/MemberAccess.h"
#include "kit/Error.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace vudizi::tweens::misc {

namespace {

std::string quotedName(std::string_view text) { return "\"" + std::string(text) + "\""; }

[[noreturn]] void failMissing(std::string_view field) {
    throw Error("The object does not have the property " + quotedName(field));
}

// The member's current value, or a failure with the message for what is wrong with it. A member
// that can be read but not written counts as missing: nothing else may receive the value.
double readStartValue(const PropertyInfo& entry) {
    Dynamic value;
    if (const DynamicRecord* record = entry.object.getRecord()) {
        value = record->get(entry.field);
    } else if (entry.info) {
        value = entry.info->get(*entry.object.getObject());
    }
    if (isNullValue(value)) failMissing(entry.field);
    // NaN is refused because update() takes a NaN start value to mean that none has been read yet.
    if (!value.isNumber() || std::isnan(value.asFloat()))
        throw Error("The property " + quotedName(entry.field) + " is not numeric.");
    // Records need no setter, since write() stores into them by name.
    if (!entry.object.isRecord() && !entry.info->setFloat) failMissing(entry.field);
    return value.asFloat();
}

void write(const PropertyInfo& entry, double value) {
    // Held for the call: a setter may destroy the tween and with it the entry.
    const Dynamic holder = entry.object;
    if (DynamicRecord* record = holder.getRecord()) {
        record->set(entry.field, Dynamic(value));
        return;
    }
    entry.info->setFloat(*holder.getObject(), value);
}

} // namespace

VarTween& VarTween::tween(const Dynamic& object, const Dynamic& properties, double tweenDuration) {
    _object = object;
    _properties = properties;
    _propertyInfos.clear();
    duration = tweenDuration;
    start();
    initializeVars();
    return *this;
}

void VarTween::initializeVars() {
    if (!isObjectValue(_properties))
        throw Error("Unsupported properties container - use an object containing key/value pairs.");

    // Both kinds of container end up as the same list of names and end values; for a class
    // instance, its fields are read one by one.
    std::vector<std::pair<std::string, Dynamic>> named;
    if (const DynamicRecord* record = _properties.getRecord()) {
        named = record->entries();
    } else if (const RefCounted* holder = _properties.getObject()) {
        if (const ClassInfo* info = holder->classInfo()) {
            for (std::string& name : info->allFieldNames()) {
                Dynamic value = getField(*holder, name);
                named.emplace_back(std::move(name), std::move(value));
            }
        }
    }

    // Only the part before the last dot is read here. Whether the final member exists and is
    // numeric is not checked until setStartValues().
    for (const auto& [path, endValue] : named) {
        const std::string_view whole(path);
        const std::size_t lastDot = whole.rfind('.');
        Dynamic target = _object;
        if (lastDot != std::string_view::npos) {
            std::size_t begin = 0;
            while (begin <= lastDot) {
                const std::size_t dot = whole.find('.', begin);
                const std::string_view part = whole.substr(begin, dot - begin);
                target = readMember(target, part);
                if (!isObjectValue(target))
                    throw Error("The object does not have the property " + quotedName(part) + " in " +
                                quotedName(whole));
                begin = dot + 1;
            }
        }
        PropertyInfo entry;
        entry.field = std::string(lastDot == std::string_view::npos ? whole : whole.substr(lastDot + 1));
        if (const RefCounted* holder = target.getObject()) entry.info = findField(*holder, entry.field);
        entry.object = std::move(target);
        // Holds the end value for now; setStartValues() turns it into a distance. With end 100 and
        // start 40 it becomes 60, so scale 0.5 writes 70.
        entry.range = endValue.asFloat(0);
        _propertyInfos.push_back(std::move(entry));
    }
}

void VarTween::setStartValues() {
    // Every member is checked before any start value is kept, so that a failing member leaves
    // no half-initialised entries behind to be written on a later step.
    for (const PropertyInfo& entry : _propertyInfos) static_cast<void>(readStartValue(entry));
    for (PropertyInfo& entry : _propertyInfos) {
        entry.startValue = readStartValue(entry);
        entry.range -= entry.startValue;
    }
}

void VarTween::update(double elapsed) {
    const double delay = executions > 0 ? loopDelay : startDelay;
    // Still waiting: members are neither read nor written, so changes made to them during the
    // delay count towards the start values.
    if (_secondsSinceStart < delay) {
        VzTween::update(elapsed);
        return;
    }
    // The first entry stands for all, because setStartValues() fills either every entry or none.
    if (!_propertyInfos.empty() && std::isnan(_propertyInfos.front().startValue)) setStartValues();
    VzTween::update(elapsed);
    // The size is checked again after each write, since a setter may destroy the tween and empty
    // the vector.
    for (std::size_t i = 0; i < _propertyInfos.size(); ++i) {
        const PropertyInfo& entry = _propertyInfos[i];
        write(entry, entry.startValue + entry.range * scale);
    }
}

bool VarTween::isTweenOf(const Dynamic& object, std::optional<std::string_view> field) const {
    for (const PropertyInfo& entry : _propertyInfos) {
        // Compares the direct holder and the last part of the path: an entry made from "scale.x"
        // answers to the scale object and "x".
        if (entry.object == object && (!field || *field == entry.field)) return true;
    }
    return false;
}

void VarTween::destroy() {
    VzTween::destroy();
    _object = nullptr;
    _properties = nullptr;
    _propertyInfos.clear();
}

} // namespace vudizi::tweens::misc
