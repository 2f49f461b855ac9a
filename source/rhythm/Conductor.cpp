/*
 * Keeps the song clock's shared static state. A tempo sets the beat and step lengths, a chart's
 * sections give the map of tempo changes, and the saved frame count gives the hit window.
 */
#include "source/rhythm/Conductor.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/rhythm/Song.h"

#include <cmath>

namespace game {

double Conductor::bpm = 100;
double Conductor::crochet = 600;
double Conductor::stepCrochet = 150;
double Conductor::songPosition = 0;
double Conductor::lastSongPos = 0;
double Conductor::offset = 0;
int32_t Conductor::safeFrames = 10;
double Conductor::safeZoneOffset = 166;
double Conductor::timeScale = 1;
std::vector<BPMChangeEvent> Conductor::bpmChangeMap;

// These values agree with each other: 100 bpm gives beats of 600 and steps of 150, and 10 frames
// give a window of 166.
void Conductor::staticInit() {
    bpm = 100;
    crochet = 600;
    stepCrochet = 150;
    songPosition = 0;
    lastSongPos = 0;
    offset = 0;
    safeFrames = 10;
    safeZoneOffset = 166;
    timeScale = 1;
    bpmChangeMap.clear();
}

// The tempo must not be zero, as it is a divisor. 120 bpm gives a beat of 500 ms and a step of 125
// ms.
void Conductor::changeBPM(double newBpm) {
    bpm = newBpm;
    crochet = 60 / bpm * 1000;
    stepCrochet = crochet * 0.25;
}

void Conductor::mapBPMChanges(const Song& song) {
    bpmChangeMap.clear();
    double curBPM = song.bpm;
    int32_t totalSteps = 0;
    double totalPos = 0;
    for (const auto& section : song.notes) {
        if (!section) continue;
        const double sectionBpm = section->bpm;
        // The starting tempo gets no entry. From 100 bpm, a 16-step section followed by a change
        // to 120 records step 16, time 2400, bpm 120.
        if (section->changeBPM && Song::playableTempo(sectionBpm) && sectionBpm != curBPM) {
            curBPM = sectionBpm;
            bpmChangeMap.push_back({totalSteps, totalPos, curBPM});
        }
        totalSteps = vudizi::num::wrapAdd(totalSteps, section->lengthInSteps);
        totalPos += (60 / curBPM * 1000 * 0.25) * section->lengthInSteps;
    }
    vudizi::trace("new BPM map BUDDY " + describeMap());
}

void Conductor::recalculateTimings() {
    const double frames = vudizi::VzG::save ? vudizi::VzG::save->data["frames"].asFloat() : 0;
    safeFrames = vudizi::num::truncInt(frames);
    // 10 frames at 60 per second are 166.67 ms, floored to 166, which makes timeScale 1. Without a
    // save the frame count is 0.
    safeZoneOffset = std::floor(safeFrames / 60.0 * 1000);
    timeScale = safeZoneOffset / 166;
}

std::string Conductor::describeMap() {
    std::string out = "[";
    for (std::size_t i = 0; i < bpmChangeMap.size(); ++i) {
        const BPMChangeEvent& e = bpmChangeMap[i];
        if (i) out += ",";
        out += "{stepTime: " + vudizi::num::toText(e.stepTime) +
               ", songTime: " + vudizi::num::toText(e.songTime) + ", bpm: " + vudizi::num::toText(e.bpm) +
               "}";
    }
    return out + "]";
}

} // namespace game
