#pragma once

#include "engine/core/VzColor.h"
#include "kit/Ref.h"
#include "platform/display/TextFormat.h"

#include <cstdint>
#include <optional>

namespace vudizi::text {

// Ranges name their format by identity (removing a format removes the ranges that share it), so
// formats are shared objects rather than plain values.
class VzTextFormat : public RefCounted {
public:
    util::VzColor borderColor = 0;
    Ref<platform::TextFormat> format;

    explicit VzTextFormat(std::optional<int32_t> fontColor = std::nullopt,
                          std::optional<bool> bold = std::nullopt, std::optional<bool> italic = std::nullopt,
                          std::optional<util::VzColor> borderColor_ = std::nullopt);
};

} // namespace vudizi::text
