#pragma once

// True in a build with AddressSanitizer, whose shadow memory and quarantine pass any limit or
// budget set on a process's memory.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitized = true;
#elif defined(__has_feature)
inline constexpr bool addressSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool addressSanitized = false;
#endif
