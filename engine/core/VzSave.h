#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class SharedObject;
}

namespace vudizi::util {

enum class VzSaveStatus { SUCCESS, PENDING, ERROR };

// The persistent key/value slot over the display kit's shared object. While bound, data is the
// stored record itself: a write into it is persisted at the next flush.
class VzSave : public RefCounted, public IVzDestroyable {
public:
    using Callback = std::function<void(bool)>;

    VzSave();
    ~VzSave() override;

    Dynamic data;
    std::optional<std::string> name;
    std::optional<std::string> path;

    bool bind(const std::string& name, const std::optional<std::string>& path = std::nullopt);
    bool flush(int32_t minFileSize = 0, Callback onComplete = nullptr);
    bool close(int32_t minFileSize = 0, Callback onComplete = nullptr);
    bool erase();
    void destroy() override;
    [[nodiscard]] bool checkBinding() const;

private:
    bool onDone(VzSaveStatus status);

    Ref<platform::SharedObject> _sharedObject;
    Callback _onComplete;
    bool _closeRequested = false;
};

} // namespace vudizi::util
