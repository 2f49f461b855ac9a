#pragma once

#include "kit/Ref.h"
#include "platform/display/BitmapData.h"

#include <cstdint>
#include <string>

namespace vudizi::system::frontEnds {

// The debugger's bitmap log; no screen of the system shows it, so entries are dropped.
class BitmapLogFrontEnd : public RefCounted {
public:
    void add(const Ref<platform::BitmapData>& /*data*/, const std::string& /*name*/ = {}) {}
    void clear() {}
    void clearAt(int32_t /*index*/ = -1) {}
    void viewCache() {}
};

} // namespace vudizi::system::frontEnds
