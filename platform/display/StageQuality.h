/*
 * Quality levels in alphabetical order, so comparing their numeric values ranks nothing.
 */
#pragma once

namespace platform {

enum class StageQuality { BEST, HIGH, LOW, MEDIUM };

} // namespace platform
