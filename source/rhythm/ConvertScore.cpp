/*
 * Turns a hit's timing error into points through its rating name; a rating other than the three
 * tested scores 0.
 */
#include "source/rhythm/ConvertScore.h"

#include "source/rhythm/Ratings.h"

namespace game {

int32_t ConvertScore::convertScore(double noteDiff) {
    const std::string rating = Ratings::CalculateRating(noteDiff, 166);
    if (rating == "sick") return 350;
    if (rating == "good") return 200;
    if (rating == "shit") return -300;
    return 0;
}

} // namespace game
