#pragma once

#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/graphics/VzCamera.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/text/VzText.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "source/play/Boyfriend.h"
#include "source/play/Character.h"
#include "source/rhythm/MusicBeatState.h"

#include <cstdint>

namespace game {

// The screen on which the player drags the judgement pop-up to where it shows during play, over
// a mock-up of the default stage with both characters and both rows of arrows.
class GameplayCustomizeState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    using SpriteGroup = vudizi::group::VzTypedGroup<vudizi::VzSprite>;

    double defaultX = 0;
    double defaultY = 0;
    vudizi::Ref<vudizi::VzSprite> background;
    vudizi::Ref<vudizi::VzSprite> curt;
    vudizi::Ref<vudizi::VzSprite> front;
    vudizi::Ref<vudizi::VzSprite> sick;
    vudizi::Ref<vudizi::text::VzText> text;
    vudizi::Ref<vudizi::VzSprite> blackBorder;
    vudizi::Ref<Boyfriend> bf;
    vudizi::Ref<Character> dad;
    vudizi::Ref<vudizi::VzSprite> strumLine;
    vudizi::Ref<SpriteGroup> strumLineNotes;
    vudizi::Ref<SpriteGroup> playerStrums;
    vudizi::Ref<vudizi::VzCamera> camHUD;
    vudizi::Ref<vudizi::VzObject> camFollow;
    // A drag that began over the pop-up lasts while the button is held.
    bool dragging = false;

    GameplayCustomizeState() = default;
    ~GameplayCustomizeState() override = default;

    void construct(const vudizi::Ref<vudizi::addons::transition::TransitionData>& transIn = nullptr,
                   const vudizi::Ref<vudizi::addons::transition::TransitionData>& transOut = nullptr);

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    void destroy() override;

    void generateStaticArrows(int32_t player);

private:
    // The pointer where the HUD camera, and so the pop-up, sees it; reused every frame.
    vudizi::Ref<vudizi::math::VzPoint> _pointer;
};

} // namespace game
