#include "modloader/format/CSVParseFormat.h"

#include "modloader/Modlayer.h"
#include "modloader/util/Util.h"

#include <algorithm>
#include <exception>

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
    for (const auto& row : changes.grid) {
        const std::string key = row.empty() ? std::string() : row.front();
        if (key.empty()) continue;
        for (auto& target : base.grid) {
            if (target.empty() || target.front() != key) continue;
            const std::size_t shared = std::min(row.size(), target.size());
            std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(shared), target.begin());
        }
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

std::string CSVParseFormat::print(const CSV& table) const { return printTable(table, delimeter, quotedCells); }

} // namespace modlayer::format
