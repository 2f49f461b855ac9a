/*
 * Repairs the settings record in the save slot, then answers typed reads of it. initSave fills
 * gaps, replaces a few unusable numbers and only then passes the results to the timing, control
 * and frame-rate code, which must see the repaired values. The getters do not lean on that repair:
 * they test the stored value's kind on each call and fall back to the table in defaults(). The
 * table and the fill calls spell out the same defaults separately, so a changed default has to be
 * changed in both.
 */
#include "source/rhythm/VornEngineData.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Numbers.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/KeyBinds.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/SaveData.h"

#include <cmath>

namespace game {

using vudizi::Dynamic;
using vudizi::DynamicRecord;

namespace {

constexpr int32_t defaultFpsCap = 120;
constexpr int32_t defaultFrames = 10;

// The pointer leads into the static table, so it stays valid after the call; a name the table
// lacks gives null, which callers must test.
const Dynamic* defaultOf(std::string_view field) {
    for (const auto& [name, value] : VornEngineData::defaults())
        if (name == field) return &value;
    return nullptr;
}

// NaN and the infinities are floats too, so the kind alone is not enough.
bool usableNumber(const Dynamic& v) { return v.isInt() || (v.isFloat() && std::isfinite(v.asFloat())); }

// The upper bound is inclusive: 100 passes, while 0, -1 and 100.5 do not.
bool usableSpeed(const Dynamic& v) {
    return usableNumber(v) && v.asFloat() > 0 && v.asFloat() <= VornEngineData::MAX_SCROLL_SPEED;
}

// Only null counts as missing. A stored false or 0 is the player's choice and stays, and so does a
// value of the wrong kind, which the getters deal with.
void fill(DynamicRecord& data, std::string_view field, Dynamic value) {
    if (data.get(field).isNull()) data.set(field, std::move(value));
}

} // namespace

const std::vector<std::pair<std::string, Dynamic>>& VornEngineData::defaults() {
    static const std::vector<std::pair<std::string, Dynamic>> table = {
        {"newInput", true},
        {"downscroll", false},
        {"dfjk", false},
        {"accuracyDisplay", true},
        {"offset", int32_t(0)},
        {"songPosition", false},
        {"fps", false},
        {"changedHitX", int32_t(-1)},
        {"changedHitY", int32_t(-1)},
        {"changedHit", false},
        {"fpsRain", false},
        {"fpsCap", int32_t(defaultFpsCap)},
        {"scrollSpeed", int32_t(1)},
        {"npsDisplay", false},
        {"frames", int32_t(defaultFrames)},
        {"accuracyMod", int32_t(1)},
        {"watermark", true},
        {"ghost", true},
        {"distractions", true},
        {"flashing", true},
        {"resetButton", false},
        {"botplay", false},
        {"cpuStrums", false},
        {"strumline", false},
        {"customStrumLine", int32_t(0)},
        {"beatVexlin", false},
    };
    return table;
}

void VornEngineData::initSave() {
    if (DynamicRecord* data = SaveData::existingRecord()) {
        fill(*data, "newInput", true);
        fill(*data, "downscroll", false);
        fill(*data, "dfjk", false);
        fill(*data, "accuracyDisplay", true);
        fill(*data, "offset", int32_t(0));
        fill(*data, "songPosition", false);
        fill(*data, "fps", false);
        // The flag decides for all three fields: without it, a stored position is overwritten as
        // well, so position and flag start out in agreement.
        if (data->get("changedHit").isNull()) {
            data->set("changedHitX", int32_t(-1));
            data->set("changedHitY", int32_t(-1));
            data->set("changedHit", false);
        }
        fill(*data, "fpsRain", false);
        fill(*data, "fpsCap", int32_t(defaultFpsCap));
        const Dynamic& cap = data->get("fpsCap");
        // Written as a negated range so that NaN, which fails both comparisons, is replaced too.
        // 60 and 285 are kept, 300 becomes 120. A cap that is no number passes by here and is left
        // to getFloat below.
        if (cap.isNumber() && !(cap.asFloat() >= 60 && cap.asFloat() <= 285))
            data->set("fpsCap", int32_t(defaultFpsCap));
        const Dynamic& speed = data->get("scrollSpeed");
        // Null is no usable speed either, so this covers the missing setting without a fill.
        if (!usableSpeed(speed)) data->set("scrollSpeed", int32_t(1));
        fill(*data, "npsDisplay", false);
        // The hit window is read straight from the slot by the song clock, so an unusable one
        // is replaced here rather than left for every reader to catch.
        const Dynamic& frameCount = data->get("frames");
        if (!(usableNumber(frameCount) && frameCount.asFloat() >= 1))
            data->set("frames", int32_t(defaultFrames));
        fill(*data, "accuracyMod", int32_t(1));
        fill(*data, "watermark", true);
        fill(*data, "ghost", true);
        fill(*data, "distractions", true);
        fill(*data, "flashing", true);
        fill(*data, "resetButton", false);
        fill(*data, "botplay", false);
        fill(*data, "cpuStrums", false);
        fill(*data, "strumline", false);
        fill(*data, "customStrumLine", int32_t(0));
        fill(*data, "beatVexlin", false);
    }

    // These steps run even when there is no record to fill, and come after the filling because the
    // timings depend on the stored hit window.
    Conductor::recalculateTimings();
    if (PlayerSettings::player1 && PlayerSettings::player1->controls)
        PlayerSettings::player1->controls->loadKeyBinds();
    KeyBinds::keyCheck();
    Main::watermarks = getBool("watermark");
    // Reading through getFloat turns a stored cap of the wrong kind into 120.
    Main::get().setFPSCap(getFloat("fpsCap"));
}

// No conversion between kinds: a stored 1 does not count as true but yields the setting's default.
bool VornEngineData::getBool(std::string_view field) {
    const Dynamic& v = SaveData::field(field);
    if (v.isBool()) return v.asBool();
    const Dynamic* fallback = defaultOf(field);
    return fallback && fallback->asBool();
}

double VornEngineData::getFloat(std::string_view field) {
    const Dynamic& v = SaveData::field(field);
    if (usableNumber(v)) return v.asFloat();
    const Dynamic* fallback = defaultOf(field);
    return fallback && fallback->isNumber() ? fallback->asFloat() : 0;
}

int32_t VornEngineData::getInt(std::string_view field) {
    const Dynamic& v = SaveData::field(field);
    // Integers are returned as they are; a finite float goes through truncInt.
    if (usableNumber(v)) return v.isInt() ? v.asInt() : vudizi::num::truncInt(v.asFloat());
    const Dynamic* fallback = defaultOf(field);
    return fallback && fallback->isNumber() ? fallback->asInt() : 0;
}

int32_t VornEngineData::frames() {
    const Dynamic& v = SaveData::field("frames");
    // The minimum is tested on the value before it is cut to an integer: 0.5 gives the default 10
    // instead of 0.
    if (usableNumber(v) && v.asFloat() >= 1) return getInt("frames");
    return defaultFrames;
}

double VornEngineData::scrollSpeed() {
    const Dynamic& v = SaveData::field("scrollSpeed");
    if (usableSpeed(v)) return v.asFloat();
    return 1;
}

} // namespace game
