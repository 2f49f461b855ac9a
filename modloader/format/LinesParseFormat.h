#pragma once

#include "modloader/format/BaseParseFormat.h"
#include "modloader/format/EndLineType.h"

#include <vector>

namespace modlayer::format {

// A text of lines; a merge file's first line is a key, and every base line that begins with it is
// replaced by the merge file's other lines.
class LinesParseFormat : public BaseParseFormat {
public:
    explicit LinesParseFormat(EndLineType endline)
        : BaseParseFormat(TextFileFormat::LINES), endline(endline) {}

    [[nodiscard]] std::string append(const std::string& baseText, const std::string& appendText,
                                     const std::string& id) const override;
    [[nodiscard]] std::string merge(const std::string& baseText, const std::string& mergeText,
                                    const std::string& id) const override;
    [[nodiscard]] std::vector<std::string> parse(const std::string& text) const;
    [[nodiscard]] std::string print(const std::vector<std::string>& lines) const;
    [[nodiscard]] std::string getEndl() const;

    EndLineType endline;
};

} // namespace modlayer::format
