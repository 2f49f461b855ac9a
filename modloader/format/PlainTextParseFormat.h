/*
 * Treats a text as one opaque string: parse and print hand it back unchanged, and append and merge
 * work on the raw text without calling them.
 */
#pragma once

#include "modloader/format/BaseParseFormat.h"

namespace modlayer::format {

class PlainTextParseFormat : public BaseParseFormat {
public:
    PlainTextParseFormat() : BaseParseFormat(TextFileFormat::PLAINTEXT) {}

    [[nodiscard]] std::string append(const std::string& baseText, const std::string& appendText,
                                     const std::string& id) const override;
    [[nodiscard]] std::string merge(const std::string& baseText, const std::string& mergeText,
                                    const std::string& id) const override;
    // Returns a copy, so the result does not depend on the argument's lifetime.
    [[nodiscard]] std::string parse(const std::string& text) const { return text; }
    [[nodiscard]] std::string print(const std::string& text) const { return text; }
};

} // namespace modlayer::format
