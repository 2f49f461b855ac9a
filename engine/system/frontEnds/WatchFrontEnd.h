#pragma once

#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <string>

namespace vudizi::system::frontEnds {

// The debugger's watch list; no screen of the system shows it, so watches are accepted and
// dropped.
class WatchFrontEnd : public RefCounted {
public:
    void add(const Dynamic& /*object*/, const std::string& /*field*/,
             const std::string& /*displayName*/ = {}) {}
    void remove(const Dynamic& /*object*/, const std::string& /*field*/) {}
    void addQuick(const std::string& /*name*/, const Dynamic& /*value*/) {}
    void removeQuick(const std::string& /*name*/) {}
    void addExpression(const std::string& /*expression*/, const std::string& /*displayName*/ = {}) {}
    void removeExpression(const std::string& /*displayName*/) {}
    void addMouse() {}
    void removeMouse() {}
};

} // namespace vudizi::system::frontEnds
