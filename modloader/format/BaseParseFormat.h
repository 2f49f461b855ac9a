#pragma once

#include "modloader/format/TextFileFormat.h"

#include <string>

namespace modlayer::format {

// What the merge and append pipeline asks of a text format. The id is the asset id without its
// "assets/" prefix, for messages.
class BaseParseFormat {
public:
    explicit BaseParseFormat(TextFileFormat format) : format(format) {}
    virtual ~BaseParseFormat() = default;

    [[nodiscard]] virtual std::string append(const std::string& baseText, const std::string& appendText,
                                             const std::string& id) const = 0;
    [[nodiscard]] virtual std::string merge(const std::string& baseText, const std::string& mergeText,
                                            const std::string& id) const = 0;

    TextFileFormat format;
};

} // namespace modlayer::format
