#pragma once

#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/VzSprite.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "source/menus/UpdateCheck.h"
#include "source/rhythm/MusicBeatState.h"
#include "source/text/Alphabet.h"

#include <string>
#include <vector>

namespace game {

// The first screen: the program's start-up work, then, a second later, the beat-timed intro over
// a black cover, the bumping logo, the dancer and the prompt. Enter confirms; two seconds later
// the update check runs (when a host is set) and the main menu follows.
class TitleState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    static bool initialized;
    static void staticInit();

    vudizi::Ref<vudizi::VzSprite> blackScreen;
    vudizi::Ref<vudizi::group::VzGroup> credGroup;
    vudizi::Ref<vudizi::group::VzTypedGroup<Alphabet>> textGroup;
    std::vector<std::string> curWacky;
    vudizi::Ref<vudizi::VzSprite> logoBl;
    vudizi::Ref<vudizi::VzSprite> gfDance;
    bool danceLeft = false;
    vudizi::Ref<vudizi::VzSprite> titleText;
    bool transitioning = false;
    bool skippedIntro = false;

    TitleState() = default;
    ~TitleState() override = default;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    void destroy() override;

    // The intro's text pairs, read from the intro text list.
    [[nodiscard]] static std::vector<std::vector<std::string>> getIntroTextShit();
    // The intro-text file's text cut into lines at "\n" and pieces at "--", nothing trimmed.
    [[nodiscard]] static std::vector<std::vector<std::string>> splitIntroText(const std::string& text);
    // The black fades every screen plays from the first visit on: down over the screen in 0.7 s
    // when it is left, on down off it in one second when the next one is shown.
    static void setDefaultFades();
    void startIntro();
    void addMoreText(const std::string& text);
    void createCoolText(const std::vector<std::string>& lines);
    void deleteCoolText();
    void skipIntro();

    // The running update check, from the confirm timer until the main menu opens.
    [[nodiscard]] const vudizi::Ref<UpdateCheck>& updateCheck() const { return _updateCheck; }

private:
    void runUpdateCheck();
    void openMainMenu();

    vudizi::Ref<UpdateCheck> _updateCheck;
    bool _introStarted = false;
    bool _menuOpened = false;
};

} // namespace game
