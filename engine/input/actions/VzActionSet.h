#pragma once

#include "engine/input/actions/VzActionAnalog.h"
#include "engine/input/actions/VzActionDigital.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace vudizi::input::actions {

// A group of actions updated together while active. The lists may be shared with the caller
// that passed them in, as the game's controls do.
class VzActionSet : public RefCounted {
public:
    using DigitalList = std::vector<Ref<VzActionDigital>>;
    using AnalogList = std::vector<Ref<VzActionAnalog>>;

    std::string name;
    // Null after destroy.
    std::shared_ptr<DigitalList> digitalActions;
    std::shared_ptr<AnalogList> analogActions;
    bool active = true;

    void construct(std::string name, std::shared_ptr<DigitalList> digitalActions = nullptr,
                   std::shared_ptr<AnalogList> analogActions = nullptr);

    // Null when the description has no name.
    [[nodiscard]] static Ref<VzActionSet> fromJson(const Dynamic& data,
                                                   const VzActionDigital::Callback& callbackDigital = nullptr,
                                                   const VzActionAnalog::Callback& callbackAnalog = nullptr);
    [[nodiscard]] std::string toJson() const;

    bool add(const Ref<VzAction>& action);
    bool remove(const Ref<VzAction>& action, bool destroy = true);
    virtual void update();
    virtual void destroy();

    void attachSteamController(int32_t handle, bool attach = true);
    void attachSteamControllerSub(int32_t handle, bool attach, VzInputType inputType,
                                  DigitalList* digitalActions, AnalogList* analogActions);
};

} // namespace vudizi::input::actions
