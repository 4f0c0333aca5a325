#pragma once

// Under a sanitizer, time and memory are largely the sanitizer's own (shadow
// memory, quarantined blocks, every access checked): tests check only outcomes
// there, and their time and memory bounds in ordinary builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
