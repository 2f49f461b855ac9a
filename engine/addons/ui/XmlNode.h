#pragma once

#include "engine/addons/ui/XmlAccess.h"
#include "kit/Ref.h"

#include <utility>

namespace vudizi::addons::ui {

// A layout element handed through a Dynamic (the data of a layout's requests to its owner),
// with the document that keeps it alive when it has one of its own.
class XmlNode : public RefCounted {
public:
    XmlAccess access;

    XmlNode() = default;
    explicit XmlNode(XmlAccess value) : access(std::move(value)) {}
    [[nodiscard]] const pugi::xml_node& node() const noexcept { return access.node; }
};

} // namespace vudizi::addons::ui
