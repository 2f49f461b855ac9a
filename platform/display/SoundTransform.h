#pragma once

#include "kit/Ref.h"

namespace platform {

// Volume (0 silent, 1 full) and pan (-1 left only, 0 centre, 1 right only) of a channel. A
// channel copies the values when the transform is assigned, so one object can be reused.
class SoundTransform : public vudizi::RefCounted {
public:
    SoundTransform() = default;
    SoundTransform(double volume, double pan) : volume(volume), pan(pan) {}

    double volume = 1.0;
    double pan = 0.0;
};

} // namespace platform
