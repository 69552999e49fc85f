// How log lines quote a text: its UTF-8 form, cut after a fixed number of
// units, so that one line costs O(1) bytes whatever the text. Internal: not
// installed, and may change at any time.
#ifndef VELTO_COMMON_INTERNAL_STRINGS_LOG_QUOTE_H_
#define VELTO_COMMON_INTERNAL_STRINGS_LOG_QUOTE_H_

#include <cstdint>
#include <string>

#include "common/String.h"

namespace velto {
namespace internal {
namespace strings {

// The most UTF-16 units of a text that a log line quotes.
constexpr uint32_t kLogQuoteUnits = 256;

// The UTF-8 form of `text` when it has at most kLogQuoteUnits units (exactly
// toUTF8()). A longer text gives the UTF-8 form of its first kLogQuoteUnits
// units (one fewer where the cut would part a surrogate pair) followed by
// "... (N units)", N being the whole text's length.
std::string QuoteForLog(const vString& text);

}  // namespace strings
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_STRINGS_LOG_QUOTE_H_
