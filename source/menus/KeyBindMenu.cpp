/*
 * Shows the four lanes and rebinds them from raw key presses, working on a list in memory that
 * save copies to the bind fields. update is a state machine on a string: select moves the cursor,
 * input sets the old key aside and shows a question mark, waiting takes the new key, and exiting
 * ignores input during the fade. construct records what the save held before create fills gaps
 * with defaults, so reset can restore it, while quit saves. Both finish in leave, which gives
 * input back to the options menu and closes the substate after the fade.
 */
#include "source/menus/KeyBindMenu.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzEase.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/Dynamic.h"
#include "kit/Trace.h"
#include "source/menus/OptionsMenu.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/SaveData.h"

#include <algorithm>

namespace game {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::input::VzKey;

const vudizi::ClassInfo& KeyBindMenu::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<KeyBindMenu>("KeyBindMenu", &vudizi::VzSubState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<KeyBindMenu>()); })
            .done();
    return info;
}

namespace {

// The options menu below takes no input while the lanes are being rebound.
void setMenuAcceptsInput(bool accept) {
    if (OptionsMenu::instance) OptionsMenu::instance->acceptInput = accept;
}

// An empty name stands for a lane without a key of its own: the key-bind repair leaves it, and
// a name that names no key binds nothing.
KeyBindMenu::Key storedKey(std::string_view field) {
    // A missing record, a null field and an empty string all come back as no key, and a value that
    // is not a string is taken by its text.
    const vudizi::DynamicRecord* data = SaveData::record();
    if (!data) return std::nullopt;
    const Dynamic& value = data->get(field);
    if (value.isNull()) return std::nullopt;
    std::string name = value.isString() ? value.asString() : value.toString();
    if (name.empty()) return std::nullopt;
    return name;
}

void playSound(const char* name) {
    if (VzG::sound) VzG::sound->play(Paths::sound(name));
}

void fade(const Ref<vudizi::VzSprite>& sprite, double alpha, double duration,
          vudizi::tweens::TweenCallback onComplete = nullptr) {
    vudizi::tweens::TweenOptions options;
    options.ease = vudizi::tweens::EaseFunction(&vudizi::tweens::VzEase::expoInOut);
    options.onComplete = std::move(onComplete);
    Dynamic values = Dynamic::record();
    // The tween finds the property by this name, so any sprite, texts included, can be passed in.
    values.getRecord()->set("alpha", Dynamic(alpha));
    vudizi::tweens::VzTween::tween(Dynamic(sprite), values, duration, options);
}

Ref<vudizi::text::VzText> laneText(double y, const std::string& text, int32_t formatSize) {
    auto out = make<vudizi::text::VzText>(-10, y, 1280, text, 72);
    out->scrollFactor->set(0, 0);
    out->setFormat(std::string("VCR OSD Mono"), formatSize,
                   vudizi::util::VzColor(static_cast<int32_t>(0xFFFFFFFFu)),
                   vudizi::text::VzTextAlign::CENTER, vudizi::text::VzTextBorderStyle::OUTLINE,
                   vudizi::util::VzColor(static_cast<int32_t>(0xFF000000u)));
    out->set_borderSize(2);
    out->set_borderQuality(3);
    return out;
}

} // namespace

void KeyBindMenu::construct(vudizi::util::VzColor bgColor) {
    // Cleared first because the loop only appends; a second construct would otherwise leave eight
    // entries for four lanes.
    keys.clear();
    openingBinds.clear();
    for (const std::string_view field : bindFields) {
        keys.push_back(storedKey(field));
        const vudizi::DynamicRecord* data = SaveData::record();
        // Kept raw beside the parsed key, since storedKey turns null and the empty string into the
        // same thing and reset has to tell them apart.
        openingBinds.push_back(data ? data->get(field) : Dynamic());
    }
    // Copied before create fills in defaults, so lanes that came without a key are still empty
    // here.
    openingKeys = keys;
    VzSubState::construct(bgColor);
}

void KeyBindMenu::create() {
    // A lane left without a key takes its default back only while no other lane holds it, so
    // opening and saving never puts one key on two lanes.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i]) continue;
        const std::string& fallback = defaultKeys[i];
        // With binds of none, A, W and D, the left lane's default A is already held by the down
        // lane, so left stays empty and is shown as null.
        if (std::none_of(keys.begin(), keys.end(), [&](const Key& k) { return k && *k == fallback; }))
            keys[i] = fallback;
    }

    persistentUpdate = true;
    persistentDraw = true;

    keyTextDisplay = laneText(0, std::string(), 42);

    blackBox = make<vudizi::VzSprite>(0, 0);
    blackBox->makeGraphic(VzG::width, VzG::height, vudizi::util::VzColor(static_cast<int32_t>(0xFF000000u)));
    add(blackBox);

    infoText = laneText(580, "(Escape to save, backspace to leave without saving)", 24);
    infoText->set_alpha(0);
    infoText->screenCenter(vudizi::util::VzAxes::X);
    add(infoText);
    add(keyTextDisplay);

    blackBox->set_alpha(0);
    keyTextDisplay->set_alpha(0);
    fade(keyTextDisplay, 1, 1);
    fade(infoText, 1, 1.4);
    fade(blackBox, 0.7, 1);

    // Stays off until leave turns it on again, so every way out of this substate has to go through
    // leave or the options menu remains without input.
    setMenuAcceptsInput(false);

    textUpdate();
    VzSubState::create();
}

void KeyBindMenu::textUpdate() {
    std::string text = "\n\n";
    for (std::size_t i = 0; i < keyText.size(); ++i) {
        const Key& key = i < keys.size() ? keys[i] : std::nullopt;
        text += static_cast<int32_t>(i) == curSelected ? "> " : "  ";
        text += keyText[i] + ": ";
        // The arrow key is listed for each lane beside its own key. Lane 0, selected and bound to
        // A, reads "> LEFT: A / LEFT ARROW"; bound to LEFT itself it reads "> LEFT: LEFT ARROW",
        // so the same key is not named twice.
        if (!key || *key != keyText[i]) text += key.value_or("null") + " / ";
        text += keyText[i] + " ARROW\n";
    }
    keyTextDisplay->set_text(text);
    // A new key name can change the width of the text, so it is centred again after each change.
    keyTextDisplay->screenCenter();
}

void KeyBindMenu::update(double elapsed) {
    const auto& keyboard = VzG::keys;
    const auto justPressed = [](int32_t code) { return VzG::keys && VzG::keys->justPressed->check(code); };

    if (state == "select") {
        if (justPressed(VzKey::UP)) {
            playSound("scrollMenu");
            changeItem(-1);
        }
        if (justPressed(VzKey::DOWN)) {
            playSound("scrollMenu");
            changeItem(1);
        }
        if (justPressed(VzKey::ENTER)) {
            playSound("scrollMenu");
            // Acted on at the next update, which reads no key, so the Enter that chose the lane is
            // not also taken as its default request in waiting.
            state = "input";
        } else if (justPressed(VzKey::ESCAPE)) {
            quit();
        } else if (justPressed(VzKey::BACKSPACE)) {
            reset();
        }
    } else if (state == "input") {
        // Remembered so that Escape can put it back, because the question mark takes the lane's
        // place in the list.
        tempKey = keys[static_cast<std::size_t>(curSelected)];
        keys[static_cast<std::size_t>(curSelected)] = "?";
        textUpdate();
        state = "waiting";
    } else if (state == "waiting") {
        if (justPressed(VzKey::ESCAPE)) {
            keys[static_cast<std::size_t>(curSelected)] = tempKey;
            state = "select";
            playSound("confirmMenu");
        } else if (justPressed(VzKey::ENTER)) {
            // Enter cannot be bound, so here it asks for the lane's default, such as W for lane 2.
            if (addKey(defaultKeys[static_cast<std::size_t>(curSelected)])) save();
            state = "select";
        } else if (keyboard && keyboard->justPressed->get_ANY()) {
            // The key that went down now, not one already held (a modifier, say).
            const auto name = VzKey::toString(keyboard->firstJustPressed());
            // A key without a name or on the blacklist, such as SPACE, leaves the state at waiting
            // and the question mark in place until another key comes.
            if (name && addKey(*name)) {
                save();
                state = "select";
            }
        }
    } else if (state != "exiting") {
        // Any unknown state falls back to select; exiting is left alone so that no key acts during
        // the fade.
        state = "select";
    }

    // Runs after the state machine, so the text shows what this frame's key press changed.
    if (keyboard && keyboard->justPressed->get_ANY()) textUpdate();
    VzSubState::update(elapsed);
}

bool KeyBindMenu::addKey(const std::string& r) {
    std::string listed = "[";
    for (std::size_t i = 0; i < blacklist.size(); ++i) listed += (i ? "," : "") + blacklist[i];
    vudizi::trace(listed + "]");

    if (std::find(blacklist.begin(), blacklist.end(), r) != blacklist.end()) return false;
    // Takes the key away from any other lane first, so no two lanes share it. From A, S, W, D,
    // giving S to lane 0 leaves S, none, W, D.
    for (Key& k : keys)
        if (k && *k == r) k.reset();
    keys[static_cast<std::size_t>(curSelected)] = r;
    playSound("scrollMenu");
    return true;
}

void KeyBindMenu::save() {
    if (vudizi::DynamicRecord* data = SaveData::record()) {
        for (std::size_t i = 0; i < std::size(bindFields); ++i) {
            const Key& key = i < keys.size() ? keys[i] : std::nullopt;
            // A lane without a key is stored as an empty string, which storedKey reads back as no
            // key.
            data->set(bindFields[i], key.value_or(std::string()));
        }
        VzG::save->flush();
    }
    // Comes after the fields are written, so the running controls load the new binds and not the
    // old ones.
    if (PlayerSettings::player1 && PlayerSettings::player1->controls)
        PlayerSettings::player1->controls->loadKeyBinds();
}

void KeyBindMenu::reset() {
    // The bind fields go back exactly as they were, including one that never held a value.
    state = "exiting";
    // The text is redrawn at the end of the same update, so the fading list already shows the
    // restored keys.
    keys = openingKeys;
    if (vudizi::DynamicRecord* data = SaveData::record()) {
        // Each accepted rebind was saved at once, so the fields may hold new keys by now and
        // leaving them alone would not undo anything.
        for (std::size_t i = 0; i < std::size(bindFields); ++i)
            data->set(bindFields[i], i < openingBinds.size() ? openingBinds[i] : Dynamic());
        VzG::save->flush();
    }
    if (PlayerSettings::player1 && PlayerSettings::player1->controls)
        PlayerSettings::player1->controls->loadKeyBinds();
    leave();
}

void KeyBindMenu::quit() {
    // Set before anything else, so update takes no further key while the menu fades.
    state = "exiting";
    save();
    leave();
}

void KeyBindMenu::leave() {
    setMenuAcceptsInput(true);
    fade(keyTextDisplay, 0, 1);
    // The box fades for 1.1 against 1 for the texts, so its end is the last and closes the
    // substate only when nothing is left to see.
    fade(blackBox, 0, 1.1, vudizi::tweens::TweenCallback(Ref<KeyBindMenu>(this), &KeyBindMenu::onFadedOut));
    fade(infoText, 0, 1);
}

void KeyBindMenu::onFadedOut(vudizi::tweens::VzTween&) { close(); }

void KeyBindMenu::changeItem(int32_t amount) {
    curSelected += amount;
    // Wraps at both ends: down from 3 gives 0 and up from 0 gives 3, which keeps curSelected a
    // valid index for keys and defaultKeys.
    if (curSelected > 3) curSelected = 0;
    if (curSelected < 0) curSelected = 3;
}

void KeyBindMenu::destroy() {
    VzSubState::destroy();
    keyTextDisplay = nullptr;
    blackBox = nullptr;
    infoText = nullptr;
}

} // namespace game
