#pragma once

#include "kit/ClassInfo.h"
#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vudizi {

class VzCamera;

// A list of cameras shared by reference: objects, groups and the default list hand the same
// list around, and swapping the default list for a group's draw must not copy it.
using VzCameraList = std::vector<Ref<VzCamera>>;
using VzCameraListRef = std::shared_ptr<VzCameraList>;

// A new list of that one camera, for set_cameras: an object drawn on the HUD camera alone.
[[nodiscard]] VzCameraListRef onlyCamera(const Ref<VzCamera>& camera);

// The root of every engine object: four life flags and the frame hooks.
class VzBasic : public RefCounted, public util::IVzDestroyable {
    VZ_CLASS_INFO()
public:
    // Kind tags of vudiziType.
    static constexpr int32_t NONE_TYPE = 0;
    static constexpr int32_t OBJECT = 1;
    static constexpr int32_t GROUP = 2;
    static constexpr int32_t TILEMAP = 3;
    static constexpr int32_t SPRITEGROUP = 4;

    // Creation numbers; never reset.
    static int32_t idEnumerator;

    VzBasic();
    ~VzBasic() override;

    int32_t ID;
    // Read freely; write through the setters so that subclasses see the change.
    bool active = true;
    bool visible = true;
    bool alive = true;
    bool exists = true;
    int32_t vudiziType = NONE_TYPE;

    void destroy() override;
    virtual void kill();
    virtual void revive();
    virtual void update(double elapsed);
    virtual void draw();
    virtual bool set_visible(bool value);
    virtual bool set_active(bool value);
    virtual bool set_exists(bool value);
    virtual bool set_alive(bool value);
    virtual Ref<VzCamera> set_camera(const Ref<VzCamera>& camera);
    virtual VzCameraListRef set_cameras(VzCameraListRef cameras);

    [[nodiscard]] Ref<VzCamera> get_camera() const;
    [[nodiscard]] VzCameraListRef get_cameras() const;

    [[nodiscard]] std::string toString() const override;

protected:
    VzCameraListRef _cameras;
};

} // namespace vudizi
