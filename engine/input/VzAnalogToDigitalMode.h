/*
 * Chooses whether a stick's movement also presses its digital direction buttons.
 */
#pragma once

namespace vudizi::input {

enum class VzAnalogToDigitalMode { BOTH, ONLY_DIGITAL, ONLY_ANALOG };

} // namespace vudizi::input
