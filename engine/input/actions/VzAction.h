#pragma once

#include "engine/input/actions/VzActionInput.h"
#include "engine/input/actions/VzInputType.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::input::actions {

// A named control that fires when any bound input fires. Evaluation is cached per engine tick,
// so however many readers ask in one frame the inputs are polled once.
class VzAction : public RefCounted {
public:
    VzInputType type = VzInputType::DIGITAL;
    std::string name;
    int32_t steamHandle = -1;
    bool triggered = false;
    // Null after destroy; an add operation starts a new list.
    std::optional<std::vector<Ref<VzActionInput>>> inputs;
    std::optional<double> _x;
    std::optional<double> _y;
    int32_t _timestamp = 0;
    bool _checked = false;
    bool steamOriginsChanged = false;

    void construct(VzInputType type, std::string name);

    virtual bool check();
    virtual void update() { (void)check(); }
    virtual void destroy();
    [[nodiscard]] std::string toString() const override;

    VzAction& addGenericInput(const Ref<VzActionInput>& input);
    [[nodiscard]] bool checkExists(const Ref<VzActionInput>& input) const;
    void remove(const Ref<VzActionInput>& input, bool destroy = false);
    void removeAll(bool destroy = true);
    [[nodiscard]] bool match(const VzAction& other) const noexcept;
    [[nodiscard]] int32_t getFirstSteamOrigin() const noexcept { return 0; }
    std::vector<int32_t>& getSteamOrigins(std::vector<int32_t>& origins) const noexcept { return origins; }

protected:
    VzAction() = default;
};

} // namespace vudizi::input::actions
