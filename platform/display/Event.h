/*
 * Carries one event through a dispatch: the sender fixes its type and options, the dispatcher
 * writes the target and phase, and listeners answer through flags that the dispatcher reads back.
 * The flags and the target outlast the dispatch, so an object used again needs resetDispatchState
 * in between.
 */
#pragma once

#include <string>
#include <string_view>

namespace platform {

class EventDispatcher;

enum class EventPhase { CAPTURING_PHASE = 1, AT_TARGET = 2, BUBBLING_PHASE = 3 };

// The display kit's event. Dispatch takes it by reference, so a caller can reuse one object
// for every frame's event and a dispatch allocates nothing.
class Event {
public:
    static constexpr std::string_view ACTIVATE = "activate";
    static constexpr std::string_view ADDED = "added";
    static constexpr std::string_view ADDED_TO_STAGE = "addedToStage";
    static constexpr std::string_view CHANGE = "change";
    static constexpr std::string_view COMPLETE = "complete";
    static constexpr std::string_view DEACTIVATE = "deactivate";
    static constexpr std::string_view ENTER_FRAME = "enterFrame";
    static constexpr std::string_view EXIT_FRAME = "exitFrame";
    static constexpr std::string_view MOUSE_LEAVE = "mouseLeave";
    static constexpr std::string_view REMOVED = "removed";
    static constexpr std::string_view REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr std::string_view RENDER = "render";
    static constexpr std::string_view RESIZE = "resize";
    static constexpr std::string_view SOUND_COMPLETE = "soundComplete";

    explicit Event(std::string_view type, bool bubbles = false, bool cancelable = false)
        : type(type), bubbles(bubbles), cancelable(cancelable) {}
    virtual ~Event() = default;

    // A copy, so the text given to the constructor need not outlive the call.
    std::string type;
    bool bubbles;
    bool cancelable;
    // Plain pointers that own nothing; they do not keep a target alive after the dispatch.
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;
    EventPhase eventPhase = EventPhase::AT_TARGET;

    void stopPropagation() { _stopped = true; }
    // Sets both flags, so DisplayObject::dispatchEvent has to test only the ordinary one.
    void stopImmediatePropagation() { _stopped = _stoppedNow = true; }
    // Without cancelable the call is ignored, and DisplayObject::dispatchEvent still returns true.
    void preventDefault() {
        if (cancelable) _defaultPrevented = true;
    }
    [[nodiscard]] bool isDefaultPrevented() const { return _defaultPrevented; }
    [[nodiscard]] bool isPropagationStopped() const { return _stopped; }
    [[nodiscard]] bool isImmediatePropagationStopped() const { return _stoppedNow; }

    // Clears the dispatch state so the same object can be dispatched again.
    void resetDispatchState() {
        target = currentTarget = nullptr;
        eventPhase = EventPhase::AT_TARGET;
        // Left set, _stopped would make the next DisplayObject::dispatchEvent skip all three
        // phases.
        _stopped = _stoppedNow = _defaultPrevented = false;
    }

private:
    bool _stopped = false;
    bool _stoppedNow = false;
    bool _defaultPrevented = false;
};

} // namespace platform
