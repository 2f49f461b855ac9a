#pragma once

namespace platform {

// One laid-out line: x where it starts in the field, its width, and its vertical metrics.
struct TextLineMetrics {
    double x = 0;
    double width = 0;
    double height = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

} // namespace platform
