#pragma once

#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"

namespace platform {

class DisplayObject;

// The transform of one display object, read and written through the object. It does not own
// the object: use it while the object lives.
class Transform {
public:
    explicit Transform(DisplayObject& object) : _object(&object) {}

    [[nodiscard]] ColorTransform get_colorTransform() const;
    void set_colorTransform(const ColorTransform& ct);
    [[nodiscard]] Matrix get_matrix() const;
    void set_matrix(const Matrix& m);
    [[nodiscard]] Matrix get_concatenatedMatrix() const;
    [[nodiscard]] ColorTransform get_concatenatedColorTransform() const;

private:
    DisplayObject* _object;
};

} // namespace platform
