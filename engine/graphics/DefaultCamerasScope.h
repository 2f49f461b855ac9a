#pragma once

#include "engine/core/VzBasic.h"
#include "engine/graphics/VzCamera.h"

#include <utility>

namespace vudizi {

// Makes a camera list the default cameras for as long as it lives and puts the previous list
// back when it goes, also when the scope is left by an exception.
class DefaultCamerasScope {
public:
    explicit DefaultCamerasScope(VzCameraListRef cameras) : _previous(VzCamera::get_defaultCameras()) {
        VzCamera::set_defaultCameras(std::move(cameras));
    }
    ~DefaultCamerasScope() { VzCamera::set_defaultCameras(std::move(_previous)); }
    DefaultCamerasScope(const DefaultCamerasScope&) = delete;
    DefaultCamerasScope& operator=(const DefaultCamerasScope&) = delete;

private:
    VzCameraListRef _previous;
};

} // namespace vudizi
