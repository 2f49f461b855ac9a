/*
 * Gives a substate its own step and beat numbers, read from the shared song clock. Each update
 * finds the step, derives the beat from it, reports a changed step and only then runs the base
 * update.
 */
#include "source/rhythm/MusicBeatSubstate.h"

#include "kit/Numbers.h"
#include "source/rhythm/Conductor.h"

namespace game {

const vudizi::ClassInfo& MusicBeatSubstate::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<MusicBeatSubstate>("MusicBeatSubstate", &vudizi::VzSubState::staticClass())
            .field("curStep", &MusicBeatSubstate::curStep)
            .field("curBeat", &MusicBeatSubstate::curBeat)
            .done();
    return info;
}

void MusicBeatSubstate::construct() {
    curStep = 0;
    curBeat = 0;
    lastStep = 0;
    lastBeat = 0;
    VzSubState::construct(0);
}

void MusicBeatSubstate::update(double elapsed) {
    const int32_t oldStep = curStep;
    updateCurStep();
    curBeat = vudizi::num::floorInt(curStep / 4.0);
    if (curStep != oldStep && curStep > 0) stepHit();
    VzSubState::update(elapsed);
}

void MusicBeatSubstate::updateCurStep() {
    BPMChangeEvent lastChange;
    // The last match wins, so the map must be in time order; at exactly 8000 a change timed 8000
    // is still left out.
    for (const BPMChangeEvent& change : Conductor::bpmChangeMap)
        if (Conductor::songPosition > change.songTime) lastChange = change;
    curStep = vudizi::num::wrapAdd(
        lastChange.stepTime,
        vudizi::num::floorInt((Conductor::songPosition - lastChange.songTime) / Conductor::stepCrochet));
}

// Not virtual here, so derived screens react through beatHit, on steps divisible by 4.
void MusicBeatSubstate::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatSubstate::beatHit() {}

} // namespace game
