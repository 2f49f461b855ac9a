#pragma once

#include "modloader/backends/StubBackend.h"

namespace modlayer::backends {

// Stands for the framework UNSUPPORTED_A, whose library this program does not carry: it reports
// that when made and then serves nothing.
class UnsupportedBackendA : public StubBackend {
public:
    UnsupportedBackendA();
};

} // namespace modlayer::backends
