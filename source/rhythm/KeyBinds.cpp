/*
 * Repairs, resets and reads the key-bind fields of the save record, each method working from the
 * one table of names and defaults; without a record nothing is written and lookups fall back to
 * that table.
 */
#include "source/rhythm/KeyBinds.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Trace.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/SaveData.h"

namespace game {

void KeyBinds::keyCheck() {
    vudizi::DynamicRecord* data = SaveData::existingRecord();
    if (!data) return;
    for (const Field& field : fields) {
        // Only null counts as missing, so a stored value of another type stays as it is.
        if (!data->get(field.name).isNull()) continue;
        data->set(field.name, std::string(field.defaultKey));
        vudizi::trace(field.missingMessage);
    }
}

void KeyBinds::resetBinds() {
    if (vudizi::DynamicRecord* data = SaveData::existingRecord())
        for (const Field& field : fields) data->set(field.name, std::string(field.defaultKey));
    if (PlayerSettings::player1 && PlayerSettings::player1->controls)
        PlayerSettings::player1->controls->loadKeyBinds();
}

std::string KeyBinds::bindName(std::string_view field) {
    static const vudizi::Dynamic none;
    const vudizi::DynamicRecord* data = SaveData::existingRecord();
    const vudizi::Dynamic& value = data ? data->get(field) : none;
    if (value.isNull()) {
        for (const Field& f : fields)
            if (f.name == field) return std::string(f.defaultKey);
        // A name outside the table has no default, so it gives empty text when unset.
        return {};
    }
    return value.isString() ? value.asString() : value.toString();
}

} // namespace game
