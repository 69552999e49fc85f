// Symbol visibility for the library's public classes.
//
// The library is built with hidden visibility by default; only what carries
// VELTO_EXPORT is part of the shared library's interface. Every public
// header includes this one before any code of its own, so it also says
// which language level the headers need, ahead of the errors their code
// would give below C++17.
#ifndef VELTO_COMMON_EXPORT_H_
#define VELTO_COMMON_EXPORT_H_

#if !defined(__cplusplus) || __cplusplus < 201703L
#error "libvelto_common needs C++17 or later: compile with -std=c++17 (or gnu++17)"
#endif

#if defined(_WIN32)
#define VELTO_EXPORT
#else
#define VELTO_EXPORT __attribute__((visibility("default")))
#endif

#endif  // VELTO_COMMON_EXPORT_H_
