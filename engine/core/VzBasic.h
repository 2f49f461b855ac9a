#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/ClassInfo.h"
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
    // The four camera accessors are defined beside the camera, in graphics/VzObjectScreen.cpp.
    virtual Ref<VzCamera> set_camera(const Ref<VzCamera>& camera);
    virtual VzCameraListRef set_cameras(VzCameraListRef cameras);

    [[nodiscard]] Ref<VzCamera> get_camera() const;
    [[nodiscard]] VzCameraListRef get_cameras() const;

    [[nodiscard]] std::string toString() const override;

    // A group walking its members asks for the memory of the ones ahead of the one it runs, so
    // that the loads overlap that member's work instead of stalling it: three ahead the object's
    // first FRAME_BYTES, the basic and object fields every update and draw read; two ahead
    // (depth 1) the fields further on that the coming phase reads, where a subclass keeps its
    // own, and the helper objects the fields point to; one ahead (depth 2) what the helpers
    // point to. These only hint: nothing is written, and a member may be gone by the time it
    // runs. Only what the phase reads is asked for: a frame of many sprites waits on memory
    // more than on anything else, and a line fetched for nothing costs as much as one needed.
    static constexpr std::uintptr_t FRAME_BYTES = 192;
    static constexpr std::uintptr_t CACHE_LINE = 64;
    // The helpers of the coming update (forDraw false) or draw; objects without any do nothing.
    virtual void prefetchFrameHelpers(bool forDraw, int32_t depth) const noexcept;
    // Hints for destroying the object a few objects from now, for a caller that retires many
    // at once (a rebuilt screen): every line destroy reads lies behind a pointer of a line before
    // it, and a destroy that waits on each in turn waits on all of them. Stage 1 asks for the
    // helpers the object's own fields point to, stage 2 for what those helpers point to; the
    // caller asks for the object itself first and for each stage a little later than the last,
    // so that the lines it reads the pointers from have come. Objects without any do nothing.
    virtual void prefetchTeardown(int32_t stage) const noexcept;
    // Every line of the bytes from at on; nothing for a null address. One hint a line's length
    // from the first byte and one at the last reach every line the bytes touch, however they
    // are aligned, and with a size known where this is inlined the loop unrolls into bare hints:
    // these run a few times for every member of every group each frame.
    static void prefetchBytes(const void* at, std::uintptr_t bytes) noexcept {
        if (!at || bytes == 0) return;
        const char* first = static_cast<const char*>(at);
        for (std::uintptr_t k = 0; k < bytes; k += CACHE_LINE) __builtin_prefetch(first + k);
        __builtin_prefetch(first + (bytes - 1));
    }
    // A helper object of a complete type, up to its first three lines.
    template <class O> static void prefetchHelper(const Ref<O>& helper) noexcept {
        prefetchBytes(helper.get(), sizeof(O) < 3 * CACHE_LINE ? sizeof(O) : 3 * CACHE_LINE);
    }

protected:
    VzCameraListRef _cameras;
};

} // namespace vudizi
