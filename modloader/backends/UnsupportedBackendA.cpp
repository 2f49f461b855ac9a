/*
 * Reports from the constructor, because ModlayerAssets::init gets a usable stub object and so
 * raises no creation error itself.
 */
#include "modloader/backends/UnsupportedBackendA.h"

#include "modloader/Modlayer.h"

namespace modlayer::backends {

UnsupportedBackendA::UnsupportedBackendA() {
    Modlayer::error("failed_create_backend",
                    "could not create a backend for framework(UNSUPPORTED_A): this program carries no "
                    "library of that framework, so no mod file is served");
}

} // namespace modlayer::backends
