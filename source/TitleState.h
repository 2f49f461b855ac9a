/*
 * Declares a state that shows a title text, which create builds and destroy drops, so titleText is
 * null outside that span.
 */
#pragma once

#include "engine/sprites/text/VzText.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "source/MusicBeatState.h"

namespace game {

// The first screen of the program.
class TitleState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    vudizi::Ref<vudizi::text::VzText> titleText;

    TitleState() = default;
    ~TitleState() override = default;

    void create() override;
    void destroy() override;
};

} // namespace game
