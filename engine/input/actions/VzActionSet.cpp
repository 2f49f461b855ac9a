/*
 * Groups actions under one name in two lists, digital and analog, and picks the list by the
 * action's type when adding or removing. Each update runs the digital actions before the analog
 * ones, and only while the set is active. Steam controller inputs are added to or taken from the
 * actions by handle. Both lists become null in destroy, so the methods test them before use.
 */
#include "engine/input/actions/VzActionSet.h"

#include "engine/input/actions/VzActionInputAnalogSteam.h"
#include "engine/input/actions/VzActionInputDigitalSteam.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vudizi::input::actions {

namespace {

// A null list, as left by destroy, is written as an empty array; the type is written as its
// number.
template <class List> nlohmann::ordered_json actionsJson(const List* list) {
    auto out = nlohmann::ordered_json::array();
    if (!list) return out;
    for (const auto& action : *list) {
        nlohmann::ordered_json a = nlohmann::ordered_json::object();
        a["steamHandle"] = action->steamHandle;
        a["name"] = action->name;
        a["type"] = static_cast<int>(action->type);
        out.push_back(std::move(a));
    }
    return out;
}

// List and item types may differ: remove looks for a plain VzAction reference among digital or
// analog ones. At most one entry is erased.
template <class List, class T> bool eraseFrom(List* list, const Ref<T>& item) {
    if (!list) return false;
    const auto it = std::find(list->begin(), list->end(), item);
    if (it == list->end()) return false;
    list->erase(it);
    return true;
}

// Brings the actions in line with one controller: attaching makes an input only where none has
// this handle, and detaching removes one only where it exists. Actions with steamHandle -1 or
// without an input list are skipped.
template <class List> void attachTo(List& list, int32_t handle, bool attach, bool digital) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto action = list[i];
        if (action->steamHandle == -1 || !action->inputs) continue;
        // The match is only noted during the walk and acted on afterwards, because adding or
        // removing an input would change the list being walked.
        Ref<VzActionInput> matching;
        for (const auto& input : *action->inputs)
            if (input->device == VzInputDevice::STEAM_CONTROLLER && input->deviceID == handle)
                matching = input;
        // New digital inputs trigger on JUST_PRESSED, new analog ones on PRESSED with either axis.
        if (attach && !matching) {
            if (digital)
                action->addGenericInput(
                    make<VzActionInputDigitalSteam>(action->steamHandle, VzInputState::JUST_PRESSED, handle));
            else
                action->addGenericInput(make<VzActionInputAnalogSteam>(
                    action->steamHandle, VzInputState::PRESSED, VzActionAxis::EITHER, handle));
        } else if (!attach && matching) {
            action->remove(matching, true);
        }
    }
}

} // namespace

// A null list becomes an empty one. A given list is shared, not copied, so changes made through
// another holder's pointer show up here.
void VzActionSet::construct(std::string name_, std::shared_ptr<DigitalList> digital,
                            std::shared_ptr<AnalogList> analog) {
    name = std::move(name_);
    digitalActions = digital ? std::move(digital) : std::make_shared<DigitalList>();
    analogActions = analog ? std::move(analog) : std::make_shared<AnalogList>();
    active = true;
}

// Gives null for null data or a missing name, while missing action lists just stay empty. Actions
// are read as plain names, the form the manager exports. No active flag is read, so the new set
// starts active.
Ref<VzActionSet> VzActionSet::fromJson(const Dynamic& data, const VzActionDigital::Callback& callbackDigital,
                                       const VzActionAnalog::Callback& callbackAnalog) {
    if (data.isNull()) return nullptr;
    auto digital = std::make_shared<DigitalList>();
    auto analog = std::make_shared<AnalogList>();
    // A name that is not a string is taken by its text form instead of being refused.
    const auto text = [](const Dynamic& v) { return v.isString() ? v.asString() : v.toString(); };
    if (const DynamicArray* names = data["digitalActions"].getArray())
        for (const Dynamic& n : *names) digital->push_back(make<VzActionDigital>(text(n), callbackDigital));
    if (const DynamicArray* names = data["analogActions"].getArray())
        for (const Dynamic& n : *names) analog->push_back(make<VzActionAnalog>(text(n), callbackAnalog));
    const Dynamic& setName = data["name"];
    if (setName.isNull()) return nullptr;
    return make<VzActionSet>(text(setName), std::move(digital), std::move(analog));
}

// Includes the active flag and each action's handle and type, which the manager's export leaves
// out.
std::string VzActionSet::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["name"] = name;
    j["digitalActions"] = actionsJson(digitalActions.get());
    j["analogActions"] = actionsJson(analogActions.get());
    j["active"] = active;
    return j.dump(1, '\t');
}

// Gives false for null, for an action already listed, and for one whose class does not match its
// type field.
bool VzActionSet::add(const Ref<VzAction>& action) {
    if (!action) return false;
    if (action->type == VzInputType::DIGITAL) {
        // The list holds the derived class, so the type field alone is not enough and the cast has
        // to succeed too.
        const auto digital = refCast<VzActionDigital>(action);
        if (!digitalActions || !digital) return false;
        if (std::find(digitalActions->begin(), digitalActions->end(), digital) != digitalActions->end())
            return false;
        digitalActions->push_back(digital);
        return true;
    }
    if (action->type == VzInputType::ANALOG) {
        const auto analog = refCast<VzActionAnalog>(action);
        if (!analogActions || !analog) return false;
        if (std::find(analogActions->begin(), analogActions->end(), analog) != analogActions->end())
            return false;
        analogActions->push_back(analog);
        return true;
    }
    return false;
}

bool VzActionSet::remove(const Ref<VzAction>& actionToRemove, bool destroy_) {
    // Held here: the caller's reference may be the list entry that is about to go.
    const Ref<VzAction> action = actionToRemove;
    if (!action) return false;
    bool removed = false;
    if (action->type == VzInputType::DIGITAL)
        removed = eraseFrom(digitalActions.get(), action);
    else if (action->type == VzInputType::ANALOG)
        removed = eraseFrom(analogActions.get(), action);
    // Destroyed only if it was found here, so an action held by another set is not touched.
    if (removed && destroy_) action->destroy();
    return removed;
}

void VzActionSet::update() {
    if (!active) return;
    // Walked by index against the live size: a list that grows during the walk is walked to
    // its new end.
    if (digitalActions)
        for (std::size_t i = 0; digitalActions && i < digitalActions->size(); ++i) {
            // The copied reference keeps the action alive if its own update removes it. The list
            // is tested again each round because an update may destroy this set.
            const Ref<VzActionDigital> action = (*digitalActions)[i];
            action->update();
        }
    if (analogActions)
        for (std::size_t i = 0; analogActions && i < analogActions->size(); ++i) {
            const Ref<VzActionAnalog> action = (*analogActions)[i];
            action->update();
        }
}

void VzActionSet::destroy() {
    // The member is made null before any action is destroyed, so a call back into the set finds no
    // list. Clearing at the end also empties the list for anyone else who shares it.
    if (auto list = std::exchange(digitalActions, nullptr)) {
        for (auto& action : *list)
            if (action) action->destroy();
        list->clear();
    }
    if (auto list = std::exchange(analogActions, nullptr)) {
        for (auto& action : *list)
            if (action) action->destroy();
        list->clear();
    }
}

void VzActionSet::attachSteamController(int32_t handle, bool attach) {
    // Each call handles one type only, so both are needed to cover the whole set.
    attachSteamControllerSub(handle, attach, VzInputType::DIGITAL, digitalActions.get(), analogActions.get());
    attachSteamControllerSub(handle, attach, VzInputType::ANALOG, digitalActions.get(), analogActions.get());
}

void VzActionSet::attachSteamControllerSub(int32_t handle, bool attach, VzInputType inputType,
                                           DigitalList* digital, AnalogList* analog) {
    // Only the list chosen by inputType is touched; if that one is null, nothing happens.
    if (inputType == VzInputType::DIGITAL) {
        if (digital) attachTo(*digital, handle, attach, true);
    } else if (analog) {
        attachTo(*analog, handle, attach, false);
    }
}

} // namespace vudizi::input::actions
