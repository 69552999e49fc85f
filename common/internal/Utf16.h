// Transitional: the surrogate rules live in common/unicode/Utf16.h. Only the
// regex sources still include this name, until their next change moves them
// to the new one; then this file goes.
#ifndef VELTO_COMMON_INTERNAL_UTF16_H_
#define VELTO_COMMON_INTERNAL_UTF16_H_

#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {

using unicode::IsHighSurrogate;
using unicode::IsLowSurrogate;

}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_UTF16_H_
