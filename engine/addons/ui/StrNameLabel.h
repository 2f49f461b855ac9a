#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::addons::ui {

// One item of a drop-down menu: the id it reports and the text it shows. Neither is ever null;
// an absent argument stores the empty string.
class StrNameLabel {
public:
    std::string name;
    std::string label;

    explicit StrNameLabel(const std::optional<std::string>& name = std::nullopt,
                          const std::optional<std::string>& label = std::nullopt);

    [[nodiscard]] StrNameLabel copy() const { return *this; }
    [[nodiscard]] std::string toString() const;

    // Ascending ordinal order: -1, 0 or 1.
    [[nodiscard]] static int32_t sortByName(const StrNameLabel& a, const StrNameLabel& b);
    [[nodiscard]] static int32_t sortByLabel(const StrNameLabel& a, const StrNameLabel& b);
};

} // namespace vudizi::addons::ui
