/*
 * Gives code a typed choice between horizontal and vertical lines.
 */
#pragma once

namespace vudizi::addons::ui {

enum class LineAxis { HORIZONTAL, VERTICAL };

} // namespace vudizi::addons::ui
