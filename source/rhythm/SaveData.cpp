/*
 * Reaches named fields of the save data through one global slot; record(), and so setField(),
 * discards slot data that is not a record.
 */
#include "source/rhythm/SaveData.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"

namespace game {

vudizi::DynamicRecord* SaveData::record() {
    const auto& slot = vudizi::VzG::save;
    if (!slot) return nullptr;
    if (!slot->data.isRecord()) slot->data = vudizi::Dynamic::record();
    return slot->data.getRecord();
}

vudizi::DynamicRecord* SaveData::existingRecord() {
    const auto& slot = vudizi::VzG::save;
    return slot ? slot->data.getRecord() : nullptr;
}

// The empty value is static, so the reference returned without a slot stays valid after the call.
const vudizi::Dynamic& SaveData::field(std::string_view name) {
    static const vudizi::Dynamic none;
    return vudizi::VzG::save ? vudizi::VzG::save->data[name] : none;
}

void SaveData::setField(std::string_view name, vudizi::Dynamic value) {
    if (vudizi::DynamicRecord* data = record()) data->set(name, std::move(value));
}

} // namespace game
