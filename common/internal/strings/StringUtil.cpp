/*
 * Trims and tests affixes by unit index: trimming narrows a [begin, end) range before one copy,
 * while both affix tests check sizes first and then compare equally long runs through one shared
 * helper.
 */
#include "common/internal/strings/StringUtil.h"

#include "common/internal/strings/String16Util.h"
#include "common/unicode/Utf16.h"
#include "common/unicode/WhiteSpace.h"

namespace velto {
namespace internal {
namespace strings {

namespace {

bool IsWhitespaceUnit(unicode::Unit unit) {
  // Every White_Space code point lies in the BMP, so units suffice.
  return unicode::IsWhiteSpace(unit);
}

// Ignoring case folds 'A'-'Z' only.
bool UnitsEqual(const unicode::Unit* a, const unicode::Unit* b, std::size_t n,
                bool case_sensitive) {
  if (case_sensitive) return c16memcmp(a, b, n) == 0;
  return AsciiFoldEqual(a, b, n);
}

}  // namespace

TrimPositions TrimWhitespace(const string16& input, TrimPositions positions, string16* output) {
  std::size_t begin = 0;
  std::size_t end = input.size();
  if (positions & TRIM_LEADING) {
    while (begin < end && IsWhitespaceUnit(input[begin])) ++begin;
  }
  // Leading whitespace goes first, so with TRIM_ALL two spaces give begin = end = 2, this loop
  // removes nothing, and only TRIM_LEADING is returned.
  if (positions & TRIM_TRAILING) {
    while (end > begin && IsWhitespaceUnit(input[end - 1])) --end;
  }
  // Worked out before the assign, because if `output` points at `input`, input.size() is the
  // trimmed size afterwards.
  const int trimmed = (begin != 0 ? TRIM_LEADING : 0) | (end != input.size() ? TRIM_TRAILING : 0);
  output->assign(input, begin, end - begin);
  return static_cast<TrimPositions>(trimmed);
}

bool StartsWith(const string16& text, const string16& affix, bool case_sensitive) {
  if (affix.size() > text.size()) return false;
  return UnitsEqual(text.data(), affix.data(), affix.size(), case_sensitive);
}

bool EndsWith(const string16& text, const string16& affix, bool case_sensitive) {
  // Keeps the unsigned subtraction below from wrapping; sizes 5 and 2 compare from unit 3.
  if (affix.size() > text.size()) return false;
  return UnitsEqual(text.data() + (text.size() - affix.size()), affix.data(), affix.size(),
                    case_sensitive);
}

}  // namespace strings
}  // namespace internal
}  // namespace velto
