#pragma once

namespace vudizi {

// Whether this build runs under AddressSanitizer (clang names it one way, g++ the other): code
// that keeps memory of its own steps aside so the checker sees every block freed.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool ADDRESS_SANITIZER = true;
#else
inline constexpr bool ADDRESS_SANITIZER = false;
#endif
#else
inline constexpr bool ADDRESS_SANITIZER = false;
#endif

} // namespace vudizi
