#pragma once

#include "modloader/format/BaseParseFormat.h"
#include "modloader/format/CSV.h"

#include <string>

namespace modlayer::format {

// Delimited tables: an append adds the append file's rows; a merge overwrites the cells of every
// base row whose first cell is a merge row's first cell.
class CSVParseFormat : public BaseParseFormat {
public:
    CSVParseFormat(std::string delimeter, bool quotedCells)
        : BaseParseFormat(TextFileFormat::CSV), delimeter(std::move(delimeter)), quotedCells(quotedCells) {}

    [[nodiscard]] bool isSimpleMode() const { return delimeter == "," && !quotedCells; }

    [[nodiscard]] std::string append(const std::string& baseText, const std::string& appendText,
                                     const std::string& id) const override;
    [[nodiscard]] std::string merge(const std::string& baseText, const std::string& mergeText,
                                    const std::string& id) const override;
    [[nodiscard]] CSV parse(const std::string& text) const;
    [[nodiscard]] std::string print(const CSV& table) const;

    // Overwrites, in every base row keyed by a merge row's first cell, the cells both rows have.
    static void mergeRows(CSV& base, const CSV& changes);
    [[nodiscard]] static std::string printTable(const CSV& table, const std::string& delimeter, bool quoted);

    std::string delimeter;
    bool quotedCells;
    bool lookForHeaders = false;
};

} // namespace modlayer::format
