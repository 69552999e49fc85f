// A subject as the regex engine searches it (UTF-16 units) together with the
// map from those units back to the caller's own (units, bytes, code points),
// made once per subject so that each conversion costs a bounded walk, not
// one from the beginning: the one subject type of every regex search.
// Internal: not installed, and may change at any time.
//
// Why UTF-8 is decoded rather than searched in place through ICU's UText
// (utext_openUTF8, uregex_setUText, positions from uregex_start64): there
// the engine walked long non-ASCII text markedly slower than decoding it and
// searching UTF-16, and from a start index inside a four-byte character it
// reported a match starting inside it, where the rule is to move on to the
// next character.
#ifndef VELTO_COMMON_INTERNAL_STRINGS_SEARCHED_TEXT_H_
#define VELTO_COMMON_INTERNAL_STRINGS_SEARCHED_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/String.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace strings {

class SearchedText {
 public:
  // How the caller counts positions in units searched in place.
  enum class Counted : uint8_t {
    kUnits,
    // Bytes of the UTF-8 form that vString::toUTF8() writes, or code points:
    // an unpaired surrogate counts as the U+FFFD it becomes there.
    kUtf8Bytes,
    kCodePoints,
  };

  // Units searched in place (vString, UTF-16 arrays), positions counted as
  // `counted` says.
  void SetUtf16(const unicode::Unit* units, uint32_t length, Counted counted = Counted::kUnits);
  // UTF-8 of `size` bytes (none zero, size below npos), decoded here: one
  // U+FFFD per maximal ill-formed subsequence, positions in the caller's
  // bytes. Nothing of `bytes` is read after the call.
  void SetUtf8(const char* bytes, std::size_t size);
  // `length` scalar values (none zero), decoded here; a value that is not a
  // Unicode scalar value empties the text (and is logged by vString).
  void SetUtf32(const unsigned int* codePoints, uint32_t length);

  const unicode::Unit* units() const { return units_; }
  uint32_t length() const { return length_; }

  // The caller's offset of unit `unit` (at most length()); a unit inside a
  // pair counts as the end of the pair. Cheapest when calls move forward.
  uint64_t toCaller(uint32_t unit) const;
  // The caller's size of the whole text.
  uint64_t callerSize() const { return toCaller(length_); }
  // The unit at the first character boundary at or after the caller's
  // offset `offset` (below the caller's size).
  uint32_t fromCaller(uint64_t offset) const;

 private:
  enum class Map : uint8_t { kIdentity, kUtf8Formula, kUtf8Walk, kUtf32Formula };

  // Caller's units, for the formula maps, of one unit that is not half of a
  // pair, of a whole pair, and of a pair's high half alone.
  uint32_t singleWeight(unicode::Unit unit) const;
  uint32_t pairWeight() const;
  uint32_t highHalfWeight() const;
  // The formula's caller units over units [from, to).
  uint64_t sum(uint32_t from, uint32_t to) const;
  // The caller's offset at `to`, from `caller` at `from`, noting the
  // checkpoints passed on the way.
  uint64_t advance(uint32_t from, uint64_t caller, uint32_t to) const;
  void resetCheckpoints();
  void buildWalkCheckpoints();
  bool insidePair(uint32_t unit) const;

  vString decoded_;
  const unicode::Unit* units_ = nullptr;
  uint32_t length_ = 0;
  Map map_ = Map::kIdentity;
  // The bytes an ill-formed UTF-8 subject is walked over (its own copy).
  std::string bytes_;
  // Formula maps: the caller's offset at unit k * kBlock, filled in as far
  // as conversions have gone. Walk map: the first boundary at or after unit
  // k * kBlock, as a unit and a byte, for the whole text.
  mutable std::vector<uint64_t> callerAt_;
  std::vector<uint32_t> unitAt_;
  // The last conversion, where the next one that moves forward starts.
  mutable uint32_t cursorUnit_ = 0;
  mutable uint64_t cursorCaller_ = 0;
};

}  // namespace strings
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_STRINGS_SEARCHED_TEXT_H_
