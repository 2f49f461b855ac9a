#pragma once

#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <string>

namespace vudizi {
class ClassInfo;
}

namespace vudizi::system::frontEnds {

// The debugger console; no screen of the system opens it, so registrations are dropped.
class ConsoleFrontEnd : public RefCounted {
public:
    bool autoPause = true;
    bool stepAfterCommand = true;

    void registerFunction(const std::string& /*alias*/, const Dynamic& /*function*/) {}
    void registerObject(const std::string& /*alias*/, const Dynamic& /*object*/) {}
    void registerClass(const ClassInfo* /*cls*/) {}
    void registerEnum(const std::string& /*enumName*/) {}
};

} // namespace vudizi::system::frontEnds
