/*
 * Sets a section's length in steps; its other fields keep their values.
 */
#include "source/rhythm/Section.h"

namespace game {

int32_t Section::COPYCAT = 0;

void Section::construct(int32_t steps) { lengthInSteps = steps; }

} // namespace game
