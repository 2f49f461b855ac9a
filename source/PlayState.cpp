/*
 * Holds the play screen's shared static state; staticInit puts back the same values the
 * definitions start with, so a changed default has to be changed in both places.
 */
#include "source/PlayState.h"

namespace game {

std::string PlayState::curStage;
vudizi::Ref<Song> PlayState::SONG;
bool PlayState::isStoryMode = false;
int32_t PlayState::storyDifficulty = 1;
int32_t PlayState::shits = 0;
int32_t PlayState::bads = 0;
int32_t PlayState::goods = 0;
int32_t PlayState::sicks = 0;
int32_t PlayState::misses = 0;
double PlayState::daPixelZoom = 6;

void PlayState::staticInit() {
    curStage.clear();
    SONG = nullptr;
    isStoryMode = false;
    storyDifficulty = 1;
    shits = 0;
    bads = 0;
    goods = 0;
    sicks = 0;
    misses = 0;
    daPixelZoom = 6;
}

} // namespace game
