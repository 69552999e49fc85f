// UTFConversionUtil against real conversions and against its counting rules.
//
// Valid text, built from code points, is converted with ICU; at every code
// point boundary, and for every stretch between two boundaries, each
// converter must give the length of ICU's conversion of that prefix or
// stretch. Arbitrary units (ill-formed UTF-8, lone surrogates, values beyond
// U+10FFFF) are counted by a plain model of the rules at every offset.
// Every call reads from a buffer of exactly `offset` units, so one unit read
// too many is an AddressSanitizer report.
#include <unicode/ustring.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/UTFConversionUtil.h"
#include "fuzz/FuzzSupport.h"

namespace {

using velto::UTFConversionUtil;
using velto_fuzz::Units;

using Utf32 = std::vector<unsigned int>;
using Utf8 = std::vector<char>;

// ---- Real conversions (ICU), valid input only ----------------------------------

Units IcuUtf32ToUtf16(const Utf32& in, std::size_t count) {
  // ICU is called twice: the first call has no destination and only sets `needed`, the second
  // fills a buffer of that size. `count` counts elements from the start of `in`, so a caller can
  // convert a prefix without copying it.
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  const UChar32* src = reinterpret_cast<const UChar32*>(in.data());
  u_strFromUTF32(nullptr, 0, &needed, src, static_cast<int32_t>(count), &status);
  // The extra element leaves room for ICU's terminating zero and keeps the buffer non-empty even
  // when `needed` is 0.
  Units out(static_cast<std::size_t>(needed) + 1);
  // The sizing call leaves U_BUFFER_OVERFLOW_ERROR here for non-empty output, and ICU functions
  // return at once when handed a failing status, so without the reset nothing would be converted.
  status = U_ZERO_ERROR;
  u_strFromUTF32(out.data(), static_cast<int32_t>(out.size()), &needed, src,
                 static_cast<int32_t>(count), &status);
  VELTO_FUZZ_CHECK(U_SUCCESS(status), "ICU UTF-32 -> UTF-16: %s", u_errorName(status));
  // Drops the slot for the terminator, so size() is the converted length that CheckValidText
  // relies on.
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

Utf8 IcuUtf16ToUtf8(const unsigned short* in, std::size_t count) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strToUTF8(nullptr, 0, &needed, in, static_cast<int32_t>(count), &status);
  Utf8 out(static_cast<std::size_t>(needed) + 1);
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &needed, in,
              static_cast<int32_t>(count), &status);
  VELTO_FUZZ_CHECK(U_SUCCESS(status), "ICU UTF-16 -> UTF-8: %s", u_errorName(status));
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

uint32_t IcuUtf8ToUtf16Length(const char* in, std::size_t count) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strFromUTF8(nullptr, 0, &needed, in, static_cast<int32_t>(count), &status);
  // With no destination, overflow is the normal outcome for non-empty output and plain success the
  // one for empty output. Any other failure means that ICU rejected the text, for example a
  // stretch cut inside a sequence.
  VELTO_FUZZ_CHECK(status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status),
                   "ICU UTF-8 -> UTF-16: %s", u_errorName(status));
  return static_cast<uint32_t>(needed);
}

uint32_t IcuUtf16ToUtf32Length(const unsigned short* in, std::size_t count) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strToUTF32(nullptr, 0, &needed, in, static_cast<int32_t>(count), &status);
  VELTO_FUZZ_CHECK(status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status),
                   "ICU UTF-16 -> UTF-32: %s", u_errorName(status));
  return static_cast<uint32_t>(needed);
}

// ---- Exact-size copies ---------------------------------------------------------

template <typename T>
std::vector<T> Stretch(const std::vector<T>& text, std::size_t from, std::size_t count) {
  // A fresh vector puts the stretch in its own allocation, so neighbouring units of `text` are not
  // readable around it. `from + count` must not exceed text.size().
  return std::vector<T>(text.begin() + static_cast<std::ptrdiff_t>(from),
                        text.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// `from` and `count` are in source units, while the result is in destination units counted from
// the start of the stretch, not of the text.
uint32_t Units32To16(const Utf32& text, std::size_t from, std::size_t count) {
  const Utf32 exact = Stretch(text, from, count);
  return UTFConversionUtil::convertOffsetFromUTF32toUTF16(exact.data(),
                                                          static_cast<uint32_t>(count));
}
uint32_t Units16To32(const Units& text, std::size_t from, std::size_t count) {
  const Units exact = Stretch(text, from, count);
  return UTFConversionUtil::convertOffsetFromUTF16toUTF32(exact.data(),
                                                          static_cast<uint32_t>(count));
}
uint32_t Units16To8(const Units& text, std::size_t from, std::size_t count) {
  const Units exact = Stretch(text, from, count);
  return UTFConversionUtil::convertOffsetFromUTF16toUTF8(exact.data(),
                                                         static_cast<uint32_t>(count));
}
uint32_t Units8To16(const Utf8& text, std::size_t from, std::size_t count) {
  const Utf8 exact = Stretch(text, from, count);
  return UTFConversionUtil::convertOffsetFromUTF8toUTF16(exact.data(),
                                                         static_cast<uint32_t>(count));
}

// A scalar value of one, two, three or four UTF-8 bytes.
unsigned int ConsumeScalar(FuzzedDataProvider& data) {
  const uint8_t kind = data.ConsumeIntegral<uint8_t>();
  switch (kind % 4) {
    case 0: return data.ConsumeIntegralInRange<unsigned int>(0, 0x7F);
    case 1: return data.ConsumeIntegralInRange<unsigned int>(0x80, 0x7FF);
    case 2: {
      // The range is shortened by the 0x800 surrogates, then everything from 0xD800 up is shifted
      // past them: 0xD7FF stays, 0xD800 becomes 0xE000 and 0xF7FF becomes 0xFFFF.
      const unsigned int v = data.ConsumeIntegralInRange<unsigned int>(0x800, 0xFFFF - 0x800);
      return v < 0xD800 ? v : v + 0x800;  // around the surrogates
    }
    default: return data.ConsumeIntegralInRange<unsigned int>(0x10000, 0x10FFFF);
  }
}

// Builds one text in three forms, records where each code point boundary falls in the UTF-16 and
// UTF-8 forms, then compares the converters over each pair of boundaries.
void CheckValidText(FuzzedDataProvider& data) {
  Utf32 text32;
  const std::size_t count = data.ConsumeIntegralInRange<std::size_t>(0, 24);
  // An exhausted provider returns the low end of each range, so without the remaining_bytes() test
  // short inputs would be padded with U+0000.
  for (std::size_t i = 0; i < count && data.remaining_bytes() > 0; ++i) {
    text32.push_back(ConsumeScalar(data));
  }
  const Units text16 = IcuUtf32ToUtf16(text32, text32.size());
  const Utf8 text8 = IcuUtf16ToUtf8(text16.data(), text16.size());

  // Lengths of each prefix of k code points in the three forms.
  std::vector<std::size_t> at16, at8;
  // Runs to size() inclusive, so entry 0 is the empty prefix and the last entry the whole text.
  // For U+0041, U+00E9, U+1F600, at16 is 0, 1, 2, 4 and at8 is 0, 1, 3, 7.
  for (std::size_t k = 0; k <= text32.size(); ++k) {
    at16.push_back(IcuUtf32ToUtf16(text32, k).size());
    at8.push_back(IcuUtf16ToUtf8(text16.data(), at16[k]).size());
    // Converting back must give the same boundaries, which checks the expected lengths themselves
    // before any converter is measured against them.
    VELTO_FUZZ_CHECK(IcuUtf8ToUtf16Length(text8.data(), at8[k]) == at16[k], "ICU disagrees");
    VELTO_FUZZ_CHECK(IcuUtf16ToUtf32Length(text16.data(), at16[k]) == k, "ICU disagrees");
  }

  for (std::size_t j = 0; j <= text32.size(); ++j) {
    for (std::size_t k = j; k <= text32.size(); ++k) {
      // Differences of prefix lengths give the stretch's length in each form. In the example
      // above, [1, 3) has n32 = 2, n16 = 4 - 1 = 3 and n8 = 7 - 1 = 6. With j == k all three are
      // 0.
      const std::size_t n32 = k - j, n16 = at16[k] - at16[j], n8 = at8[k] - at8[j];
      VELTO_FUZZ_CHECK(Units32To16(text32, j, n32) == n16, "UTF-32 -> UTF-16 of [%zu, %zu)", j, k);
      VELTO_FUZZ_CHECK(Units16To32(text16, at16[j], n16) == n32, "UTF-16 -> UTF-32 of [%zu, %zu)",
                       j, k);
      VELTO_FUZZ_CHECK(Units16To8(text16, at16[j], n16) == n8, "UTF-16 -> UTF-8 of [%zu, %zu)", j,
                       k);
      VELTO_FUZZ_CHECK(Units8To16(text8, at8[j], n8) == n16, "UTF-8 -> UTF-16 of [%zu, %zu)", j, k);
    }
  }
}

// ---- The counting rules, for any input -------------------------------------------

uint32_t Model32To16(const Utf32& text, std::size_t offset) {
  uint32_t n = 0;
  // Nothing is validated: a surrogate value counts one unit, and a value beyond U+10FFFF counts
  // two.
  for (std::size_t i = 0; i < offset; ++i) n += text[i] > 0xFFFF ? 2 : 1;
  return n;
}

uint32_t Model16To32(const Units& text, std::size_t offset) {
  uint32_t n = 0;
  // A pair is counted at its lead, so D83D DE00 gives 1 + 0. A lone lead therefore counts one and
  // a lone trail none.
  for (std::size_t i = 0; i < offset; ++i) n += (text[i] >= 0xDC00 && text[i] <= 0xDFFF) ? 0 : 1;
  return n;
}

uint32_t Model16To8(const Units& text, std::size_t offset) {
  uint32_t n = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    const unsigned int u = text[i];
    if (u <= 0x7F) {
      n += 1;
    } else if (u <= 0x7FF) {
      n += 2;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // Each half counts by itself, so an offset between the halves gives 2, and so does a lone
      // surrogate.
      n += 2;  // half of a pair's four bytes
    } else {
      n += 3;
    }
  }
  return n;
}

// A lead byte counts one unit, and a run of more than two continuation bytes adds the second unit
// of a pair. The run is settled only when the next ASCII or lead byte arrives, or at the end. F0
// 9F 98 80 41 gives 1 for F0, then 1 for 41 plus 1 for the run of three: 3.
uint32_t Model8To16(const Utf8& text, std::size_t offset) {
  uint32_t units = 0;
  uint32_t continuations = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    // Where char is signed, a byte such as 0xC3 would otherwise become a huge unsigned value and
    // match no branch.
    const unsigned int byte = static_cast<unsigned char>(text[i]);
    if (byte <= 0x7F || (byte >= 0xC0 && byte <= 0xFD)) {
      units += 1;
      // This tests the run before the current byte, so it must precede the reset. However long the
      // run, it adds one unit.
      if (continuations > 2) units += 1;
      continuations = 0;
    } else if (byte >= 0x80 && byte <= 0xBF) {
      // As 0xFE and 0xFF do not reset the run, 80 80 FF 80 still reaches three.
      continuations += 1;
    }
    // 0xFE and 0xFF count nothing.
  }
  // Settles a run that reaches the offset: F0 9F 98 counts 1, and one more continuation byte makes
  // it 2.
  if (continuations > 2) units += 1;
  return units;
}

void CheckAnyInput(const uint8_t* bytes, size_t size) {
  Utf8 text8(bytes, bytes + size);
  // Leftover bytes that do not fill a unit are dropped: 7 bytes give three UTF-16 units and one
  // UTF-32 value. The empty case skips memcpy because data() may then be null.
  Units text16(size / 2);
  if (!text16.empty()) std::memcpy(text16.data(), bytes, text16.size() * 2);
  Utf32 text32(size / 4);
  if (!text32.empty()) std::memcpy(text32.data(), bytes, text32.size() * 4);

  // Offsets here may fall inside a sequence, unlike in CheckValidText.
  for (std::size_t offset = 0; offset <= text8.size(); ++offset) {
    VELTO_FUZZ_CHECK(Units8To16(text8, 0, offset) == Model8To16(text8, offset),
                     "UTF-8 -> UTF-16 at %zu: %u, model %u", offset, Units8To16(text8, 0, offset),
                     Model8To16(text8, offset));
  }
  for (std::size_t offset = 0; offset <= text16.size(); ++offset) {
    VELTO_FUZZ_CHECK(Units16To32(text16, 0, offset) == Model16To32(text16, offset),
                     "UTF-16 -> UTF-32 at %zu", offset);
    VELTO_FUZZ_CHECK(Units16To8(text16, 0, offset) == Model16To8(text16, offset),
                     "UTF-16 -> UTF-8 at %zu", offset);
  }
  for (std::size_t offset = 0; offset <= text32.size(); ++offset) {
    VELTO_FUZZ_CHECK(Units32To16(text32, 0, offset) == Model32To16(text32, offset),
                     "UTF-32 -> UTF-16 at %zu", offset);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto_fuzz::InstallQuietLogSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // Each offset copies and recounts its whole prefix, so the work grows with the square of the
  // size.
  if (size > 512) return 0;
  // An offset of 0 reads nothing, so the text may be null.
  VELTO_FUZZ_CHECK(UTFConversionUtil::convertOffsetFromUTF8toUTF16(nullptr, 0) == 0 &&
                       UTFConversionUtil::convertOffsetFromUTF16toUTF8(nullptr, 0) == 0 &&
                       UTFConversionUtil::convertOffsetFromUTF16toUTF32(nullptr, 0) == 0 &&
                       UTFConversionUtil::convertOffsetFromUTF32toUTF16(nullptr, 0) == 0,
                   "offset 0 of a null text");
  CheckAnyInput(bytes, size);
  // The same bytes now serve as choices for building valid text, rather than as the text itself.
  FuzzedDataProvider data(bytes, size);
  CheckValidText(data);
  return 0;
}
