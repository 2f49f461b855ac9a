/*
 * Appends raw text on a new line, and answers a merge with a warning and the unchanged base.
 */
#include "modloader/format/PlainTextParseFormat.h"

#include "modloader/Modlayer.h"
#include "modloader/util/Util.h"

namespace modlayer::format {

std::string PlainTextParseFormat::append(const std::string& baseText, const std::string& appendText,
                                         const std::string&) const {
    std::string result = baseText;
    // The empty test must come first, as back() needs a character. An empty base also gets an
    // ending, so the appended text starts on the second line.
    if (baseText.empty() || baseText.back() != '\n') result += util::Util::detectEndline(baseText);
    return result + appendText;
}

std::string PlainTextParseFormat::merge(const std::string& baseText, const std::string&,
                                        const std::string& id) const {
    Modlayer::warning("merge_error", "(" + id + ") Plain text does not support merging!");
    return baseText;
}

} // namespace modlayer::format
