/*
 * Scoped enums that choose among options for gradients, triangle culling and line drawing, with
 * values counting from 0 in listed order.
 */
#pragma once

namespace platform {

enum class GradientType { LINEAR, RADIAL };
enum class SpreadMethod { PAD, REFLECT, REPEAT };
enum class InterpolationMethod { RGB, LINEAR_RGB };
enum class TriangleCulling { NONE, NEGATIVE, POSITIVE };
enum class CapsStyle { NONE, ROUND, SQUARE };
enum class JointStyle { MITER, ROUND, BEVEL };
enum class LineScaleMode { NORMAL, NONE, VERTICAL, HORIZONTAL };

} // namespace platform
