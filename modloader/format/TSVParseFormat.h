/*
 * Fits tab-separated text to the common append and merge interface, with TSV as the table type
 * that parse returns.
 */
#pragma once

#include "modloader/format/BaseParseFormat.h"
#include "modloader/format/TSV.h"

#include <string>

namespace modlayer::format {

class TSVParseFormat : public BaseParseFormat {
public:
    TSVParseFormat() : BaseParseFormat(TextFileFormat::TSV) {}

    [[nodiscard]] std::string append(const std::string& baseText, const std::string& appendText,
                                     const std::string& id) const override;
    [[nodiscard]] std::string merge(const std::string& baseText, const std::string& mergeText,
                                    const std::string& id) const override;
    [[nodiscard]] TSV parse(const std::string& text) const { return TSV::parse(text); }
    // Takes the base class CSV, so a TSV can be passed directly and any CSV table prints with
    // tabs.
    [[nodiscard]] std::string print(const CSV& table) const;
};

} // namespace modlayer::format
