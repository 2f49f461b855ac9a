#pragma once

#include <string>
#include <utility>

namespace vudizi::addons::ui {

// One axis of an anchor: a distance and two side names ("left", "right", "top", "bottom" or
// "center"); how they place an object is the anchor's business.
struct AnchorPoint {
    double offset = 0;
    std::string side = "center";
    std::string flush = "center";

    AnchorPoint() = default;
    AnchorPoint(double offset_, std::string side_, std::string flush_)
        : offset(offset_), side(std::move(side_)), flush(std::move(flush_)) {}
};

} // namespace vudizi::addons::ui
