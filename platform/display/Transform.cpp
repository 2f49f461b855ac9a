/*
 * Each accessor calls its counterpart on the display object through the stored pointer, so no
 * matrix or color is kept here; DisplayObject.h is needed because Transform.h only
 * forward-declares the class.
 */
#include "platform/display/Transform.h"

#include "platform/display/DisplayObject.h"

namespace platform {

ColorTransform Transform::get_colorTransform() const { return _object->get_colorTransform(); }
void Transform::set_colorTransform(const ColorTransform& ct) { _object->set_colorTransform(ct); }
Matrix Transform::get_matrix() const { return _object->get_matrix(); }
void Transform::set_matrix(const Matrix& m) { _object->set_matrix(m); }
Matrix Transform::get_concatenatedMatrix() const { return _object->getConcatenatedMatrix(); }
ColorTransform Transform::get_concatenatedColorTransform() const {
    return _object->getConcatenatedColorTransform();
}

} // namespace platform
