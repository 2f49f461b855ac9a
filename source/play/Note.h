#pragma once

#include "engine/sprites/VzSprite.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// One arrow of the chart on screen, or one piece of a held note's sustain chain. The note picks
// its skin and lane animation when made and decides every frame whether it can be hit.
class Note : public vudizi::VzSprite {
public:
    static double swagWidth;
    static constexpr int32_t PURP_NOTE = 0;
    static constexpr int32_t GREEN_NOTE = 2;
    static constexpr int32_t BLUE_NOTE = 1;
    static constexpr int32_t RED_NOTE = 3;

    double strumTime = 0;
    bool mustPress = false;
    int32_t noteData = 0;
    bool canBeHit = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    // The note before it in its lane; the note itself for the first one (destroy lets go).
    vudizi::Ref<Note> prevNote;
    bool modifiedByLua = false;
    double sustainLength = 0;
    bool isSustainNote = false;
    double noteScore = 1;
    std::string rating = "shit";
    // The chart lane (0 to 7) of the entry the chart editor drew this note from; -1 for notes
    // not drawn from an entry. The direction alone cannot tell the two halves of the grid apart.
    int32_t chartLane = -1;

    Note();
    ~Note() override;
    void construct(double strumTime, int32_t noteData, vudizi::Ref<Note> prevNote = nullptr,
                   std::optional<bool> sustainNote = std::nullopt);

    void update(double elapsed) override;
    void destroy() override;

    static void staticInit();
};

} // namespace game
