// The sizes of a text in the other form, written once for every level: a
// template over the level's ops (ops/*.h), as generic/Utf8ToUtf16.h.
// Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_GENERIC_MEASURE_H_
#define VELTO_COMMON_KERNELS_GENERIC_MEASURE_H_

#include <type_traits>

#include "common/kernels/generic/Shared.h"

namespace velto {
namespace kernels {
namespace generic {

// The operations the measure of UTF-8 runs on: the level's own, or a wider
// set where the level has one (its byte lanes are those of the blocks).
template <class Ops, class = void>
struct MeasuringOf {
  using type = Ops;
};
template <class Ops>
struct MeasuringOf<Ops, std::void_t<typename Ops::Measuring>> {
  using type = typename Ops::Measuring;
};

// One unit per byte that starts a sequence, one more per four-byte lead,
// four vectors a step: one test when all are ASCII, else lane counts of at
// most 8 a step, summed before a byte lane could pass 255.
template <class Ops>
std::size_t Utf16SizeOfUtf8(const uint8_t* src, std::size_t count) {
  using M = typename MeasuringOf<Ops>::type;
  using Bytes = typename M::Bytes;
  constexpr std::size_t kStep = 4 * M::kBytes;
  constexpr std::size_t kStepsPerSum = 31;
  std::size_t units = 0;
  std::size_t i = 0;
  while (count - i >= M::kBytes) {
    Bytes lanes = M::ZeroBytes();
    for (std::size_t step = 0; step < kStepsPerSum && count - i >= kStep; ++step, i += kStep) {
      const Bytes b[4] = {M::LoadBytes(src + i), M::LoadBytes(src + i + M::kBytes),
                          M::LoadBytes(src + i + 2 * M::kBytes),
                          M::LoadBytes(src + i + 3 * M::kBytes)};
      if (M::AllAscii(M::Or(M::Or(b[0], b[1]), M::Or(b[2], b[3])))) {
        units += kStep;
        continue;
      }
      for (const Bytes& v : b) {
        lanes = M::AddOnes(M::AddOnes(lanes, M::NotContinuation(v)), M::FourByteLead(v));
      }
    }
    // Fewer than four vectors left: one at a time (at most three).
    if (count - i < kStep) {
      for (; count - i >= M::kBytes; i += M::kBytes) {
        const Bytes v = M::LoadBytes(src + i);
        lanes = M::AddOnes(M::AddOnes(lanes, M::NotContinuation(v)), M::FourByteLead(v));
      }
    }
    units += M::SumLanes(lanes);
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
