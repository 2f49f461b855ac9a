#pragma once

#include "kit/Ref.h"

#include <vector>

namespace vudizi::system {

class VzSound;

// Sounds whose volume is scaled together. A sound is listed in the group its group field names
// and in no other.
class VzSoundGroup : public RefCounted {
public:
    VzSoundGroup() = default;
    ~VzSoundGroup() override;
    void construct(double volume = 1.0) { this->volume = volume; }

    std::vector<Ref<VzSound>> sounds;
    // Write through set_volume.
    double volume = 1.0;

    bool add(const Ref<VzSound>& sound);
    bool remove(const Ref<VzSound>& sound);
    void pause();
    void resume();
    double set_volume(double value);
    [[nodiscard]] double get_volume() const { return volume; }
};

} // namespace vudizi::system
