#pragma once

#include "engine/addons/text/VzTypeText.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/VzTypedSpriteGroup.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/VzSound.h"
#include "kit/Ref.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The portrait dialogue over a story song of the mod week: a backdrop fades in, a speech bubble
// opens, and each line shows its speaker's portrait, plays its voice and types its text. Any key
// but SPACE moves to the next line at once, SPACE skips the rest; at the end the box fades out
// and, 1.2 s later, calls finishThing.
class DialogueBox : public vudizi::group::VzTypedSpriteGroup<vudizi::VzSprite> {
public:
    // The mod week's opening song: its title lower-cased for the music, and its folder name
    // for the bubble.
    static constexpr std::string_view OPENING_SONG = "opening act";
    static constexpr std::string_view OPENING_SONG_KEY = "opening-act";

    vudizi::Ref<vudizi::VzSprite> box;
    std::string curCharacter;
    std::string curAudio;
    std::string curDialogue;
    // An empty letter line that is never shown; removing it from the group changes nothing.
    vudizi::Ref<vudizi::VzSprite> dialogue;
    std::vector<std::string> dialogueList;
    vudizi::Ref<vudizi::addons::text::VzTypeText> swagDialogue;
    vudizi::Ref<vudizi::text::VzText> dropText;
    std::function<void()> finishThing;
    vudizi::Ref<vudizi::VzSprite> portraitLeft;
    vudizi::Ref<vudizi::VzSprite> portraitRight;
    vudizi::Ref<vudizi::VzSprite> gfPortrait;
    vudizi::Ref<vudizi::VzSprite> bfPortrait;
    vudizi::Ref<vudizi::VzSprite> vexlinPortrait;
    vudizi::Ref<vudizi::VzSprite> vexlindifPortrait;
    vudizi::Ref<vudizi::VzSprite> handSelect;
    vudizi::Ref<vudizi::VzSprite> bgFade;
    vudizi::Ref<vudizi::system::VzSound> music;
    // The "Press SPACE to skip" line at the bottom of the screen.
    vudizi::Ref<vudizi::text::VzText> SkipThisShit;
    vudizi::Ref<vudizi::system::VzSound> dialogueSound;
    bool dialogueOpened = false;
    bool dialogueStarted = false;
    bool isEnding = false;

    DialogueBox() = default;
    ~DialogueBox() override = default;
    void construct(std::optional<bool> talkingRight = true, const std::vector<std::string>& lines = {});

    void cleanDialog();
    void startDialogue();
    void update(double elapsed) override;

private:
    // The steps of construct: the cut-scene music; the backdrop and its fade-in; the bubble,
    // with its art and animations only for a song with dialogue; the portraits (the left one is
    // the opening song's or the other song's); the skip hint, the shadow and the typed text.
    void startMusic();
    void addBackdrop();
    void makeBubble(bool withArt);
    void addPortraits(bool opening);
    void addTexts();
    void beginEnding();
    [[nodiscard]] vudizi::Ref<vudizi::VzSprite>
    portrait(double x, double y, std::string_view atlas,
             std::initializer_list<std::pair<const char*, const char*>> anims, double factor, int hitbox);
};

} // namespace game
