#pragma once

#include "engine/system/DefaultPreloader.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <cstdint>
#include <functional>

namespace vudizi::system {

// A preloader's timing: a minimum display time, the shown percentage, a per-frame update and
// the finish. It counts as loaded from its construction.
class VzBasePreloader : public DefaultPreloader {
public:
    // A bitmap class: makes a bitmap of a size (the embedded images ignore it).
    using BitmapClass = std::function<Ref<platform::BitmapData>(int width, int height)>;
    // Milliseconds since the epoch; tests move it by hand.
    static inline std::function<double()> clock;

    VzBasePreloader() = default;
    void construct(double minDisplayTime = 0);

    double minDisplayTime = 0;

    void onInit() override;
    void onUpdate(int32_t bytesLoaded, int32_t bytesTotal) override;
    void onLoaded() override;
    void onEnterFrame(platform::Event& event);

    virtual void create() {}
    virtual void destroy() {}
    virtual void update(double /*percent*/) {}

    Ref<platform::Bitmap> createBitmap(const BitmapClass& bitmapClass,
                                       const std::function<void(platform::Bitmap&)>& onLoad);
    Ref<platform::BitmapData> loadBitmapData(const BitmapClass& bitmapClass,
                                             const std::function<void(platform::BitmapData&)>& onLoad);

    [[nodiscard]] bool destroyed() const { return _destroyed; }
    [[nodiscard]] double percent() const { return _percent; }

protected:
    [[nodiscard]] static double now();

    double _percent = 0;
    int32_t _width = 0;
    int32_t _height = 0;
    bool _loaded = false;
    bool _destroyed = false;
    double _startTime = 0;
};

} // namespace vudizi::system
