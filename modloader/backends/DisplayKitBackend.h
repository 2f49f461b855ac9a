#pragma once

#include "modloader/backends/WindowKitBackend.h"

namespace modlayer::backends {

// The window kit's backend that also empties the display kit's bitmap cache, always.
class DisplayKitBackend : public WindowKitBackend {
public:
    void clearCache() override;
};

} // namespace modlayer::backends
