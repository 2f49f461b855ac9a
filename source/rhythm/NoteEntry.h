#pragma once

#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <cstdint>

namespace game {

// How a note entry stood in its chart file when the three numbers alone do not say it: a fourth
// element or more, a lane that is no whole number, a missing or odd sustain, or an entry that is
// not a note at all. Kept so that a chart loaded and saved again is the chart it was.
class NoteTail : public vudizi::RefCounted {
public:
    // The entry's element exactly as the file held it.
    vudizi::Dynamic original;
    // Not a playable note (not an array of numbers, fewer than two, or not finite): play and the
    // editor skip it, and it is written back as it was.
    bool malformed = false;
};

// One note of a chart section, as the file's three-number array: when it reaches the strum line
// (ms from the song start), its lane and side (0..3 the section owner's lanes, 4..7 the other
// side's), and how long it is held after that (ms; 0 for a tap). `tail` is null for the plain
// entries that make up nearly every chart, so an entry stays three numbers and a pointer.
struct NoteEntry {
    double strumTime = 0;
    int32_t noteData = 0;
    double sustainLength = 0;
    vudizi::Ref<NoteTail> tail;

    NoteEntry() = default;
    NoteEntry(double time, int32_t lane, double sustain = 0)
        : strumTime(time), noteData(lane), sustainLength(sustain) {}

    [[nodiscard]] bool playable() const { return !tail || !tail->malformed; }

    // Entries compare by what they play; the file form does not take part.
    bool operator==(const NoteEntry& o) const {
        return strumTime == o.strumTime && noteData == o.noteData && sustainLength == o.sustainLength;
    }
};

} // namespace game
