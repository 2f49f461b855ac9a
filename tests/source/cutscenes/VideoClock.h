#pragma once

#include <cstdint>

namespace gametest {

// The WebM player's millisecond timer, moved by hand so a test chooses which frame is due.
inline int32_t fakeMs = 0;
inline int32_t fakeTimer() { return fakeMs; }

} // namespace gametest
