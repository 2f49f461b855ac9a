#pragma once

#include <cstdint>
#include <string>

namespace game {

// One song row of the free-play list and the replay browser.
class SongMetadata {
public:
    std::string songName;
    int32_t week = 0;
    std::string songCharacter;

    SongMetadata() = default;
    SongMetadata(std::string song, int32_t week, std::string songCharacter);
};

} // namespace game
