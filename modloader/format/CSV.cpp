/*
 * Turns delimited text into a header row and data rows. Text is cut into rows, each row into
 * cells, and processCells stores the first row in fields and the later ones in grid. The comma
 * without quoting takes a shorter path that splits on every comma. On the full path the splitter
 * is set up once, at the first row, and kept in the table for the rest.
 */
#include "modloader/format/CSV.h"

#include "modloader/format/CSVParseFormat.h"
#include "modloader/util/Util.h"

namespace modlayer::format {

using util::Util;

namespace {

// Splits at every comma that has an even number of double quotes after it in the row, that is
// every comma outside quotes, counting from the end so that the pass stays linear.
std::vector<std::string> splitOutsideQuotes(const std::string& row) {
    // For the row "a,b",c the scan from the end meets the second comma with no quotes after it and
    // cuts there; the first comma has one quote after it and stays in its cell.
    std::vector<std::size_t> cuts;
    std::size_t quotesAfter = 0;
    for (std::size_t i = row.size(); i-- > 0;) {
        if (row[i] == '"')
            ++quotesAfter;
        else if (row[i] == ',' && quotesAfter % 2 == 0)
            cuts.push_back(i);
    }
    std::vector<std::string> cells;
    std::size_t from = 0;
    // The cuts were collected from right to left, so they are read backwards to give the cells in
    // row order.
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        cells.push_back(row.substr(from, *cut - from));
        from = *cut + 1;
    }
    cells.push_back(row.substr(from));
    return cells;
}

// Cuts at every match; an empty match cuts between two characters, never at either end of the
// row nor twice at one place.
std::vector<std::string> splitByPattern(const vudizi::RegexPattern& pattern, const std::string& row) {
    std::vector<std::string> cells;
    std::size_t cut = 0, at = 0;
    while (at < row.size()) {
        const auto found = pattern.find(row, at);
        if (!found || found->begin >= row.size()) break;
        // Only an empty match at the last cut can end there. Searching again from the next
        // character keeps the loop moving: an empty pattern on abc gives a, b and c.
        if (found->end == cut) {
            at = found->begin + 1;
            continue;
        }
        cells.push_back(row.substr(cut, found->begin - cut));
        cut = at = found->end;
    }
    cells.push_back(row.substr(cut));
    return cells;
}

} // namespace

CSV CSV::parse(const std::string& input, const std::optional<std::string>& delimeter,
               std::optional<bool> quoted) {
    CSV table;
    table._parse(input, delimeter, quoted);
    return table;
}

CSV CSV::parseWithFormat(const std::string& input, const CSVParseFormat& format) {
    // With a comma and no quoting, a double quote is an ordinary character, so the quote-aware
    // splitter is not wanted.
    if (format.isSimpleMode()) return parseSimple(input);
    return parse(input, format.delimeter, format.quotedCells);
}

CSV CSV::parseSimple(const std::string& input) {
    CSV table;
    const auto rows = getRows(input);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto cells = Util::uSplit(rows[i], ",");
        if (i == 0)
            table.fields = std::move(cells);
        else
            table.grid.push_back(std::move(cells));
    }
    return table;
}

std::vector<std::string> CSV::getRows(const std::string& input) {
    // The choice holds for the whole text: "a\r\nb\nc" gives the rows "a" and "b\nc".
    return Util::uSplit(input, input.find("\r\n") != std::string::npos ? "\r\n" : "\n");
}

void CSV::destroy() {
    grid.clear();
    fields.clear();
}

void CSV::_parse(const std::string& input, const std::optional<std::string>& delimeter,
                 std::optional<bool> quoted) {
    _delimeter = delimeter.value_or(",");
    _quoted = quoted.value_or(true);
    // Empty input leaves both fields and grid empty, the state in which CSVParseFormat::merge
    // returns the base text untouched.
    if (input.empty()) return;
    processRows(getRows(input));
}

void CSV::processRows(const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto cells = getCells(rows[i]);
        processCells(cells, i);
    }
}

std::vector<std::string> CSV::getCells(std::string row) {
    if (!_splitterBuilt) {
        // Runs for the first row only, before the splitter is marked as built: the header "a,b,"
        // gives two fields, not three.
        if (!row.empty() && _delimeter.size() == 1 && row.back() == _delimeter.front()) row.pop_back();
        if (_delimeter != ",")
            _rgx = std::make_unique<vudizi::RegexPattern>(
                _delimeter + "(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))", false, true);
        _splitterBuilt = true;
    }
    return _rgx ? splitByPattern(*_rgx, row) : splitOutsideQuotes(row);
}

void CSV::processCells(std::vector<std::string>& cells, std::size_t rowNumber) {
    if (_quoted) {
        for (auto& cell : cells) {
            const int length = Util::uLength(cell);
            // Drops the first and last character without checking that they are quotes: a
            // five-character "abc" becomes abc. A cell shorter than two characters has no pair to
            // drop and becomes empty.
            cell = length < 2 ? std::string() : Util::uSubstr(cell, 1, length - 2);
        }
    }
    if (rowNumber == 0)
        fields.insert(fields.end(), cells.begin(), cells.end());
    else
        grid.push_back(cells);
    // The caller's vector is emptied once its cells have been copied.
    cells.clear();
}

} // namespace modlayer::format
