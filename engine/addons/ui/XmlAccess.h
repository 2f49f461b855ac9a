#pragma once

#include <pugixml.hpp>

#include <memory>

namespace vudizi::addons::ui {

// A layout read from a file: the node handed out (the root element, or the whole document) and
// the document that keeps it alive. Empty when nothing was read.
struct XmlAccess {
    std::shared_ptr<const pugi::xml_document> document;
    pugi::xml_node node;

    explicit operator bool() const noexcept { return document && node; }
};

} // namespace vudizi::addons::ui
