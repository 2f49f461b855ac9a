#pragma once

#include "engine/addons/ui/XmlAccess.h"

#include <string>

namespace vudizi::addons::ui {

// The UI kit's static helpers.
class U {
public:
    U() = delete;

    // The text asset folder + id + "." + extension ("raw:" or "RAW:" in front of the id drops
    // the folder), parsed: its root element in access form, or the document. Empty when there is
    // no such asset; an Error when the text is not well-formed XML or its root is not an element.
    [[nodiscard]] static XmlAccess getXML(const std::string& id, const std::string& folder = "assets/xml/",
                                          bool getAccess = true, const std::string& extension = "xml");
};

} // namespace vudizi::addons::ui
