/*
 * Reports while being constructed, since the stub it leaves is not null and passes the backend
 * check in ModlayerAssets::init.
 */
#include "modloader/backends/UnsupportedBackendB.h"

#include "modloader/Modlayer.h"

namespace modlayer::backends {

UnsupportedBackendB::UnsupportedBackendB() {
    Modlayer::error("failed_create_backend",
                    "could not create a backend for framework(UNSUPPORTED_B): this program carries no "
                    "library of that framework, so no mod file is served");
}

} // namespace modlayer::backends
