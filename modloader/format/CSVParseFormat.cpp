#include "modloader/format/CSVParseFormat.h"

#include "modloader/Modlayer.h"
#include "modloader/util/Util.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

namespace modlayer::format {

std::string CSVParseFormat::append(const std::string& baseText, const std::string& appendText,
                                   const std::string& id) const {
    return util::Util::appendCSVOrTSV(baseText, appendText, id);
}

CSV CSVParseFormat::parse(const std::string& text) const { return CSV::parse(text, delimeter, quotedCells); }

std::string CSVParseFormat::merge(const std::string& baseText, const std::string& mergeText,
                                  const std::string& id) const {
    CSV base, changes;
    try {
        base = CSV::parseWithFormat(baseText, *this);
        changes = CSV::parseWithFormat(mergeText, *this);
    } catch (const std::exception& e) {
        Modlayer::error("merge_error", "CSV Merge error (" + id + ") : " + e.what());
        return baseText;
    }
    // A table with neither header nor rows would print as a bare line break.
    if (base.fields.empty() && base.grid.empty()) return baseText;
    mergeRows(base, changes);
    return print(base);
}

void CSVParseFormat::mergeRows(CSV& base, const CSV& changes) {
    // Every change row of a key overwrites the leading cells of every base row of that key, the
    // later change rows over the earlier ones. What they leave is, cell by cell, the last change
    // row long enough to reach the cell: that one row per key is built first and copied once
    // into each base row, so the merge takes time linear in the two tables.
    std::unordered_map<std::string, std::vector<std::string>> lastCells;
    for (const auto& row : changes.grid) {
        if (row.empty() || row.front().empty()) continue;
        std::vector<std::string>& cells = lastCells[row.front()];
        if (cells.size() < row.size()) cells.resize(row.size());
        std::copy(row.begin(), row.end(), cells.begin());
    }
    if (lastCells.empty()) return;
    for (auto& target : base.grid) {
        if (target.empty()) continue;
        const auto found = lastCells.find(target.front());
        if (found == lastCells.end()) continue;
        const std::vector<std::string>& cells = found->second;
        const std::size_t shared = std::min(cells.size(), target.size());
        std::copy(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(shared), target.begin());
    }
}

std::string CSVParseFormat::printTable(const CSV& table, const std::string& delimeter, bool quoted) {
    const auto cell = [&](const std::string& text) { return quoted ? "\"" + text + "\"" : text; };
    std::string out;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        out += cell(table.fields[i]);
        if (i + 1 < table.fields.size()) out += delimeter;
    }
    if (out.find('\n') == std::string::npos) out += "\r\n";
    for (std::size_t r = 0; r < table.grid.size(); ++r) {
        const auto& row = table.grid[r];
        for (std::size_t i = 0; i < row.size(); ++i) {
            out += cell(row[i]);
            if (i + 1 < row.size()) out += delimeter;
        }
        if (r + 1 < table.grid.size()) out += "\r\n";
    }
    return out;
}

std::string CSVParseFormat::print(const CSV& table) const {
    return printTable(table, delimeter, quotedCells);
}

} // namespace modlayer::format
