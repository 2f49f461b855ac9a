#pragma once

#include "engine/core/VzBasic.h"

namespace vudizi {

// Makes a camera list the default cameras for as long as it lives and puts the previous list
// back when it goes, also when the scope is left by an exception. The default list is the
// camera's own static, so the two ends are defined beside the camera (graphics/VzObjectScreen.cpp).
class DefaultCamerasScope {
public:
    explicit DefaultCamerasScope(VzCameraListRef cameras);
    ~DefaultCamerasScope();
    DefaultCamerasScope(const DefaultCamerasScope&) = delete;
    DefaultCamerasScope& operator=(const DefaultCamerasScope&) = delete;

private:
    VzCameraListRef _previous;
};

} // namespace vudizi
