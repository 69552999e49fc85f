// Shared plumbing of the fuzzers: a quiet log sink that counts what the
// library writes, a check that stops the run on any disagreement, and the
// helpers that turn fuzz bytes into code units and code points that hit the
// interesting cases (pairs, lone surrogates, zero units) often.
//
//   VELTO_FUZZ_CHECK(actual == expected, "indexOf from %u", start);
#ifndef VELTO_FUZZ_FUZZ_SUPPORT_H_
#define VELTO_FUZZ_FUZZ_SUPPORT_H_

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/kernels/Kernels.h"
#include "platform/AndroidLog.h"
#include "platform/CheckLog.h"

namespace velto_fuzz {

using Units = std::vector<unsigned short>;
constexpr uint32_t kNpos = 0xFFFFFFFFu;

// A disagreement with the model is a finding: say what, then stop so that
// libFuzzer saves the input.
#define VELTO_FUZZ_CHECK(condition, ...)                                                           \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "\n*** %s:%d: check failed: %s\n*** ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                           \
      std::fprintf(stderr, "\n");                                                                  \
      __builtin_trap();                                                                            \
    }                                                                                              \
  } while (0)

// Runs `check` once with each kernel level this machine runs made active,
// then puts the machine's choice back: every input reaches every level.
template <typename Check>
void ForEachKernelLevel(Check&& check) {
  std::size_t count = 0;
  const velto::kernels::KernelTable* const* levels = velto::kernels::Available(&count);
  for (std::size_t k = 0; k < count; ++k) {
    velto::kernels::SetActiveForTesting(levels[k]);
    check();
  }
  velto::kernels::SetActiveForTesting(nullptr);
}

// What `run` returns with the portable level active, the level active before
// put back after.
template <typename Run>
auto OnPortable(Run&& run) {
  velto::kernels::ScopedActiveForTesting portable(velto::kernels::Portable());
  return run();
}

// What the library wrote to the Android log and the check logging since the
// last Reset(); nothing reaches standard error.
struct LogRecord {
  int lines = 0;
  int checks = 0;
  std::string lastTag;
  std::string lastMessage;

  void Reset() { *this = LogRecord(); }
};

inline LogRecord& Log() {
  static LogRecord record;
  return record;
}

inline void InstallQuietLogSinks() {
  velto::platform::SetAndroidLogSink(
      [](int, const char* tag, const char* message, void*) {
        ++Log().lines;
        Log().lastTag = tag;
        Log().lastMessage = message;
      },
      nullptr);
  velto::platform::SetCheckSink(
      [](const char*, int, int, const std::string& message, void*) {
        ++Log().checks;
        Log().lastMessage = message;
      },
      nullptr);
}

// A code unit: mostly from a small alphabet that makes matches, pairs and
// lone surrogates likely, sometimes any 16-bit value.
inline unsigned short ConsumeUnit(FuzzedDataProvider& data) {
  static const unsigned short kAlphabet[] = {
      'a',    'b',    'A',    'B',    ',',    ' ',    0x0000, 0x00C9,
      0x00E9, 0xD83D, 0xDE00, 0xDE01, 0xD800, 0xDC00, 0xDBFF, 0xDFFF,
      0xFFFF, 0x4E2D, 'z',    'Z',    '[',    '{',    0x0100, 0xFFFD,
  };
  constexpr unsigned kAlphabetSize = sizeof(kAlphabet) / sizeof(kAlphabet[0]);
  const uint8_t pick = data.ConsumeIntegral<uint8_t>();
  if (pick < 0xF0) return kAlphabet[pick % kAlphabetSize];
  return data.ConsumeIntegral<uint16_t>();
}

inline Units ConsumeUnits(FuzzedDataProvider& data, std::size_t maxLength) {
  const std::size_t length = data.ConsumeIntegralInRange<std::size_t>(0, maxLength);
  Units units;
  for (std::size_t i = 0; i < length && data.remaining_bytes() > 0; ++i) {
    units.push_back(ConsumeUnit(data));
  }
  return units;
}

// A code point argument: often one that occurs in `text` (a unit, or the
// pair that starts at some position), else any 32-bit value, beyond U+10FFFF
// included.
inline uint32_t ConsumeCodePoint(FuzzedDataProvider& data, const Units& text) {
  const uint8_t how = data.ConsumeIntegral<uint8_t>() % 4;
  if (how < 2 && !text.empty()) {
    const std::size_t at = data.ConsumeIntegralInRange<std::size_t>(0, text.size() - 1);
    const uint32_t unit = text[at];
    if (how == 1 && at + 1 < text.size()) {
      // The supplementary value whose pair would start here, when it is one.
      const uint32_t low = text[at + 1];
      if (unit >= 0xD800 && unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      }
    }
    return unit;
  }
  if (how == 2) return data.ConsumeIntegralInRange<uint32_t>(0x10000, 0x10FFFF);
  return data.ConsumeIntegral<uint32_t>();
}

// A NUL-terminated copy, for the array overloads.
inline Units Terminated(const Units& units) {
  Units copy(units);
  copy.push_back(0);
  return copy;
}

// The units before the first zero unit.
inline Units UpToZero(const Units& units) {
  Units copy;
  for (unsigned short unit : units) {
    if (unit == 0) break;
    copy.push_back(unit);
  }
  return copy;
}

}  // namespace velto_fuzz

#endif  // VELTO_FUZZ_FUZZ_SUPPORT_H_
