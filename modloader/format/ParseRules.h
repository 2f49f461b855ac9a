#pragma once

#include "modloader/format/BaseParseFormat.h"
#include "modloader/format/TextFileFormat.h"

#include <map>
#include <memory>
#include <string>

namespace modlayer::format {

// Which format merges and appends a text: keyed by a lower-case extension or by a whole asset path
// without "assets/", compared exactly.
class ParseRules {
public:
    [[nodiscard]] static ParseRules getDefault();

    void addFormat(const std::string& extension, std::shared_ptr<BaseParseFormat> format);
    void addFile(const std::string& path, std::shared_ptr<BaseParseFormat> format);
    void addType(const std::string& extension, TextFileFormat kind);
    [[nodiscard]] const BaseParseFormat* get(const std::string& key) const;

    std::map<std::string, std::shared_ptr<BaseParseFormat>> formats;
};

} // namespace modlayer::format
