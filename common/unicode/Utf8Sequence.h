// How UTF-8 bytes fall into the sequences the decoder reads: well-formed
// characters and maximal ill-formed subsequences (one U+FFFD each), so that
// byte positions of a text and unit positions of its decoded form can be
// walked in step. Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_UNICODE_UTF8_SEQUENCE_H_
#define VELTO_COMMON_UNICODE_UTF8_SEQUENCE_H_

#include <cstddef>
#include <cstdint>

namespace velto {
namespace unicode {

// The classes of UTF-8 bytes. A byte that is no continuation byte always
// begins a sequence (a character or an ill-formed one), so text may be cut
// before it without changing how either side decodes.
constexpr bool IsAsciiByte(unsigned byte) { return byte < 0x80u; }
constexpr bool IsContinuationByte(unsigned byte) { return (byte & 0xC0u) == 0x80u; }
// C2..DF: C0 and C1 only start overlong forms.
constexpr bool IsTwoByteLead(unsigned byte) { return byte - 0xC2u < 0x1Eu; }
constexpr bool IsThreeByteLead(unsigned byte) { return (byte & 0xF0u) == 0xE0u; }
// F0..F4: F5 and up only start values beyond U+10FFFF.
constexpr bool IsFourByteLead(unsigned byte) { return byte - 0xF0u < 0x05u; }

// The bytes of the sequence that starts at `bytes` (of `available` > 0): a
// well-formed character, or the maximal prefix of one that is ill-formed (at
// least one byte), as Unicode's recommended practice for U+FFFD delimits it.
// The transcoders decode well-formed characters by their own loops and come
// here for everything else; the regex offsets walk every sequence with it.
inline std::size_t Utf8SequenceLength(const unsigned char* bytes, std::size_t available) {
  const unsigned lead = bytes[0];
  if (IsAsciiByte(lead)) return 1;
  // The continuation range allowed right after the lead byte; the later
  // continuation bytes are always 80..BF.
  unsigned low = 0x80;
  unsigned high = 0xBF;
  std::size_t length = 0;
  if (IsTwoByteLead(lead)) {
    length = 2;
  } else if (IsThreeByteLead(lead)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // below it: overlong
    if (lead == 0xED) high = 0x9F;  // above it: surrogates
  } else if (IsFourByteLead(lead)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // below it: overlong
    if (lead == 0xF4) high = 0x8F;  // above it: beyond U+10FFFF
  } else {
    return 1;  // a continuation byte, C0, C1 or F5..FF: never a lead byte
  }
  std::size_t taken = 1;
  while (taken < length && taken < available) {
    const unsigned next = bytes[taken];
    if (next < low || next > high) break;
    low = 0x80;
    high = 0xBF;
    ++taken;
  }
  return taken;
}

// UTF-16 units decoded from a sequence of `length` bytes: only a complete
// four-byte character becomes a pair; everything else is one unit.
constexpr std::size_t Utf16UnitsOfSequence(std::size_t length) { return length == 4 ? 2 : 1; }

// Byte and unit offsets of one UTF-8 text and its decoded UTF-16 form, moved
// forward together one sequence at a time, never past the end.
class Utf8UnitCursor {
 public:
  Utf8UnitCursor(const char* bytes, std::size_t size)
      : bytes_(reinterpret_cast<const unsigned char*>(bytes)), size_(size) {}
  // Starts at a sequence boundary known from an earlier walk of the text.
  Utf8UnitCursor(const char* bytes, std::size_t size, std::size_t byte, std::size_t unit)
      : bytes_(reinterpret_cast<const unsigned char*>(bytes)),
        size_(size),
        byte_(byte),
        unit_(unit) {}

  std::size_t byte() const { return byte_; }
  std::size_t unit() const { return unit_; }

  // Moves to the first sequence boundary at or after byte `target`.
  void toByte(std::size_t target) {
    while (byte_ < target && byte_ < size_) step();
  }
  // Moves to the first sequence boundary whose unit offset is at or after
  // `target`; a unit inside a pair thus rounds up to the end of the pair.
  void toUnit(std::size_t target) {
    while (unit_ < target && byte_ < size_) step();
  }

 private:
  void step() {
    const std::size_t length = Utf8SequenceLength(bytes_ + byte_, size_ - byte_);
    byte_ += length;
    unit_ += Utf16UnitsOfSequence(length);
  }

  const unsigned char* bytes_;
  std::size_t size_;
  std::size_t byte_ = 0;
  std::size_t unit_ = 0;
};

}  // namespace unicode
}  // namespace velto

#endif  // VELTO_COMMON_UNICODE_UTF8_SEQUENCE_H_
