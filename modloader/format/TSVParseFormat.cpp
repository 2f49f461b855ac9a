/*
 * Handles tab-separated text by lending the shared CSV code its tables: merge parses both texts,
 * lets mergeRows change the base table in place and prints that, while append passes the raw texts
 * on.
 */
#include "modloader/format/TSVParseFormat.h"

#include "modloader/format/CSVParseFormat.h"
#include "modloader/util/Util.h"

namespace modlayer::format {

std::string TSVParseFormat::append(const std::string& baseText, const std::string& appendText,
                                   const std::string& id) const {
    return util::Util::appendCSVOrTSV(baseText, appendText, id);
}

std::string TSVParseFormat::merge(const std::string& baseText, const std::string& mergeText,
                                  const std::string&) const {
    TSV base = TSV::parse(baseText);
    // A base with no header and no rows is returned as it came, without printing.
    if (base.fields.empty() && base.grid.empty()) return baseText;
    CSVParseFormat::mergeRows(base, TSV::parse(mergeText));
    return print(base);
}

std::string TSVParseFormat::print(const CSV& table) const {
    return CSVParseFormat::printTable(table, "\t", false);
}

} // namespace modlayer::format
