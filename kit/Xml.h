#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <string_view>

namespace vudizi::xml {

struct Limits {
    std::size_t maxBytes = 16u << 20;
    int maxDepth = 64;
};

// Elements and their text only, or every node kind (comments, declarations, processing
// instructions), for readers that print the document back.
enum class Nodes { Elements, All };

// Parses XML text from outside (atlases, layouts, mod files). Malformed, oversized or too deeply
// nested text, and any document type declaration (the door to external and expanding entities),
// throw Error with the source's id in the message.
[[nodiscard]] std::unique_ptr<pugi::xml_document> parse(std::string_view text, std::string_view sourceId,
                                                        Limits limits = {}, Nodes nodes = Nodes::Elements);

} // namespace vudizi::xml
