#pragma once

#include "kit/Ref.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The outcome of work that finishes later: a value or an error text, set once, on the main
// thread. Handlers added before the outcome run when it arrives; handlers added afterwards run
// at once. Main thread only.
template <typename T> class Future : public vudizi::RefCounted {
public:
    using CompleteHandler = std::function<void(const T&)>;
    using ErrorHandler = std::function<void(const std::string&)>;

    [[nodiscard]] bool isComplete() const { return _value.has_value(); }
    [[nodiscard]] bool isError() const { return _error.has_value(); }
    [[nodiscard]] bool isDone() const { return isComplete() || isError(); }
    // The value once complete, else none.
    [[nodiscard]] const std::optional<T>& value() const { return _value; }
    // Why it failed, or the empty text.
    [[nodiscard]] std::string error() const { return _error.value_or(std::string()); }

    Future& onComplete(CompleteHandler handler) {
        if (!handler) return *this;
        if (_value)
            handler(*_value);
        else if (!_error)
            _onComplete.push_back(std::move(handler));
        return *this;
    }
    Future& onError(ErrorHandler handler) {
        if (!handler) return *this;
        if (_error)
            handler(*_error);
        else if (!_value)
            _onError.push_back(std::move(handler));
        return *this;
    }

    // The first outcome holds; a later one is ignored.
    void complete(T value) {
        if (isDone()) return;
        _value = std::move(value);
        auto handlers = std::exchange(_onComplete, {});
        _onError.clear();
        for (const CompleteHandler& handler : handlers) handler(*_value);
    }
    void fail(std::string why) {
        if (isDone()) return;
        _error = std::move(why);
        auto handlers = std::exchange(_onError, {});
        _onComplete.clear();
        for (const ErrorHandler& handler : handlers) handler(*_error);
    }

private:
    std::optional<T> _value;
    std::optional<std::string> _error;
    std::vector<CompleteHandler> _onComplete;
    std::vector<ErrorHandler> _onError;
};

} // namespace platform
