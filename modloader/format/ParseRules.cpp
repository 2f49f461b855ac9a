/*
 * Fills and reads one map from a key to the format object that handles it. Extensions and paths
 * share that map, so a later add under the same key replaces the earlier one. get tries just the
 * key it is given, so a caller that wants a path first and then its extension must ask twice.
 */
#include "modloader/format/ParseRules.h"

#include "modloader/format/CSVParseFormat.h"
#include "modloader/format/JSONParseFormat.h"
#include "modloader/format/LinesParseFormat.h"
#include "modloader/format/PlainTextParseFormat.h"
#include "modloader/format/TSVParseFormat.h"
#include "modloader/format/XMLParseFormat.h"

namespace modlayer::format {

ParseRules ParseRules::getDefault() {
    ParseRules rules;
    rules.addFormat("csv", std::make_shared<CSVParseFormat>(",", true));
    rules.addFormat("tsv", std::make_shared<TSVParseFormat>());
    rules.addFormat("xml", std::make_shared<XMLParseFormat>());
    // Without an indentation string, merged JSON prints compact.
    rules.addFormat("json", std::make_shared<JSONParseFormat>());
    rules.addFormat("txt", std::make_shared<PlainTextParseFormat>());
    return rules;
}

void ParseRules::addFormat(const std::string& extension, std::shared_ptr<BaseParseFormat> format) {
    formats[extension] = std::move(format);
}

void ParseRules::addFile(const std::string& path, std::shared_ptr<BaseParseFormat> format) {
    formats[path] = std::move(format);
}

void ParseRules::addType(const std::string& extension, TextFileFormat kind) {
    // Stays null for a value outside the enum; get then answers as for an unknown key.
    std::shared_ptr<BaseParseFormat> made;
    switch (kind) {
    case TextFileFormat::PLAINTEXT: made = std::make_shared<PlainTextParseFormat>(); break;
    // Lines are split at "\n" alone, so a "\r" before it stays part of the line.
    case TextFileFormat::LINES: made = std::make_shared<LinesParseFormat>(EndLineType::LF); break;
    case TextFileFormat::CSV: made = std::make_shared<CSVParseFormat>(",", true); break;
    case TextFileFormat::TSV: made = std::make_shared<TSVParseFormat>(); break;
    case TextFileFormat::XML: made = std::make_shared<XMLParseFormat>(); break;
    case TextFileFormat::JSON: made = std::make_shared<JSONParseFormat>(); break;
    }
    formats[extension] = std::move(made);
}

const BaseParseFormat* ParseRules::get(const std::string& key) const {
    const auto found = formats.find(key);
    // The pointer does not own the format: replacing the key or destroying the rules can leave it
    // dangling.
    return found == formats.end() ? nullptr : found->second.get();
}

} // namespace modlayer::format
