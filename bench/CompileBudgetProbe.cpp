// velto_compile_probe: the compile budget (vRegex::CompileLimits) against
// ICU's own compile times. For each construct of a small grammar, the
// longest repetition the library admits under the default limits is
// compiled by ICU directly and timed, beside the first one refused; then
// random sentences of the grammar (groups, flags in every spelling,
// comments, quoting, escapes, sets and repeats) are measured the same way.
// It reports the slowest admitted compile and fails (exit 1) when one takes
// longer than the bound given, in milliseconds (default 500).
//
//   velto_compile_probe [bound-ms] [sentences]
#include <unicode/uregex.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/RegularExpression.h"
#include "common/String.h"

namespace {

using velto::vRegex;
using velto::vString;

constexpr std::size_t kMaxPatternBytes = 65536;

// ICU's compile of `pattern` alone (the best of three runs), in ms.
double IcuCompileMs(const vString& pattern, bool caseSensitive, bool* compiles) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    UErrorCode status = U_ZERO_ERROR;
    const auto begin = std::chrono::steady_clock::now();
    URegularExpression* regex = uregex_open(
        reinterpret_cast<const UChar*>(pattern.data()), static_cast<int32_t>(pattern.length()),
        caseSensitive ? 0 : UREGEX_CASE_INSENSITIVE, nullptr, &status);
    const auto end = std::chrono::steady_clock::now();
    uregex_close(regex);
    *compiles = U_SUCCESS(status);
    const double ms = std::chrono::duration<double, std::milli>(end - begin).count();
    if (ms < best) best = ms;
    if (ms > 2000) break;  // one run says enough
  }
  return best;
}

// Whether the library's budget lets `pattern` reach ICU.
bool Admitted(const std::string& pattern, bool caseSensitive) {
  vRegex regex(nullptr);
  if (regex.compile(pattern, caseSensitive)) return true;
  return vRegex::lastStatusOnThisThread() != vRegex::Status::kPatternTooComplex;
}

std::string Repeat(const std::string& prefix, const std::string& piece, std::size_t times) {
  std::string pattern = prefix;
  for (std::size_t i = 0; i < times; ++i) pattern += piece;
  return pattern;
}

struct Construct {
  const char* name;
  const char* prefix;
  const char* piece;
  bool caseSensitive;
};

// The constructs that cost compile work, each in the spellings that once
// hid it from the count, and the cheap ones the count must not take for
// costly ones.
const Construct kConstructs[] = {
    {"caseless set, (?i)", "(?i)", "[\\p{Any}]", true},
    {"caseless set, (?x)( ?i)", "(?x)( ?i)", "[\\p{Any}]", true},
    {"caseless set, (?x)(? i)", "(?x)(? i)", "[\\p{Any}]", true},
    {"caseless set, (?x)(?s i)", "(?x)(?s i)", "[\\p{Any}]", true},
    {"caseless set, (?x)(?\\ni)", "(?x)(?\ni)", "[\\p{Any}]", true},
    {"caseless property, (?x)( ?i)", "(?x)( ?i)", "\\p{Any}", true},
    {"caseless set after (?x)#\\Q comment", "(?x)#\\Q\n", "[\\p{Any}]", false},
    {"caseless set after \\c\\", "", "\\c\\[\\u0000-\\U0010FFFF]", false},
    {"caseless [:Any:]", "", "[:Any:]", false},
    {"caseless nested set", "", "[[\\u0000-\\U0010FFFF]]", false},
    {"caseless \\p{ Any } under (?x)", "(?x)", "\\p{ Any }", false},
    {"set, case kept", "", "[\\p{Age=3.0}]", true},
    {"property, case kept", "", "\\p{Age=3.0}", true},
    {"counted repeat", "", "(?:ab){2,9}", true},
    {"counted repeat { 2,9} under (?x)", "(?x)", "(?:ab){ 2,9}", true},
    {"\\x{1F3xx} alternatives", "", "\\x{1F300}|", true},
    {"\\N{...} repeated", "", "\\N{DIGIT ONE}{2}", true},
    {"quantified literal", "", "a*", true},
    {"quantified group", "", "(a)*", true},
    {"lookbehind", "", "(?<=a)b", true},
    {"caseless literal", "", "k", false},
    {"quoted sets", "\\Q", "[\\p{Any}]{9}", false},
};

struct Worst {
  double ms = 0;
  std::string what;
};

void Note(Worst* worst, double ms, const std::string& what) {
  if (ms > worst->ms) *worst = {ms, what};
}

// The longest repetition admitted, by bisection (admission only shrinks as
// the pattern grows).
std::size_t LongestAdmitted(const Construct& c) {
  const std::size_t piece = std::string(c.piece).size();
  std::size_t low = 0;
  std::size_t high = (kMaxPatternBytes - std::string(c.prefix).size()) / piece;
  if (Admitted(Repeat(c.prefix, c.piece, high), c.caseSensitive)) return high;
  while (high - low > 1) {
    const std::size_t mid = low + (high - low) / 2;
    (Admitted(Repeat(c.prefix, c.piece, mid), c.caseSensitive) ? low : high) = mid;
  }
  return low;
}

void ProbeConstructs(Worst* worst) {
  std::printf("%-38s %9s %12s %12s\n", "construct", "admitted", "ICU ms", "next, ms");
  for (const Construct& c : kConstructs) {
    const std::size_t n = LongestAdmitted(c);
    bool compiles = false;
    const std::string admitted = Repeat(c.prefix, c.piece, n);
    const double ms = IcuCompileMs(vString(admitted.c_str()), c.caseSensitive, &compiles);
    Note(worst, ms, std::string(c.name) + " x" + std::to_string(n));
    const std::string refused = Repeat(c.prefix, c.piece, n + 1);
    double next = -1;
    if (refused.size() <= kMaxPatternBytes && !Admitted(refused, c.caseSensitive)) {
      bool refusedCompiles = false;
      next = IcuCompileMs(vString(refused.c_str()), c.caseSensitive, &refusedCompiles);
    }
    std::printf("%-38s %9zu %12.2f %12s%s\n", c.name, n, ms,
                next < 0 ? "-" : std::to_string(next).substr(0, 8).c_str(),
                compiles ? "" : "  (ICU rejects it)");
  }
}

// Pieces of sentences: every spelling above and the groups, comments and
// quotes that change how what follows is read.
// clang-format off
const char* const kPieces[] = {
    "(?x)", "(?-x)", "(?i)", "(?-i)", "( ?i)", "(? i)", "(?s i)", "(?\ni)", "(?i:", "(?x:",
    "(", ")", "(?:", "(?<n>", "(?=", "(?#", "#", "#\\Q\n", "\n", " ", "\\Q", "\\E", "\\c\\",
    "[", "]", "[^", "[:Any:]", "[\\p{Any}]", "\\p{Any}", "\\P{L}", "\\p{ L }",
    "[\\u0000-\\U0010FFFF]", "{ 2,9}", "{2,9}", "(?:ab){2,9}", "\\x{1F300}", "}",
    // clang-format on
    "\\N{DIGIT ONE}",
    "\\u005B",
    "\\0133",
    "\\x5B",
    "a",
    "k",
    "|",
    "a*",
    "(a)*",
    "&&",
};

void ProbeSentences(std::size_t sentences, Worst* worst) {
  std::mt19937 random(28);
  constexpr std::size_t kCount = sizeof kPieces / sizeof *kPieces;
  std::size_t admitted = 0;
  for (std::size_t s = 0; s < sentences; ++s) {
    std::string prefix;
    std::string run;
    for (std::size_t i = random() % 4; i > 0; --i) prefix += kPieces[random() % kCount];
    for (std::size_t i = 1 + random() % 6; i > 0; --i) run += kPieces[random() % kCount];
    const bool caseSensitive = random() % 2 == 0;
    const std::size_t repeats = 1 + random() % 4000;
    std::string pattern = prefix;
    for (std::size_t i = 0; i < repeats && pattern.size() + run.size() <= kMaxPatternBytes; ++i) {
      pattern += run;
    }
    if (!Admitted(pattern, caseSensitive)) continue;
    ++admitted;
    bool compiles = false;
    const double ms = IcuCompileMs(vString(pattern.c_str()), caseSensitive, &compiles);
    std::string what = "sentence " + std::to_string(s) + ": \"" + prefix + "\" + " +
                       std::to_string(repeats) + " x \"" + run + "\"" +
                       (caseSensitive ? "" : " caseless");
    Note(worst, ms, what);
  }
  std::printf("\n%zu random sentences, %zu admitted\n", sentences, admitted);
}

}  // namespace

int main(int argc, char** argv) {
  const double boundMs = argc > 1 ? std::atof(argv[1]) : 500;
  const std::size_t sentences = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 400;
  Worst worst;
  ProbeConstructs(&worst);
  ProbeSentences(sentences, &worst);
  std::printf("slowest admitted compile: %.2f ms (%s)\n", worst.ms, worst.what.c_str());
  if (worst.ms > boundMs) {
    std::printf("FAIL: above the bound of %.0f ms\n", boundMs);
    return 1;
  }
  std::printf("within the bound of %.0f ms\n", boundMs);
  return 0;
}
