/*
 * Keeps a named record in the platform's shared object storage. A successful bind must come first:
 * it opens the record and exposes its contents through data, and until then flush, close and erase
 * return false. Each flush on a bound slot ends in onDone, which reports to the callback and,
 * after close, also releases the binding.
 */
#include "engine/core/VzSave.h"

#include "kit/Error.h"
#include "platform/display/SharedObject.h"

namespace vudizi::util {

VzSave::VzSave() = default;
VzSave::~VzSave() = default;

bool VzSave::bind(const std::string& newName, const std::optional<std::string>& newPath) {
    // Dropping the old binding first also clears a close request left over from it, so the new
    // record is not released at its first flush.
    destroy();
    name = newName;
    path = newPath;
    try {
        _sharedObject = newPath ? platform::SharedObject::getLocal(newName, std::string_view(*newPath))
                                : platform::SharedObject::getLocal(newName);
    } catch (const Error&) {
        destroy();
        return false;
    }
    data = _sharedObject->data;
    return true;
}

bool VzSave::flush(int32_t, Callback onComplete) {
    if (!checkBinding()) return false;
    _onComplete = std::move(onComplete);
    platform::SharedObjectFlushStatus result;
    try {
        result = _sharedObject->flush();
    } catch (const Error&) {
        return onDone(VzSaveStatus::ERROR);
    }
    return onDone(result == platform::SharedObjectFlushStatus::FLUSHED ? VzSaveStatus::SUCCESS
                                                                       : VzSaveStatus::PENDING);
}

bool VzSave::close(int32_t minFileSize, Callback onComplete) {
    // Set before flushing, because onDone reads it within the same call.
    _closeRequested = true;
    return flush(minFileSize, std::move(onComplete));
}

bool VzSave::erase() {
    if (!checkBinding()) return false;
    _sharedObject->clear();
    // The stored record itself, emptied: what is written into data afterwards is saved again.
    data = _sharedObject->data;
    return true;
}

void VzSave::destroy() {
    _sharedObject = nullptr;
    name.reset();
    path.reset();
    data = nullptr;
    _onComplete = nullptr;
    _closeRequested = false;
}

bool VzSave::checkBinding() const { return _sharedObject != nullptr; }

// A pending write is reported as false, like an error. If the callback binds again, that bind
// resets the close request, so the new binding survives the check below.
bool VzSave::onDone(VzSaveStatus status) {
    // Taken out first: the callback may bind or flush again.
    const Callback callback = std::move(_onComplete);
    _onComplete = nullptr;
    if (callback) callback(status == VzSaveStatus::SUCCESS);
    if (_closeRequested) destroy();
    return status == VzSaveStatus::SUCCESS;
}

} // namespace vudizi::util
