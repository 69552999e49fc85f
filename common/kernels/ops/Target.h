// Compiling one level's code for instructions the baseline lacks, inside one
// file: everything declared between VELTO_TARGET_BEGIN("ssse3,sse4.1") and
// VELTO_TARGET_END may use them, and only the dispatch, after asking the
// CPU, calls into it. Internal: not installed, and may change at any time.
//
// What a level compiles in that region must not be shared with other
// files: the ops structs live in an unnamed namespace and every algorithm in
// generic/ is a template over them, so no inline function compiled for one
// level can stand in for another's at link time. Headers that other files
// also include (the standard library, unicode/Utf16.h, ...) come before
// VELTO_TARGET_BEGIN.
#ifndef VELTO_COMMON_KERNELS_OPS_TARGET_H_
#define VELTO_COMMON_KERNELS_OPS_TARGET_H_

#define VELTO_KERNEL_PRAGMA(text) _Pragma(#text)

#if defined(__clang__)
#define VELTO_TARGET_BEGIN(features) \
  VELTO_KERNEL_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#define VELTO_TARGET_END VELTO_KERNEL_PRAGMA(clang attribute pop)
#elif defined(__GNUC__)
#define VELTO_TARGET_BEGIN(features) \
  VELTO_KERNEL_PRAGMA(GCC push_options) VELTO_KERNEL_PRAGMA(GCC target(features))
#define VELTO_TARGET_END VELTO_KERNEL_PRAGMA(GCC pop_options)
#else
#define VELTO_TARGET_BEGIN(features)
#define VELTO_TARGET_END
#endif

#endif  // VELTO_COMMON_KERNELS_OPS_TARGET_H_
