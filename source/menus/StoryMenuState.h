#pragma once

#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/text/VzText.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "source/menus/MenuCharacter.h"
#include "source/menus/MenuItem.h"
#include "source/rhythm/MusicBeatState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vudizi::graphics::frames {
class VzAtlasFrames;
}

namespace game {

// The story-mode screen: the weeks as title pictures, the chosen week's track list, title and
// best score, and a difficulty between two arrows. Accepting an unlocked week fills the play
// screen's story statics and, a second later, opens the week's opening video, which leads into
// the play screen.
class StoryMenuState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    // The title of the week's opening song; its id and folder follow from it.
    static constexpr std::string_view OPENING_SONG = "Opening Act";
    static constexpr std::string_view OPENING_VIDEO = "assets/videos/FINAL_CUTSCENE_ONE.webm";

    // One flag per week; a week at or past its end is locked.
    static std::vector<bool> weekUnlocked;
    static void staticInit();

    vudizi::Ref<vudizi::text::VzText> scoreText;
    std::vector<std::vector<std::string>> weekData = {
        {std::string(OPENING_SONG), "Gearwheel Carousel", "Everfixed"}};
    int32_t curDifficulty = 1;
    std::vector<std::vector<std::string>> weekCharacters = {{"", "", ""}};
    std::vector<std::string> weekNames = {"Vexlin"};
    vudizi::Ref<vudizi::text::VzText> txtWeekTitle;
    int32_t curWeek = 0;
    vudizi::Ref<vudizi::text::VzText> txtTracklist;
    vudizi::Ref<vudizi::group::VzTypedGroup<MenuItem>> grpWeekText;
    vudizi::Ref<vudizi::group::VzTypedGroup<MenuCharacter>> grpWeekCharacters;
    vudizi::Ref<vudizi::group::VzTypedGroup<vudizi::VzSprite>> grpLocks;
    vudizi::Ref<vudizi::group::VzGroup> difficultySelectors;
    vudizi::Ref<vudizi::VzSprite> sprDifficulty;
    vudizi::Ref<vudizi::VzSprite> leftArrow;
    vudizi::Ref<vudizi::VzSprite> rightArrow;
    bool movedBack = false;
    bool selectedWeek = false;
    bool stopspamming = false;
    int32_t lerpScore = 0;
    int32_t intendedScore = 0;

    StoryMenuState() = default;
    ~StoryMenuState() override = default;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void changeWeek(std::optional<int32_t> change = 0);
    void changeDifficulty(std::optional<int32_t> change = 0);
    void selectWeek();
    void updateText();

    [[nodiscard]] static bool isWeekUnlocked(int32_t week);
    // A song's id: its title with every blank as "-".
    [[nodiscard]] static std::string songId(std::string_view title);
    // The difficulty picture's x offset: the normal picture is wider and sits further left.
    [[nodiscard]] static double difficultyOffset(int32_t difficulty);
    // The week score of one step: half of the way, truncated, and the target once within 1, so a
    // rising score reaches its target instead of stopping one below it.
    [[nodiscard]] static int32_t nextLerpScore(int32_t shown, int32_t target);

private:
    using UiAtlas = vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames>;

    // The steps of create that build its pieces: the score and week title, the banner, a title
    // picture per week with a padlock on each locked one, the arrows around the difficulty
    // picture (which takes its first difficulty here), and the track list.
    void makeScoreTexts();
    void makeBanner();
    void addWeeks(const UiAtlas& uiAtlas);
    void addLock(MenuItem& item, int32_t week, const UiAtlas& uiAtlas);
    void makeDifficultySelectors(const UiAtlas& uiAtlas);
    void makeTracklist();

    // The yellow banner the menu figures stand on; the week titles are laid out below it.
    vudizi::Ref<vudizi::VzSprite> _banner;
};

} // namespace game
