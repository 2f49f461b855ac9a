/*
 * Computes the accuracy credit of a single hit and counts the notes and holds of the current song.
 * wife3 picks a piece of the curve by timing error and calls erf for the fall-off. The counting
 * functions walk the sections of PlayState::SONG, skip null ones and return 0 when no song is set.
 */
#include "source/rhythm/EtternaFunctions.h"

#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/play/PlayState.h"

#include <cmath>

namespace game {

const double EtternaFunctions::a1 = 0.254829592;
const double EtternaFunctions::a2 = -0.284496736;
const double EtternaFunctions::a3 = 1.421413741;
const double EtternaFunctions::a4 = -1.453152027;
const double EtternaFunctions::a5 = 1.061405429;
const double EtternaFunctions::p = 0.3275911;

double EtternaFunctions::erf(double x) {
    // The polynomial is evaluated for the absolute value only; the sign goes back on at the end,
    // as erf is an odd function.
    const double sign = x < 0 ? -1 : 1;
    x = std::abs(x);
    const double t = 1 / (1 + p * x);
    const double y = 1 - (((((a5 * t + a4) * t) + a3) * t + a2) * t + a1) * t * std::exp(-x * x);
    return sign * y;
}

double EtternaFunctions::wife3(double maxms, double ts) {
    const double maxPoints = 2;
    const double missWeight = -5.5;
    const double ridic = 5 * ts;
    const double maxBooWeight = 180 * ts;
    const double tsPow = std::pow(ts, 0.75);
    const double zero = 65 * tsPow;
    const double dev = 22.7 * tsPow;
    if (maxms <= ridic) return maxPoints / 2;
    if (maxms <= zero) return erf((zero - maxms) / dev);
    if (maxms <= maxBooWeight) return (maxms - zero) * missWeight / (maxBooWeight - zero);
    return missWeight;
}

// Counts playable entries whose noteData is not above 0; getHolds counts the other playable ones,
// so no entry is in both totals.
int32_t EtternaFunctions::getNotes() {
    int32_t notes = 0;
    if (!PlayState::SONG) return 0;
    for (const auto& section : PlayState::SONG->notes) {
        if (!section) continue;
        for (const auto& entry : section->sectionNotes)
            if (entry.playable() && !(entry.noteData > 0)) notes = vudizi::num::wrapAdd(notes, 1);
    }
    return notes;
}

int32_t EtternaFunctions::getHolds() {
    int32_t holds = 0;
    if (!PlayState::SONG) return 0;
    for (const auto& section : PlayState::SONG->notes) {
        if (!section) continue;
        vudizi::trace("section with " +
                      vudizi::num::toText(static_cast<int32_t>(section->sectionNotes.size())) + " notes");
        for (const auto& entry : section->sectionNotes) {
            if (!entry.playable()) continue;
            vudizi::trace("note at " + vudizi::num::toText(entry.strumTime) + " data " +
                          vudizi::num::toText(entry.noteData));
            if (entry.noteData > 0) holds = vudizi::num::wrapAdd(holds, 1);
        }
    }
    return holds;
}

// Uses the 350 points ConvertScore gives its top rating, so 100 notes make 35000; holds add
// nothing.
int32_t EtternaFunctions::getMapMaxScore() { return vudizi::num::wrapMul(getNotes(), 350); }

} // namespace game
