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
    // A field of the slot's data; the empty value without a slot or such a field.
    [[nodiscard]] static const vudizi::Dynamic& field(std::string_view name);
};

} // namespace game
