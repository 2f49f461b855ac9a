#pragma once

#include "kit/Ref.h"

#include <string>

namespace platform {
class BitmapData;
}

namespace vudizi::graphics::postprocess {

// A full-screen shader pass. The engine has none: every operation leaves everything as it is.
class PostProcess : public RefCounted {
public:
    void construct(const std::string& shaderName = {}) { (void)shaderName; }

    void enable(const Ref<platform::BitmapData>& to = nullptr) { (void)to; }
    void capture() {}
    void rebuild() {}
    void update(double elapsed) { (void)elapsed; }
    void render() {}
    void setUniform(const std::string& uniform, double value) {
        (void)uniform;
        (void)value;
    }
    const Ref<platform::BitmapData>& set_to(const Ref<platform::BitmapData>& value) { return value; }
};

} // namespace vudizi::graphics::postprocess
