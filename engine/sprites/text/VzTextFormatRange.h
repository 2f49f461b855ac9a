/*
 * Attaches a shared format to a start and end position; an edit to that format is seen by all
 * ranges holding it.
 */
#pragma once

#include "engine/core/VzRange.h"
#include "engine/sprites/text/VzTextFormat.h"
#include "kit/Ref.h"

#include <cstdint>
#include <utility>

namespace vudizi::text {

class VzTextFormatRange : public RefCounted {
public:
    util::VzRange<int32_t> range;
    Ref<VzTextFormat> format;

    VzTextFormatRange(Ref<VzTextFormat> format_, int32_t start, int32_t end)
        : range(start, end), format(std::move(format_)) {}
};

} // namespace vudizi::text
