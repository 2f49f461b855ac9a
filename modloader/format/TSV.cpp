/*
 * Turns tab-separated text into a table, with the first row as its fields and the others as its
 * grid.
 */
#include "modloader/format/TSV.h"

#include "modloader/util/Util.h"

namespace modlayer::format {

using util::Util;

TSV TSV::parse(const std::string& input) {
    TSV table;
    const auto rows = getRows(input);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0) {
            table.fields = Util::uSplit(rows[i], "\t");
            continue;
        }
        // "a\t\tb\t" becomes "a", "", "b": inner empty cells stay.
        std::string row = rows[i];
        while (!row.empty() && row.back() == '\t') row.pop_back();
        table.grid.push_back(Util::uSplit(row, "\t"));
    }
    return table;
}

} // namespace modlayer::format
