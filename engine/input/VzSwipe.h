#pragma once

#include "engine/core/Ref.h"

namespace vudizi::input {

// One swipe of the current step; the frame loop empties the list after every update.
class VzSwipe : public RefCounted {};

} // namespace vudizi::input
