#pragma once

#include "kit/Error.h"

#include <string>
#include <utility>

namespace vztest {

// The message of the engine error that action throws; empty when it throws none. Other
// exceptions pass through and fail the test.
template <class F> [[nodiscard]] std::string errorOf(F&& action) {
    try {
        std::forward<F>(action)();
    } catch (const vudizi::Error& e) {
        return e.what();
    }
    return "";
}

} // namespace vztest
