/*
 * Takes both strings by value and moves them into the row's fields.
 */
#include "source/rhythm/SongMetadata.h"

#include <utility>

namespace game {

SongMetadata::SongMetadata(std::string song, int32_t week, std::string songCharacter)
    : songName(std::move(song)), week(week), songCharacter(std::move(songCharacter)) {}

} // namespace game
