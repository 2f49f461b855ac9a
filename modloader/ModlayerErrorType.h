/*
 * Grades a report, in ascending order of severity from notice to error.
 */
#pragma once

namespace modlayer {

enum class ModlayerErrorType { NOTICE, WARNING, ERROR };

} // namespace modlayer
