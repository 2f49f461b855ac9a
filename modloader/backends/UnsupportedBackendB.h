#pragma once

#include "modloader/backends/StubBackend.h"

namespace modlayer::backends {

// Stands for the framework UNSUPPORTED_B, whose library this program does not carry: it reports
// that when made and then serves nothing.
class UnsupportedBackendB : public StubBackend {
public:
    UnsupportedBackendB();
};

} // namespace modlayer::backends
