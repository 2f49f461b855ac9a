#pragma once

#include "kit/Ref.h"
#include "source/NoteEntry.h"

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

    void construct(int32_t lengthInSteps = 16);
};

} // namespace game
