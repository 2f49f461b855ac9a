#pragma once

#include "modloader/format/CSV.h"

namespace modlayer::format {

// The table of tab-separated text: no quotes; data rows lose their trailing tabs, the header keeps them.
class TSV : public CSV {
public:
    [[nodiscard]] static TSV parse(const std::string& input);
};

} // namespace modlayer::format
