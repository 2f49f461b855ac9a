/*
 * Names three line endings, with ANY as a further choice.
 */
#pragma once

namespace modlayer::format {

enum class EndLineType { LF, CR, CRLF, ANY };

} // namespace modlayer::format
