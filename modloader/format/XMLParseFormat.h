#pragma once

#include "modloader/format/BaseParseFormat.h"

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace modlayer::format {

// XML: an append joins the texts inside one <data> root; a merge changes the base's elements that
// the merge file's <merge> markers name.
class XMLParseFormat : public BaseParseFormat {
public:
    explicit XMLParseFormat(std::optional<bool> prettyPrint = std::nullopt,
                            std::optional<std::vector<std::string>> stripHeaders = std::nullopt,
                            std::optional<std::vector<std::string>> stripFooters = std::nullopt);

    [[nodiscard]] std::string append(const std::string& baseText, const std::string& appendText,
                                     const std::string& id) const override;
    // An unreadable text is reported and the base text comes back as it was.
    [[nodiscard]] std::string merge(const std::string& baseText, const std::string& mergeText,
                                    const std::string& id) const override;
    [[nodiscard]] std::unique_ptr<pugi::xml_document> parse(const std::string& text,
                                                            const std::string& id = "xml") const;
    [[nodiscard]] std::string print(const pugi::xml_node& document) const;

    bool prettyPrint;
    // Absent lists (a caller may take them away) switch the append to its plain form.
    std::optional<std::vector<std::string>> stripHeaders;
    std::optional<std::vector<std::string>> stripFooters;
};

} // namespace modlayer::format
