#pragma once

#include "kit/Dynamic.h"
#include "kit/Ref.h"
#include "source/rhythm/NoteEntry.h"

#include <cstdint>
#include <vector>

namespace game {

// One section of a chart: normally sixteen steps of notes that belong to one side.
class Section : public vudizi::RefCounted {
public:
    static int32_t COPYCAT;

    std::vector<NoteEntry> sectionNotes;
    int32_t lengthInSteps = 16;
    int32_t typeOfSection = 0;
    bool mustHitSection = true;
    // Carried by chart files only: a tempo change at the start of the section, and the
    // opponent's alternative poses.
    double bpm = 0;
    bool changeBPM = false;
    bool altAnim = false;

    // What the chart file held beyond the fields above: a record of the keys this game does not
    // read and of known keys whose value the fields cannot hold as written (a length of 8.5, a
    // tempo given as text), in file order; or the element itself when it was no record. Null for
    // a section made here. Written back unchanged, so a load and save keeps the file's values.
    vudizi::Dynamic extras;
    // Known keys the file left out (bits in the writer's key order), so that saving does not add
    // them while their field still holds the value an absent key reads as.
    uint32_t absentKeys = 0;

    void construct(int32_t lengthInSteps = 16);
};

} // namespace game
