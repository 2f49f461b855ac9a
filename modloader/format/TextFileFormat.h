/*
 * Lists the kinds of text ParseRules::addType chooses a format by.
 */
#pragma once

namespace modlayer::format {

enum class TextFileFormat { PLAINTEXT, LINES, CSV, TSV, XML, JSON };

} // namespace modlayer::format
