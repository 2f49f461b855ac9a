#pragma once

#include "kit/Error.h"

#include <string>

namespace game {

// A chart that cannot be played: missing, not JSON, without its song record, or with a tempo
// that no clock can run at. Callers return to the menu with the message.
class ChartError : public vudizi::Error {
public:
    explicit ChartError(const std::string& message) : vudizi::Error(message) {}
};

} // namespace game
