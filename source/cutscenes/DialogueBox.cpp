/*
 * Runs the spoken scene before a song: a speech bubble with portraits, typed text and voices.
 * construct builds the parts and starts the opening animation; update waits for its end, shows the
 * first line through startDialogue, then moves on with each key press until SPACE or the last line
 * ends the scene. startDialogue splits the front line of dialogueList with cleanDialog and looks
 * its speaker up in CODES. beginEnding fades the parts out and calls finishThing, and isEnding is
 * set before it so that update starts it once.
 */
#include "source/cutscenes/DialogueBox.h"

#include "engine/core/VzG.h"
#include "engine/core/VzTimer.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/input/VzKeyboard.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/AsciiCase.h"
#include "kit/Trace.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Paths.h"

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::util::VzTimer;

namespace {

// One bit per portrait, so a code can hide several: HIDE_LEFT | HIDE_GF is 1 + 4 = 5, and
// startDialogue tests each bit by itself.
enum Portrait {
    HIDE_LEFT = 1,
    HIDE_RIGHT = 2,
    HIDE_GF = 4,
    HIDE_BF = 8,
    HIDE_VEXLIN = 16,
    HIDE_VEXLINDIF = 32
};

// The bubble's tail points up at the portrait: on the right, mirrored to the left, or, for the
// girl standing between the two, up at the middle.
enum class Bubble { NORMAL, LOUD, MIDDLE };

// The portrait is a pointer to member, so one constant table serves any box: startDialogue applies
// it to its own object, where the sprite may be null.
struct Code {
    const char* code;
    int hides;
    Bubble bubble;
    Ref<VzSprite> DialogueBox::*portrait;
    const char* animation;
    bool flipX;
};

// Only "vexlinrage" hides its own portrait, so startDialogue always finds that one invisible, sets
// the bubble's flip and shows it again. The other codes leave theirs out: a portrait that is
// already up stays up and the flip is kept.
const Code CODES[] = {
    {"bf", HIDE_GF | HIDE_LEFT | HIDE_VEXLIN | HIDE_VEXLINDIF, Bubble::LOUD, &DialogueBox::bfPortrait,
     "shocked", false},
    {"bfexc", HIDE_GF | HIDE_LEFT | HIDE_BF | HIDE_VEXLIN | HIDE_VEXLINDIF, Bubble::NORMAL,
     &DialogueBox::portraitRight, "excited", false},
    {"bfsar", HIDE_GF | HIDE_LEFT | HIDE_BF | HIDE_VEXLIN | HIDE_VEXLINDIF, Bubble::LOUD,
     &DialogueBox::portraitRight, "sarcasm", false},
    {"bfwor", HIDE_GF | HIDE_LEFT | HIDE_VEXLIN | HIDE_VEXLINDIF, Bubble::NORMAL, &DialogueBox::bfPortrait,
     "worried", false},
    {"bfyes", HIDE_GF | HIDE_LEFT | HIDE_BF | HIDE_VEXLIN | HIDE_VEXLINDIF, Bubble::NORMAL,
     &DialogueBox::portraitRight, "yes", false},
    {"gf", HIDE_RIGHT | HIDE_LEFT | HIDE_BF | HIDE_VEXLIN | HIDE_VEXLINDIF, Bubble::MIDDLE,
     &DialogueBox::gfPortrait, "normal", false},
    {"gfdif", HIDE_RIGHT | HIDE_LEFT | HIDE_BF | HIDE_VEXLIN | HIDE_VEXLINDIF, Bubble::MIDDLE,
     &DialogueBox::gfPortrait, "upset", false},
    {"vexlin", HIDE_RIGHT | HIDE_GF | HIDE_BF | HIDE_VEXLIN | HIDE_VEXLINDIF, Bubble::NORMAL,
     &DialogueBox::portraitLeft, "smug", true},
    {"vexlinlol", HIDE_RIGHT | HIDE_GF | HIDE_BF | HIDE_VEXLINDIF, Bubble::NORMAL,
     &DialogueBox::vexlinPortrait, "meh", true},
    {"vexlinrage", HIDE_RIGHT | HIDE_GF | HIDE_BF | HIDE_VEXLIN | HIDE_VEXLINDIF, Bubble::LOUD,
     &DialogueBox::vexlindifPortrait, "angry", true},
    {"woah", HIDE_RIGHT | HIDE_GF | HIDE_BF | HIDE_VEXLIN | HIDE_VEXLINDIF, Bubble::NORMAL,
     &DialogueBox::portraitLeft, "damn", true},
};

void hideIf(const Ref<VzSprite>& sprite, bool hide) {
    if (hide && sprite) sprite->set_visible(false);
}

} // namespace

Ref<VzSprite> DialogueBox::portrait(double x, double y, std::string_view atlas,
                                    std::initializer_list<std::pair<const char*, const char*>> anims,
                                    double factor, int hitbox) {
    auto sprite = make<VzSprite>(x, y);
    sprite->set_frames(Paths::getSparrowAtlas(atlas));
    for (const auto& [name, prefix] : anims) sprite->animation->addByPrefix(name, prefix, 24, false);
    // hitbox: 0 not updated, 1 after scaling, -1 before it (the image then scales about its centre).
    if (hitbox < 0) sprite->updateHitbox();
    // The target width is cut to a whole number: a width of 505 at a factor of 0.9 gives 454.
    sprite->setGraphicSize(int32_t(sprite->width * factor));
    if (hitbox > 0) sprite->updateHitbox();
    sprite->scrollFactor->set(0, 0);
    sprite->set_antialiasing(true);
    add(sprite);
    sprite->set_visible(false);
    return sprite;
}

// The state is cleared first, and the backdrop and box are made for every song; only the two songs
// with art go on to portraits, animation and texts. The texts must exist before beginEnding, whose
// timer uses them without a null test.
void DialogueBox::construct(std::optional<bool>, const std::vector<std::string>& lines) {
    VzTypedSpriteGroup::construct();
    dialogueOpened = dialogueStarted = isEnding = false;
    dialogueList.clear();
    curCharacter.clear();
    curAudio.clear();
    curDialogue.clear();

    const std::string title = vudizi::asciiLower(PlayState::songTitle());
    if (PlayState::isStoryMode && (title == OPENING_SONG || title == "everfixed")) startMusic();

    addBackdrop();

    const std::string key = Paths::songKey(title);
    const bool opening = key == OPENING_SONG_KEY;
    const bool everfixed = key == "everfixed";
    makeBubble(opening || everfixed);

    dialogueList = lines;
    if (!opening && !everfixed) return;

    addPortraits(opening);

    box->animation->play(std::string("normalOpen"));
    box->updateHitbox();
    add(box);

    addTexts();
    dialogue = make<VzSprite>(0, 80);
    dialogueSound = make<vudizi::system::VzSound>();

    // A dialogue file without lines has nothing to open on: the box fades out at once.
    if (dialogueList.empty()) {
        isEnding = true;
        beginEnding();
    }
}

// Starts silent and fades in to 0.75. For songs that do not call this, music stays null, so update
// tests it before fading it out.
void DialogueBox::startMusic() {
    music = make<vudizi::system::VzSound>();
    music->loadEmbedded(Paths::music("CUTSCENE_1", "shared"), true, true);
    music->set_volume(0);
    music->fadeIn(1, 0, 0.75);
    if (VzG::sound && VzG::sound->list) VzG::sound->list->add(music);
}

// Raises the backdrop's alpha from 0 by 1 / 5 * 0.7 = 0.14 on each of five ticks 0.23 s apart,
// reaching 0.7 after about 1.15 s.
void DialogueBox::addBackdrop() {
    bgFade = make<VzSprite>(-200, -200);
    bgFade->makeGraphic(int32_t(VzG::width * 1.3), int32_t(VzG::height * 1.3),
                        static_cast<int32_t>(0xFFB3DFD8u));
    bgFade->scrollFactor->set(0, 0);
    bgFade->set_alpha(0);
    add(bgFade);
    // The timer captures the sprite and not the dialogue box, so the fade holds its own reference
    // to what it changes.
    const Ref<VzSprite> fade = bgFade;
    make<VzTimer>()->start(
        0.23,
        [fade](VzTimer&) {
            fade->set_alpha(fade->alpha + 1 / 5.0 * 0.7);
            // Five additions of 0.14 may land just above 0.7 through rounding.
            if (fade->alpha > 0.7) fade->set_alpha(0.7);
        },
        5);
}

// The box exists even without art, but then has no animations, which update takes as nothing to
// wait for.
void DialogueBox::makeBubble(bool withArt) {
    box = make<VzSprite>(50, 350);
    if (!withArt) return;
    box->set_frames(Paths::getSparrowAtlas("vexlin/box"));
    box->animation->addByPrefix("normalOpen", "Speech Bubble Normal Open", 24, false);
    box->animation->addByPrefix("loudOpen", "speech bubble loud open", 24, false);
    // The resting poses hold the single frame index 4; update switches to them when the matching
    // opening animation has finished.
    box->animation->addByIndices("normal", "speech bubble normal", {4}, "", 24);
    box->animation->addByIndices("loud", "AHH speech bubble", {4}, "", 24);
    box->animation->addByPrefix("middleOpen", "Speech Bubble Middle Open", 24, false);
    box->animation->addByIndices("middle", "speech bubble middle", {4}, "", 24);
}

// The left portrait's art depends on the song: the opening song registers "smug", played by the
// code "vexlin", and the other song "damn", played by "woah".
void DialogueBox::addPortraits(bool opening) {
    if (opening)
        portraitLeft = portrait(-35, -67, "vexlin/portraits/vexlinspritedialogue",
                                {{"smug", "smug"}, {"angry", "angry"}}, 0.88, 0);
    else
        portraitLeft = portrait(-35, -67, "vexlin/portraits/stunned", {{"damn", "stunned"}}, 0.88, 0);
    portraitRight = portrait(875, 170, "vexlin/portraits/bf_sprite_dialogue",
                             {{"yes", "yes"}, {"excited", "excited"}, {"sarcasm", "Sarcasm"}}, 0.9, 1);
    gfPortrait = portrait(500, 30, "vexlin/portraits/gf_sprite_dialogue",
                          {{"normal", "face1"}, {"upset", "face2"}}, 0.9, -1);
    bfPortrait = portrait(875, 150, "vexlin/portraits/bf_sprite_dialogue",
                          {{"shocked", "shocked"}, {"worried", "worried0"}}, 0.9, -1);
    vexlinPortrait = portrait(-28, -60, "vexlin/portraits/vexlinspritedialogue", {{"meh", "meh"}}, 0.9, 0);
    vexlindifPortrait =
        portrait(-37, -40, "vexlin/portraits/vexlinspritedialogue", {{"angry", "angry"}}, 0.9, 0);
}

// dropText sits 2 pixels right of and below swagDialogue with the same width, size and font, so it
// reads as its shadow. It is added first to lie underneath, and update copies the typed text into
// it.
void DialogueBox::addTexts() {
    SkipThisShit = make<vudizi::text::VzText>(0, VzG::height * 0.92, -100, "Press SPACE to skip", 32);
    SkipThisShit->set_font(std::string("Tidewright"));
    add(SkipThisShit);

    dropText = make<vudizi::text::VzText>(242, 502, int32_t(VzG::width * 0.6), "", 32);
    dropText->set_font(std::string("DejaVu Sans Bold"));
    dropText->set_color(static_cast<int32_t>(0xFFD89494u));
    add(dropText);

    swagDialogue = make<vudizi::addons::text::VzTypeText>(240, 500, int32_t(VzG::width * 0.6), "", 32);
    swagDialogue->set_font(std::string("DejaVu Sans Bold"));
    swagDialogue->set_color(static_cast<int32_t>(0xFF3F2021u));
    add(swagDialogue);
}

// Splits the front line at its colons into speaker, voice and text: "bf:hi:Hello: you" gives "bf",
// "hi" and "Hello", as a third colon ends the text. Missing fields stay empty, so "bf" alone has
// no voice and no text, and an empty list gives three empty fields.
void DialogueBox::cleanDialog() {
    const std::string line = dialogueList.empty() ? std::string() : dialogueList.front();
    std::string fields[3];
    std::size_t start = 0;
    for (int i = 0; i < 3 && start <= line.size(); ++i) {
        const std::size_t colon = line.find(':', start);
        fields[i] = line.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    curCharacter = fields[0];
    curAudio = fields[1];
    curDialogue = fields[2];
    vudizi::trace(curCharacter + "," + curAudio + "," + curDialogue);
}

// Shows the front line of dialogueList without removing it; update erases it before the next call.
void DialogueBox::startDialogue() {
    cleanDialog();
    swagDialogue->resetText(curDialogue);
    swagDialogue->start(0.04, true);

    // The previous line's voice is cut off, and the new sound stays unloaded when the voice name
    // is refused.
    if (dialogueSound && dialogueSound->get_playing()) dialogueSound->stop();
    dialogueSound = make<vudizi::system::VzSound>();
    // The voice name comes from the dialogue file: only a plain file name plays, and no name
    // plays nothing.
    if (Paths::isSafeName(curAudio)) {
        dialogueSound->loadEmbedded(Paths::sound("dialogue/" + curAudio));
        dialogueSound->play();
    }

    const Code* code = nullptr;
    for (const Code& c : CODES)
        if (curCharacter == c.code) code = &c;
    // An unknown code still types its text and plays its voice, but the bubble and portraits stay
    // as the last line left them.
    if (!code) return;
    // Hiding has to come before showing, or "vexlinrage" would take away the portrait it has just
    // shown.
    hideIf(portraitLeft, code->hides & HIDE_LEFT);
    hideIf(portraitRight, code->hides & HIDE_RIGHT);
    hideIf(gfPortrait, code->hides & HIDE_GF);
    hideIf(bfPortrait, code->hides & HIDE_BF);
    hideIf(vexlinPortrait, code->hides & HIDE_VEXLIN);
    hideIf(vexlindifPortrait, code->hides & HIDE_VEXLINDIF);
    if (code->bubble == Bubble::LOUD) {
        // The loud bubble has its own scale and position, so the other branch sets both back for
        // the next quiet line.
        box->scale->set(0.8, 0.8);
        box->setPosition(-50, 263);
        box->animation->play(std::string("loudOpen"));
    } else {
        box->scale->set(1, 1);
        box->setPosition(50, 350);
        // A bubble art without the middle tail (a mod's) points to the right, as it always did.
        const bool middle = code->bubble == Bubble::MIDDLE && box->animation->getByName("middleOpen");
        box->animation->play(std::string(middle ? "middleOpen" : "normalOpen"));
    }
    const Ref<VzSprite>& shown = this->*(code->portrait);
    if (!shown) return;
    shown->animation->play(std::string(code->animation));
    if (!shown->visible) {
        box->set_flipX(code->flipX);
        shown->set_visible(true);
    }
}

// From alpha 1 the box loses 0.2 and from 0.7 the backdrop loses 0.14 on each of five ticks, so
// both are gone after 1 s, and finishThing runs at 1.2 s. The lambdas hold a counted reference,
// which keeps the dialogue box alive until the timers are done with it.
void DialogueBox::beginEnding() {
    const Ref<DialogueBox> self(this);
    make<VzTimer>()->start(
        0.2,
        [self](VzTimer&) {
            self->box->set_alpha(self->box->alpha - 1 / 5.0);
            self->bgFade->set_alpha(self->bgFade->alpha - 1 / 5.0 * 0.7);
            for (const Ref<VzSprite>& p : {self->portraitLeft, self->portraitRight, self->gfPortrait,
                                           self->bfPortrait, self->vexlinPortrait, self->vexlindifPortrait})
                if (p) p->set_visible(false);
            self->swagDialogue->set_alpha(self->swagDialogue->alpha - 1 / 5.0);
            // Copied after swagDialogue is lowered, so the shadow fades in step with it.
            self->dropText->set_alpha(self->swagDialogue->alpha);
        },
        5);
    make<VzTimer>()->start(1.2, [self](VzTimer&) {
        if (self->finishThing) self->finishThing();
        self->kill();
    });
}

void DialogueBox::update(double elapsed) {
    if (dropText && swagDialogue) dropText->set_text(swagDialogue->text);

    if (box && box->animation->get_curAnim()) {
        // An opening animation that has ended hands over to its resting pose. startDialogue plays
        // an opening again for each known code, so this also runs for later lines, when
        // dialogueOpened is already true.
        const auto name = box->animation->get_name();
        if (name == std::optional<std::string>("normalOpen") && box->animation->get_finished()) {
            box->animation->play(std::string("normal"));
            dialogueOpened = true;
        } else if (name == std::optional<std::string>("loudOpen") && box->animation->get_finished()) {
            box->animation->play(std::string("loud"));
            dialogueOpened = true;
        } else if (name == std::optional<std::string>("middleOpen") && box->animation->get_finished()) {
            box->animation->play(std::string("middle"));
            dialogueOpened = true;
        }
    }

    // Without the bubble's art there is no opening animation to wait for: the lines show at once
    // rather than never, which would hold the song back for good.
    if (box && swagDialogue && !box->animation->get_curAnim()) dialogueOpened = true;

    // Runs once per dialogue: dialogueStarted stays true from then on and also lets the key
    // handling below begin.
    if (dialogueOpened && !dialogueStarted && !isEnding) {
        startDialogue();
        dialogueStarted = true;
    }

    const auto& just = VzG::keys ? VzG::keys->justPressed : nullptr;
    const bool space = just && just->get_SPACE();
    // SPACE ends the dialogue whatever lines remain; isEnding then blocks a second beginEnding,
    // and with it a second finishThing.
    if (space && dialogueStarted && !isEnding) {
        remove(dialogue);
        remove(SkipThisShit);
        if (dialogueSound) dialogueSound->stop();
        if (music) music->fadeOut(2.2, 0);
        isEnding = true;
        beginEnding();
    } else if (just && just->get_ANY() && !space && dialogueStarted) {
        if (!isEnding) remove(dialogue);
        const bool last = dialogueList.size() == 1;
        if (!isEnding) {
            if (last || dialogueList.empty()) {
                isEnding = true;
                remove(SkipThisShit);
                if (music) music->fadeOut(2.2, 0);
                if (dialogueSound) dialogueSound->stop();
                beginEnding();
            } else {
                dialogueList.erase(dialogueList.begin());
                startDialogue();
            }
        }
    }

    VzTypedSpriteGroup::update(elapsed);
}

} // namespace game
