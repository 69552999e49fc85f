// Symbol visibility for the library's public classes.
//
// The library is built with hidden visibility by default; only what carries
// VELTO_EXPORT is part of the shared library's interface.
#ifndef VELTO_COMMON_EXPORT_H_
#define VELTO_COMMON_EXPORT_H_

#if defined(_WIN32)
#define VELTO_EXPORT
#else
#define VELTO_EXPORT __attribute__((visibility("default")))
#endif

#endif  // VELTO_COMMON_EXPORT_H_
