#pragma once

#include "engine/core/VzArrayUtil.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "engine/sprites/VzSpriteGroup.h"

#include <cstdint>
#include <vector>

namespace vudizi::animation {
class VzAnimation;
}

namespace vudizi::addons::effects {

// A fading after-image of one sprite: copies that show where the target was, how it was turned
// and scaled and which frame it showed, every `delay` steps further back, each copy fainter.
// Member 0 shows the newest record.
class VzTrail : public group::VzSpriteGroup {
public:
    Ref<VzSprite> target;
    int32_t delay = 3;
    bool xEnabled = true;
    bool yEnabled = true;
    bool rotationsEnabled = true;
    bool scalesEnabled = true;
    bool framesEnabled = true;

    VzTrail();
    ~VzTrail() override;
    void construct(const Ref<VzSprite>& target, const graphics::VzGraphicAsset& graphic = {},
                   int32_t length = 10, int32_t delay = 3, double alpha = 0.4, double diff = 0.05);

    void destroy() override;
    void update(double elapsed) override;

    void increaseLength(int32_t amount);
    template <class T> void cacheValue(std::vector<T>& array, const T& value) {
        array.insert(array.begin(), value);
        util::VzArrayUtil::setLength(array, _trailLength);
    }
    void resetTrail();
    void changeGraphic(const graphics::VzGraphicAsset& graphic);
    void changeValuesEnabled(bool angle, bool x = true, bool y = true, bool scale = true);

    [[nodiscard]] int32_t get_trailLength() const { return _trailLength; }
    [[nodiscard]] int32_t get_counter() const { return _counter; }
    [[nodiscard]] std::size_t recordCount() const { return _recentPositions.size(); }
    [[nodiscard]] const std::vector<Ref<math::VzPoint>>& get_recentPositions() const {
        return _recentPositions;
    }

private:
    // Inserts a reused or new point holding (x, y) at the front of a record of points.
    void cachePoint(std::vector<Ref<math::VzPoint>>& array, double x, double y);
    // Room for one more than the trail holds, so inserting before shortening never reallocates.
    void reserveRecords();

    int32_t _counter = 0;
    int32_t _trailLength = 0;
    graphics::VzGraphicAsset _graphic;
    double _transp = 0.4;
    double _difference = 0.05;
    std::vector<Ref<math::VzPoint>> _recentPositions;
    std::vector<double> _recentAngles;
    std::vector<Ref<math::VzPoint>> _recentScales;
    std::vector<int32_t> _recentFrames;
    std::vector<bool> _recentFlipX;
    std::vector<bool> _recentFlipY;
    std::vector<Ref<animation::VzAnimation>> _recentAnimations;
    Ref<math::VzPoint> _spriteOrigin;
};

} // namespace vudizi::addons::effects
