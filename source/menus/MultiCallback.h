#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

// A countdown of named completions: every registered function fires once, and the last one to
// fire calls the callback. Registering after that starts a new countdown.
class MultiCallback : public vudizi::RefCounted {
public:
    using Callback = std::function<void()>;

    Callback callback;
    std::optional<std::string> logId;

    MultiCallback() = default;
    ~MultiCallback() override = default;
    void construct(Callback callback, std::optional<std::string> logId = std::nullopt);

    // The fire function of "<registrations so far>:<id>". It keeps this countdown alive.
    std::function<void()> add(const std::string& id = "untitled");
    void log(const std::string& message) const;

    [[nodiscard]] int32_t get_length() const { return _length; }
    [[nodiscard]] int32_t get_numRemaining() const { return _numRemaining; }
    [[nodiscard]] std::vector<std::string> getFired() const { return _fired; }
    [[nodiscard]] std::vector<std::string> getUnfired() const;

private:
    void fire(const std::string& fullId);

    int32_t _length = 0;
    int32_t _numRemaining = 0;
    std::map<std::string, std::function<void()>> _unfired;
    std::vector<std::string> _fired;
};

} // namespace game
