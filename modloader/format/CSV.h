#pragma once

#include "kit/RegexPattern.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace modlayer::format {

class CSVParseFormat;

// A table read from delimited text: the header row's cells and the data rows.
class CSV {
public:
    CSV() = default;
    virtual ~CSV() = default;
    CSV(CSV&&) = default;
    CSV& operator=(CSV&&) = default;

    // A null delimiter means ",", a null quoted flag means true. Throws RegexPattern::LimitError
    // when a row makes the cell splitter exceed its match limit.
    [[nodiscard]] static CSV parse(const std::string& input,
                                   const std::optional<std::string>& delimeter = std::nullopt,
                                   std::optional<bool> quoted = std::nullopt);
    [[nodiscard]] static CSV parseWithFormat(const std::string& input, const CSVParseFormat& format);
    [[nodiscard]] static CSV parseSimple(const std::string& input);
    // "\r\n" when the text holds one anywhere, else "\n"; a final break leaves an empty last row.
    [[nodiscard]] static std::vector<std::string> getRows(const std::string& input);

    void destroy();
    void _parse(const std::string& input, const std::optional<std::string>& delimeter,
                std::optional<bool> quoted);
    [[nodiscard]] std::vector<std::string> getCells(std::string row);
    void processCells(std::vector<std::string>& cells, std::size_t rowNumber);
    void processRows(const std::vector<std::string>& rows);

    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> grid;

protected:
    // A comma, the usual case, splits in one linear pass; any other delimiter is pattern text and
    // goes through the regular expression, under its match limit.
    std::unique_ptr<vudizi::RegexPattern> _rgx;
    bool _splitterBuilt = false;
    std::string _delimeter;
    bool _quoted = false;
};

} // namespace modlayer::format
