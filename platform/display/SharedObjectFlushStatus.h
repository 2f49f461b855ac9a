#pragma once

namespace platform {

// FLUSHED: the data is on disk. PENDING: it could not be written yet and stays in memory.
enum class SharedObjectFlushStatus { FLUSHED, PENDING };

} // namespace platform
