/*
 * Ties a marker string to a shared text format, so that a list of pairs can serve as the rules for
 * applyMarkup.
 */
#pragma once

#include "engine/sprites/text/VzTextFormat.h"
#include "kit/Ref.h"

#include <optional>
#include <string>
#include <utility>

namespace vudizi::text {

class VzTextFormatMarkerPair : public RefCounted {
public:
    Ref<VzTextFormat> format;
    std::optional<std::string> marker;

    VzTextFormatMarkerPair(Ref<VzTextFormat> format_, std::optional<std::string> marker_)
        : format(std::move(format_)), marker(std::move(marker_)) {}
};

} // namespace vudizi::text
