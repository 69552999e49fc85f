// QuoteForLog: the bounded quotation of a text in a log line.
#include "common/internal/strings/LogQuote.h"

#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace strings {

std::string QuoteForLog(const vString& text) {
  const uint32_t length = text.length();
  if (length <= kLogQuoteUnits) return text.toUTF8();
  uint32_t cut = kLogQuoteUnits;
  // A pair parted here would print as two replacement characters.
  if (unicode::IsHighSurrogate(text[cut - 1]) && unicode::IsLowSurrogate(text[cut])) --cut;
  std::string quoted = text.substring(0, cut).toUTF8();
  quoted += "... (";
  quoted += std::to_string(length);
  quoted += " units)";
  return quoted;
}

}  // namespace strings
}  // namespace internal
}  // namespace velto
