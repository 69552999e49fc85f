// The sizes of a text in the other form, written once for every level: a
// template over the level's ops (ops/*.h), as generic/Utf8ToUtf16.h.
// Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_GENERIC_MEASURE_H_
#define VELTO_COMMON_KERNELS_GENERIC_MEASURE_H_

#include "common/kernels/generic/Shared.h"

namespace velto {
namespace kernels {
namespace generic {

// One unit per byte that starts a sequence, one more per four-byte lead,
// four vectors a step: one test when all are ASCII, else lane counts of at
// most 8 a step, summed before a byte lane could pass 255.
template <class Ops>
std::size_t Utf16SizeOfUtf8(const uint8_t* src, std::size_t count) {
  using Bytes = typename Ops::Bytes;
  constexpr std::size_t kStep = 4 * Ops::kBytes;
  constexpr std::size_t kStepsPerSum = 31;
  std::size_t units = 0;
  std::size_t i = 0;
  while (count - i >= Ops::kBytes) {
    Bytes lanes = Ops::ZeroBytes();
    for (std::size_t step = 0; step < kStepsPerSum && count - i >= kStep; ++step, i += kStep) {
      const Bytes b[4] = {Ops::LoadBytes(src + i), Ops::LoadBytes(src + i + Ops::kBytes),
                          Ops::LoadBytes(src + i + 2 * Ops::kBytes),
                          Ops::LoadBytes(src + i + 3 * Ops::kBytes)};
      if (Ops::AllAscii(Ops::Or(Ops::Or(b[0], b[1]), Ops::Or(b[2], b[3])))) {
        units += kStep;
        continue;
      }
      for (const Bytes& v : b) {
        lanes = Ops::AddOnes(Ops::AddOnes(lanes, Ops::NotContinuation(v)), Ops::FourByteLead(v));
      }
    }
    // Fewer than four vectors left: one at a time (at most three).
    if (count - i < kStep) {
      for (; count - i >= Ops::kBytes; i += Ops::kBytes) {
        const Bytes v = Ops::LoadBytes(src + i);
        lanes = Ops::AddOnes(Ops::AddOnes(lanes, Ops::NotContinuation(v)), Ops::FourByteLead(v));
      }
    }
    units += Ops::SumLanes(lanes);
  }
  for (; i < count; ++i) {
    units += unicode::IsContinuationByte(src[i]) ? 0 : 1;
    units += src[i] >= 0xF0u ? 1 : 0;
  }
  return units;
}

// 3 bytes per unit, less one for each unit below U+0800, one more for each
// ASCII unit, and two for each high surrogate that a low one follows (a pair
// of 4 bytes, not 3 + 3; a unit can be in one such adjacent pair at most):
// lane counts of at most 2 a step, summed before a 16-bit lane could pass
// 32767.
template <class Ops>
std::size_t Utf8SizeOfUtf16(const Unit* src, std::size_t count) {
  constexpr std::size_t kStepsPerSum = 16000;
  std::size_t fewer = 0;
  std::size_t i = 0;
  // A step reads one unit past its own, for the pair test.
  while (count - i > Ops::kWords) {
    typename Ops::Words lanes = Ops::ZeroWords();
    for (std::size_t step = 0; step < kStepsPerSum && count - i > Ops::kWords;
         ++step, i += Ops::kWords) {
      const typename Ops::Words units = Ops::LoadWords(src + i);
      const typename Ops::Words pair =
          Ops::And(Ops::HighSurrogate(units), Ops::LowSurrogate(Ops::LoadWords(src + i + 1)));
      lanes = Ops::AddOnes(Ops::AddOnes(lanes, Ops::AsciiUnit(units)), Ops::Below800(units));
      lanes = Ops::AddOnes(Ops::AddOnes(lanes, pair), pair);
    }
    fewer += Ops::SumLanes(lanes);
  }
  for (; i < count; ++i) {
    const unsigned unit = src[i];
    fewer += (unit < 0x80u ? 1 : 0) + (unit < 0x800u ? 1 : 0);
    if (i + 1 < count && unicode::IsHighSurrogate(unit) && unicode::IsLowSurrogate(src[i + 1])) {
      fewer += 2;
    }
  }
  return 3 * count - fewer;
}

// One code point per unit, less one for each high surrogate that a low one
// follows, counted as Utf8SizeOfUtf16 counts them.
template <class Ops>
std::size_t Utf32SizeOfUtf16(const Unit* src, std::size_t count) {
  constexpr std::size_t kStepsPerSum = 16000;
  std::size_t pairs = 0;
  std::size_t i = 0;
  // A step reads one unit past its own, for the pair test.
  while (count - i > Ops::kWords) {
    typename Ops::Words lanes = Ops::ZeroWords();
    for (std::size_t step = 0; step < kStepsPerSum && count - i > Ops::kWords;
         ++step, i += Ops::kWords) {
      const typename Ops::Words pair = Ops::And(Ops::HighSurrogate(Ops::LoadWords(src + i)),
                                                Ops::LowSurrogate(Ops::LoadWords(src + i + 1)));
      lanes = Ops::AddOnes(lanes, pair);
    }
    pairs += Ops::SumLanes(lanes);
  }
  for (; i + 1 < count; ++i) {
    if (unicode::IsHighSurrogate(src[i]) && unicode::IsLowSurrogate(src[i + 1])) ++pairs;
  }
  return count - pairs;
}

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_MEASURE_H_
