#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzPoint.h"
#include "kit/Delegate.h"
#include "kit/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vudizi {
class VzObject;
}

namespace vudizi::tweens {

// The node list of a path, shared by reference where the caller asks for it.
using VzPathNodes = std::shared_ptr<std::vector<Ref<math::VzPoint>>>;

// Moves an object through a list of nodes at a constant speed by setting its velocity every
// step. The object drives it: VzObject::update calls update while the path is active, before
// applying its own motion.
class VzPath : public RefCounted, public util::IVzDestroyable {
public:
    static constexpr int32_t FORWARD = 0x000000;
    static constexpr int32_t BACKWARD = 0x000001;
    static constexpr int32_t LOOP_FORWARD = 0x000010;
    static constexpr int32_t LOOP_BACKWARD = 0x000100;
    static constexpr int32_t YOYO = 0x001000;
    static constexpr int32_t HORIZONTAL_ONLY = 0x010000;
    static constexpr int32_t VERTICAL_ONLY = 0x100000;

    // Pixels per second.
    double speed = 0;
    // Direction of travel in degrees: 0 up, 90 right, 180 down, -90 left.
    double angle = 0;
    bool autoCenter = true;
    bool active = false;
    Delegate<void(VzPath&)> onComplete;
    int32_t nodeIndex = 0;
    bool finished = false;
    // Not owning: set and cleared by the object's path setter.
    VzObject* object = nullptr;

    VzPath();
    ~VzPath() override;
    // A copy of the given node list, or an empty one.
    void construct(const VzPathNodes& nodes = nullptr);

    VzPath& reset();
    VzPath& setProperties(double speed = 100, int32_t mode = FORWARD, bool autoRotate = false);
    VzPath& start(const VzPathNodes& nodes = nullptr, double speed = 100, int32_t mode = FORWARD,
                  bool autoRotate = false, bool nodesAsReference = false);
    VzPath& restart();
    void setNode(int32_t index);
    void update(double elapsed);
    VzPath& cancel();
    void destroy() override;

    VzPath& add(double x, double y);
    VzPath& addAt(double x, double y, int32_t index);
    VzPath& addPoint(const Ref<math::VzPoint>& node, bool asReference = false);
    VzPath& addPointAt(const Ref<math::VzPoint>& node, int32_t index, bool asReference = false);
    Ref<math::VzPoint> remove(const Ref<math::VzPoint>& node);
    Ref<math::VzPoint> removeAt(int32_t index);
    [[nodiscard]] Ref<math::VzPoint> head() const;
    [[nodiscard]] Ref<math::VzPoint> tail() const;

    [[nodiscard]] const VzPathNodes& get_nodes() const noexcept { return _nodes; }
    const VzPathNodes& set_nodes(const VzPathNodes& nodes);

    [[nodiscard]] int32_t mode() const noexcept { return _mode; }

private:
    [[nodiscard]] std::size_t nodeCount() const noexcept { return _nodes ? _nodes->size() : 0; }
    [[nodiscard]] Ref<math::VzPoint> nodeAt(int32_t index) const;
    void insertAt(const Ref<math::VzPoint>& node, int32_t index);
    Ref<math::VzPoint> advance(bool snap = true);
    void end();
    void computeVelocity(const Ref<math::VzPoint>& node);
    // The object's reference position: its centre with autoCenter, else its top-left corner.
    void readReferencePoint();
    static math::VzPoint& scratchPoint();

    VzPathNodes _nodes;
    int32_t _mode = FORWARD;
    int32_t _inc = 1;
    bool _autoRotate = false;
    std::optional<bool> _wasObjectImmovable;
    bool _firstUpdate = false;
};

} // namespace vudizi::tweens
