#pragma once

#include "kit/Dynamic.h"

#include <string_view>

namespace game {

// The settings and progress kept in the save slot's data record, read and written by field name.
class SaveData {
public:
    SaveData() = delete;

    // The slot's data record, made one when the slot holds anything else; null without a slot.
    [[nodiscard]] static vudizi::DynamicRecord* record();
    // The slot's data record as it is: null without a slot or when it holds no record.
    [[nodiscard]] static vudizi::DynamicRecord* existingRecord();
    // A field of the slot's data; the empty value without a slot or such a field.
    [[nodiscard]] static const vudizi::Dynamic& field(std::string_view name);
    // Writes a field into the slot's data (made a record first, as record() does); nothing
    // without a slot. Nothing is flushed.
    static void setField(std::string_view name, vudizi::Dynamic value);
};

} // namespace game
