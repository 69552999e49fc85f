// vRegex and the vString pattern members, with short arbitrary patterns and
// subjects, against raw ICU uregex_* on the same UTF-16 text.
//
// For each input: the five pattern forms of create(), and compile() with a
// vString pattern, must agree with ICU on whether the pattern compiles (and
// create() must log the failure exactly once); every subject form of find() and matches() must
// agree with ICU's answer on the UTF-16 text that form stands for; where a
// match is found, the UTF-8 and UTF-32 positions must be the lengths of the
// real conversions of the text before and inside the match, and the
// library's own converters must take them back to ICU's UTF-16 positions.
//
// Catastrophic backtracking: each search is first run by the oracle under an
// ICU time limit; a search that times out there is not compared. Every
// library call runs under a larger budget of its own (the process-wide
// default limits), since ICU counts steps the same way each time, so no
// input can hang the fuzzer.
//
// Compile budget: with flag 4 the input builds a long pattern of costly
// constructs instead; one the budget admits must compile within libFuzzer's
// -timeout and agree with ICU.
//
// Hostile positions: starts inside a pair or inside a UTF-8 sequence, and
// UTF-8 subjects with ill-formed bytes (the subject's units taken as bytes),
// checked against ICU's own segmentation: a match never begins before the
// start and always lies within the caller's bytes.
#include <unicode/uregex.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/RegularExpression.h"
#include "common/String.h"
#include "common/UTFConversionUtil.h"
#include "common/internal/regex/Internals.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReferenceModel.h"

namespace {

using velto::UTFConversionUtil;
using velto::vRegex;
using velto::vString;
using velto_fuzz::Units;
namespace model = velto_fuzz::model;

using Utf32 = std::vector<unsigned int>;

constexpr UChar32 kReplacement = 0xFFFD;
// In ICU's match-engine steps, roughly milliseconds.
constexpr int32_t kOracleTimeLimit = 20;
// The library's budget: where the oracle finishes, the library does too.
constexpr uint32_t kLibraryStepLimit = 2 * kOracleTimeLimit;

// ---- Real conversions (ICU) ------------------------------------------------------

std::string ToUtf8(const Units& units) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  const int32_t n = static_cast<int32_t>(units.size());
  u_strToUTF8WithSub(nullptr, 0, &needed, units.data(), n, kReplacement, nullptr, &status);
  std::string out(static_cast<std::size_t>(needed) + 1, '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(&out[0], needed + 1, &needed, units.data(), n, kReplacement, nullptr, &status);
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

Units FromUtf8(const char* bytes, std::size_t size) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  const int32_t n = static_cast<int32_t>(size);
  u_strFromUTF8WithSub(nullptr, 0, &needed, bytes, n, kReplacement, nullptr, &status);
  Units out(static_cast<std::size_t>(needed) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), needed + 1, &needed, bytes, n, kReplacement, nullptr, &status);
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

Utf32 ToUtf32(const Units& units) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  const int32_t n = static_cast<int32_t>(units.size());
  u_strToUTF32WithSub(nullptr, 0, &needed, units.data(), n, kReplacement, nullptr, &status);
  Utf32 out(static_cast<std::size_t>(needed) + 1);
  status = U_ZERO_ERROR;
  u_strToUTF32WithSub(reinterpret_cast<UChar32*>(out.data()), needed + 1, &needed, units.data(), n,
                      kReplacement, nullptr, &status);
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

// UTF-8 bytes and code points of the first `count` units of well-formed text.
int32_t Utf8LengthOf(const Units& units, std::size_t from, std::size_t count) {
  const Units part(units.begin() + static_cast<std::ptrdiff_t>(from),
                   units.begin() + static_cast<std::ptrdiff_t>(from + count));
  return static_cast<int32_t>(ToUtf8(part).size());
}
int32_t CodePointsOf(const Units& units, std::size_t from, std::size_t count) {
  const Units part(units.begin() + static_cast<std::ptrdiff_t>(from),
                   units.begin() + static_cast<std::ptrdiff_t>(from + count));
  return static_cast<int32_t>(ToUtf32(part).size());
}

// ---- The oracle: raw ICU ---------------------------------------------------------------

// The "/i" rule, applied to the UTF-16 pattern.
struct Prepared {
  Units units;
  bool caseSensitive;
};

Prepared Prepare(const Units& pattern, bool caseSensitive) {
  const std::size_t n = pattern.size();
  if (n >= 3 && pattern[n - 2] == '/' && pattern[n - 1] == 'i') {
    return {Units(pattern.begin(), pattern.end() - 2), false};
  }
  return {pattern, caseSensitive};
}

struct Search {
  bool skip = false;  // timed out or failed inside ICU: not compared
  bool found = false;
  int32_t start = -1;
  int32_t end = -1;
};

class Oracle {
 public:
  Oracle(const Prepared& prepared) {
    UParseError parseError;
    const uint32_t flags = prepared.caseSensitive ? 0u : uint32_t{UREGEX_CASE_INSENSITIVE};
    regex_ = uregex_open(prepared.units.data(), static_cast<int32_t>(prepared.units.size()), flags,
                         &parseError, &openStatus_);
    if (U_FAILURE(openStatus_)) {
      uregex_close(regex_);
      regex_ = nullptr;
      return;
    }
    UErrorCode status = U_ZERO_ERROR;
    uregex_setTimeLimit(regex_, kOracleTimeLimit, &status);
  }
  // ICU's expression compiled already (null: none), searched as above.
  explicit Oracle(URegularExpression* adopted) : regex_(adopted) {
    UErrorCode status = U_ZERO_ERROR;
    if (regex_ != nullptr) uregex_setTimeLimit(regex_, kOracleTimeLimit, &status);
  }
  ~Oracle() { uregex_close(regex_); }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  bool compiled() const { return regex_ != nullptr; }
  UErrorCode openStatus() const { return openStatus_; }

  // The first match at or after `start`; an empty subject or a start at or
  // beyond its end finds nothing, and a start on the low half of a pair
  // starts after the pair.
  Search Find(const Units& subject, uint32_t start) const {
    Search result;
    start = Aligned(subject, start);
    if (regex_ == nullptr || start >= subject.size()) return result;
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(regex_, subject.data(), static_cast<int32_t>(subject.size()), &status);
    result.found = uregex_find(regex_, static_cast<int32_t>(start), &status);
    if (result.found) {
      result.start = uregex_start(regex_, 0, &status);
      result.end = uregex_end(regex_, 0, &status);
    }
    result.skip = U_FAILURE(status);
    return result;
  }

  // ICU's own walk from `start`: every match by uregex_findNext; `*skip`
  // when a search timed out or failed.
  std::vector<Search> Walk(const Units& subject, uint32_t start, bool* skip) const {
    std::vector<Search> all;
    *skip = false;
    start = Aligned(subject, start);
    if (regex_ == nullptr || start >= subject.size()) return all;
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(regex_, subject.data(), static_cast<int32_t>(subject.size()), &status);
    for (bool found = uregex_find(regex_, static_cast<int32_t>(start), &status);
         found && U_SUCCESS(status); found = uregex_findNext(regex_, &status)) {
      Search match;
      match.found = true;
      match.start = uregex_start(regex_, 0, &status);
      match.end = uregex_end(regex_, 0, &status);
      all.push_back(match);
    }
    *skip = U_FAILURE(status);
    return all;
  }

  Search Matches(const Units& subject, uint32_t start) const {
    Search result;
    start = Aligned(subject, start);
    if (regex_ == nullptr || start >= subject.size()) return result;
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(regex_, subject.data(), static_cast<int32_t>(subject.size()), &status);
    result.found = uregex_matches(regex_, static_cast<int32_t>(start), &status);
    result.skip = U_FAILURE(status);
    return result;
  }

 private:
  static uint32_t Aligned(const Units& subject, uint32_t start) {
    const bool insidePair = start > 0 && start < subject.size() && model::IsLow(subject[start]) &&
                            model::IsHigh(subject[start - 1]);
    return insidePair ? start + 1 : start;
  }

  URegularExpression* regex_ = nullptr;
  UErrorCode openStatus_ = U_ZERO_ERROR;
};

// ICU's reading of UTF-8 bytes: the decoded units and, for each character
// or U+FFFD, the byte and unit offsets where it ends.
struct Segmented {
  Units units;
  std::vector<uint32_t> byteAt{0};
  std::vector<uint32_t> unitAt{0};

  // The first boundary at or after byte `byte` (the end when none is).
  std::size_t BoundaryAtByte(uint32_t byte) const { return FirstAtOrAfter(byteAt, byte); }
  // The first boundary at or after unit `unit`.
  std::size_t BoundaryAtUnit(uint32_t unit) const { return FirstAtOrAfter(unitAt, unit); }

 private:
  static std::size_t FirstAtOrAfter(const std::vector<uint32_t>& offsets, uint32_t offset) {
    const auto at = std::lower_bound(offsets.begin(), offsets.end(), offset);
    return at == offsets.end() ? offsets.size() - 1 : std::size_t(at - offsets.begin());
  }
};

Segmented Segment(const std::string& bytes, std::size_t size) {
  Segmented s;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const int32_t n = static_cast<int32_t>(size);
  int32_t i = 0;
  while (i < n) {
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(p, i, n, c);
    if (c >= 0x10000) {
      s.units.push_back(U16_LEAD(c));
      s.units.push_back(U16_TRAIL(c));
    } else {
      s.units.push_back(static_cast<unsigned short>(c));
    }
    s.byteAt.push_back(static_cast<uint32_t>(i));
    s.unitAt.push_back(static_cast<uint32_t>(s.units.size()));
  }
  return s;
}

// ---- One input ------------------------------------------------------------------------

void ExpectNoLog(const char* what) {
  VELTO_FUZZ_CHECK(velto_fuzz::Log().lines == 0, "%s logged '%s%s'", what,
                   velto_fuzz::Log().lastTag.c_str(), velto_fuzz::Log().lastMessage.c_str());
  VELTO_FUZZ_CHECK(velto_fuzz::Log().checks == 0, "%s wrote a check report", what);
}

void ExpectFind(bool found, int32_t start, uint32_t length, const Search& expected,
                const char* what) {
  VELTO_FUZZ_CHECK(found == expected.found, "%s: found %d, ICU %d", what, found, expected.found);
  if (!found) {
    VELTO_FUZZ_CHECK(start == -1 && length == 0, "%s: no match but %d, %u", what, start, length);
    return;
  }
  VELTO_FUZZ_CHECK(start == expected.start && length == uint32_t(expected.end - expected.start),
                   "%s: %d+%u, ICU %d+%d", what, start, length, expected.start,
                   expected.end - expected.start);
}

// Whatever the answer, a reported match lies at or after the start and
// inside the `size` units of the caller's subject.
void ExpectInside(bool found, int32_t start, uint32_t length, uint64_t from, uint64_t size,
                  const char* what) {
  if (!found) {
    VELTO_FUZZ_CHECK(start == -1 && length == 0, "%s: no match but %d, %u", what, start, length);
    return;
  }
  VELTO_FUZZ_CHECK(start >= 0 && uint64_t(start) >= from && uint64_t(start) + length <= size,
                   "%s from %llu: %d+%u outside the %llu units", what,
                   static_cast<unsigned long long>(from), start, length,
                   static_cast<unsigned long long>(size));
}

class RegexCase {
 public:
  RegexCase(const Units& pattern, bool caseSensitive, const Units& subject, uint32_t startPoint)
      : pattern_(pattern),
        caseSensitive_(caseSensitive),
        prepared_(Prepare(pattern, caseSensitive)),
        oracle_(prepared_),
        subject_(subject),
        startPoint_(startPoint) {}

  void Run() {
    CheckCreate();
    CheckCompile();
    if (!oracle_.compiled()) return;
    std::unique_ptr<vRegex> regex(
        vRegex::create(vString(pattern_.data(), Length(pattern_)), caseSensitive_));
    CheckUtf16Subjects(*regex);
    CheckUtf8Subjects(*regex);
    CheckIllFormedUtf8Subjects(*regex);
    CheckUtf32Subjects(*regex);
    CheckAllMatches(*regex);
  }

  void RunStringMembers() {
    CheckStringMatches();
    CheckStringMatchesCompletely();
  }

 private:
  template <typename T>
  static uint32_t Length(const std::vector<T>& values) {
    return static_cast<uint32_t>(values.size());
  }

  std::string PatternUtf8() const { return ToUtf8(pattern_); }
  Units PatternArray() const { return velto_fuzz::Terminated(pattern_); }
  Utf32 PatternUtf32() const {
    Utf32 values = ToUtf32(pattern_);
    values.push_back(0);
    return values;
  }

  // create() in every pattern form: null exactly when ICU rejects the
  // pattern, with one log line naming the prepared pattern and ICU's error.
  void CheckCreate() {
    const std::string utf8 = PatternUtf8();
    const Units array = PatternArray();
    const Utf32 utf32 = PatternUtf32();
    for (int form = 0; form < 5; ++form) {
      velto_fuzz::Log().Reset();
      std::unique_ptr<vRegex> regex;
      switch (form) {
        case 0:
          regex.reset(vRegex::create(vString(pattern_.data(), Length(pattern_)), caseSensitive_));
          break;
        case 1: regex.reset(vRegex::create(array.data(), caseSensitive_)); break;
        case 2: regex.reset(vRegex::create(utf32.data(), caseSensitive_)); break;
        case 3: regex.reset(vRegex::create(utf8.c_str(), caseSensitive_)); break;
        default: regex.reset(vRegex::create(utf8, caseSensitive_)); break;
      }
      VELTO_FUZZ_CHECK((regex != nullptr) == oracle_.compiled(), "create form %d: %s, ICU %s", form,
                       regex ? "compiled" : "null", u_errorName(oracle_.openStatus()));
      if (regex) {
        ExpectNoLog("create");
        continue;
      }
      VELTO_FUZZ_CHECK(velto_fuzz::Log().lines == 1, "create form %d: %d log lines", form,
                       velto_fuzz::Log().lines);
      VELTO_FUZZ_CHECK(velto_fuzz::Log().lastTag == "common/RegularExpression (57) ", "tag");
      const std::string message = "Invalid pattern passed for creating regex:'" +
                                  std::string(ToUtf8(prepared_.units).c_str()) +
                                  "' \tError Code:" + u_errorName(oracle_.openStatus());
      VELTO_FUZZ_CHECK(velto_fuzz::Log().lastMessage == message, "create form %d: message '%s'",
                       form, velto_fuzz::Log().lastMessage.c_str());
    }
  }

  // compile() into an object holding "b": on failure it still finds b.
  void CheckCompile() {
    const Units ab = {'a', 'b'};
    std::unique_ptr<vRegex> regex(vRegex::create("b", true));
    VELTO_FUZZ_CHECK(regex != nullptr, "create(b)");
    velto_fuzz::Log().Reset();
    const bool compiled =
        regex->compile(vString(pattern_.data(), Length(pattern_)), caseSensitive_);
    VELTO_FUZZ_CHECK(compiled == oracle_.compiled(), "compile: %d, ICU %s", compiled,
                     u_errorName(oracle_.openStatus()));
    ExpectNoLog("compile");
    const vString subject(ab.data(), 2);
    int32_t start = 0;
    uint32_t length = 0;
    const bool found = regex->find(subject, &start, &length, 0);
    if (!compiled) {
      VELTO_FUZZ_CHECK(found && start == 1 && length == 1, "a failed compile lost the old pattern");
      return;
    }
    const Search expected = oracle_.Find(ab, 0);
    if (!expected.skip) ExpectFind(found, start, length, expected, "find after compile");
    // An object without an expression finds nothing.
    vRegex empty(nullptr);
    VELTO_FUZZ_CHECK(!empty.find(subject, &start, &length, 0) && start == -1 && length == 0 &&
                         !empty.matches(subject, 0),
                     "an object without an expression matched");
  }

  // vString and UTF-16 array subjects: positions are the engine's own.
  void CheckUtf16Subjects(const vRegex& regex) {
    const vString value(subject_.data(), Length(subject_));
    const Units array = velto_fuzz::Terminated(subject_);
    const Units upToZero = velto_fuzz::UpToZero(subject_);
    for (uint32_t start : {uint32_t{0}, startPoint_, Length(subject_), velto_fuzz::kNpos}) {
      const Search expected = oracle_.Find(subject_, start);
      if (!expected.skip) {
        int32_t at = 0;
        uint32_t length = 7;
        velto_fuzz::Log().Reset();
        const bool found = regex.find(value, &at, &length, start);
        ExpectFind(found, at, length, expected, "find(vString)");
        ExpectInside(found, at, length, start, subject_.size(), "find(vString)");
        ExpectNoLog("find(vString)");
        const Search whole = oracle_.Matches(subject_, start);
        if (!whole.skip) {
          VELTO_FUZZ_CHECK(regex.matches(value, start) == whole.found, "matches(vString) from %u",
                           start);
        }
      }
      const Search truncated = oracle_.Find(upToZero, start);
      if (!truncated.skip) {
        int32_t at = 0;
        uint32_t length = 7;
        const bool found = regex.find(array.data(), &at, &length, start);
        ExpectFind(found, at, length, truncated, "find(UTF-16 array)");
        const Search whole = oracle_.Matches(upToZero, start);
        if (!whole.skip) {
          VELTO_FUZZ_CHECK(regex.matches(array.data(), start) == whole.found,
                           "matches(UTF-16 array) from %u", start);
        }
      }
    }
  }

  // The subject as UTF-8 (unpaired surrogates as U+FFFD): the library
  // searches the well-formed text before the first NUL byte.
  void CheckUtf8Subjects(const vRegex& regex) {
    const std::string bytes = ToUtf8(subject_);
    const Utf32 points = ToUtf32(subject_);  // the code points of `bytes`
    // Byte and unit offsets of each code point boundary.
    std::vector<uint32_t> byteAt{0}, unitAt{0};
    for (unsigned int c : points) {
      byteAt.push_back(byteAt.back() + (c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4));
      unitAt.push_back(unitAt.back() + (c < 0x10000 ? 1 : 2));
    }
    const Units searched = FromUtf8(bytes.c_str(), std::strlen(bytes.c_str()));
    const uint32_t k = std::min<uint32_t>(startPoint_, Length(unitAt) - 1);
    const uint32_t start8 = byteAt[k];
    const uint32_t start16 = unitAt[k];
    const Search expected = start8 < bytes.size() ? oracle_.Find(searched, start16) : Search();
    if (expected.skip) return;
    for (int form = 0; form < 2; ++form) {
      int32_t at = 0;
      uint32_t length = 7;
      const bool found = form == 0 ? regex.find(bytes, &at, &length, start8)
                                   : regex.find(bytes.c_str(), &at, &length, start8);
      VELTO_FUZZ_CHECK(found == expected.found, "find(UTF-8 form %d) from byte %u: %d, ICU %d",
                       form, start8, found, expected.found);
      if (!found) {
        VELTO_FUZZ_CHECK(at == -1 && length == 0, "find(UTF-8): no match but %d, %u", at, length);
        continue;
      }
      const int32_t start16Found = expected.start;
      const int32_t length16 = expected.end - expected.start;
      VELTO_FUZZ_CHECK(
          at == Utf8LengthOf(searched, 0, uint32_t(start16Found)) &&
              int32_t(length) == Utf8LengthOf(searched, uint32_t(start16Found), uint32_t(length16)),
          "find(UTF-8): bytes %d+%u for units %d+%d", at, length, start16Found, length16);
      // And back with the library's converters.
      VELTO_FUZZ_CHECK(UTFConversionUtil::convertOffsetFromUTF8toUTF16(
                           bytes.data(), uint32_t(at)) == uint32_t(start16Found) &&
                           UTFConversionUtil::convertOffsetFromUTF8toUTF16(
                               bytes.data() + at, length) == uint32_t(length16),
                       "find(UTF-8): positions do not convert back");
    }
    const Search whole =
        start8 < std::strlen(bytes.c_str()) ? oracle_.Matches(searched, start16) : Search();
    if (!whole.skip) {
      VELTO_FUZZ_CHECK(regex.matches(bytes, start8) == whole.found, "matches(UTF-8) byte %u",
                       start8);
      VELTO_FUZZ_CHECK(regex.matches(bytes.c_str(), start8) == whole.found,
                       "matches(char*) byte %u", start8);
    }
  }

  // The subject's units taken as bytes (low byte, then any high byte): UTF-8
  // that is mostly ill-formed, searched from every byte, inside sequences
  // too. Positions must be ICU's, mapped through ICU's own segmentation.
  void CheckIllFormedUtf8Subjects(const vRegex& regex) {
    std::string bytes;
    for (unsigned short u : subject_) {
      bytes.push_back(static_cast<char>(u & 0xFF));
      if (u > 0xFF) bytes.push_back(static_cast<char>(u >> 8));
    }
    const std::size_t searchedSize = std::strlen(bytes.c_str());
    const Segmented text = Segment(bytes, searchedSize);
    for (uint32_t from = 0; from <= bytes.size(); ++from) {
      const std::size_t k = text.BoundaryAtByte(from);
      const bool inText = from < searchedSize;
      const Search expected = inText ? oracle_.Find(text.units, text.unitAt[k]) : Search();
      if (expected.skip) continue;
      int32_t at = 0;
      uint32_t length = 7;
      const bool found = regex.find(bytes, &at, &length, from);
      VELTO_FUZZ_CHECK(found == expected.found, "find(ill-formed UTF-8) from %u: %d, ICU %d", from,
                       found, expected.found);
      ExpectInside(found, at, length, from, searchedSize, "find(ill-formed UTF-8)");
      if (found) {
        const uint32_t startByte = text.byteAt[text.BoundaryAtUnit(uint32_t(expected.start))];
        const uint32_t endByte = text.byteAt[text.BoundaryAtUnit(uint32_t(expected.end))];
        VELTO_FUZZ_CHECK(uint32_t(at) == startByte && length == endByte - startByte,
                         "find(ill-formed UTF-8) from %u: %d+%u, ICU's bytes %u+%u", from, at,
                         length, startByte, endByte - startByte);
      }
      const Search whole = inText ? oracle_.Matches(text.units, text.unitAt[k]) : Search();
      if (!whole.skip) {
        VELTO_FUZZ_CHECK(regex.matches(bytes, from) == whole.found,
                         "matches(ill-formed UTF-8) from %u", from);
      }
    }
  }

  // The subject as code points, in a buffer of exactly its length (no
  // terminator); sometimes with a value that is no scalar value.
  void CheckUtf32Subjects(const vRegex& regex) {
    Utf32 points = ToUtf32(subject_);
    const bool poisoned = !points.empty() && startPoint_ % 7 == 3;
    if (poisoned) points[startPoint_ % points.size()] = 0xD800 + startPoint_;
    Units searched;
    std::vector<uint32_t> unitAt{0};
    for (unsigned int c : points) {
      if (c == 0) break;
      if (c < 0x10000) {
        searched.push_back(static_cast<unsigned short>(c));
      } else {
        searched.push_back(static_cast<unsigned short>(0xD7C0 + (c >> 10)));
        searched.push_back(static_cast<unsigned short>(0xDC00 | (c & 0x3FF)));
      }
      unitAt.push_back(Length(searched));
    }
    bool rejected = false;
    for (unsigned int c : points) {
      if (c == 0) break;
      if (!model::IsScalar(c)) rejected = true;
    }
    if (rejected) searched.clear();
    const uint32_t length32 = Length(points);
    const uint32_t k = startPoint_;
    const bool inText = k + 1 < unitAt.size();  // k names a code point before the zero
    const Search expected = inText && !rejected ? oracle_.Find(searched, unitAt[k]) : Search();
    if (expected.skip) return;
    int32_t at = 0;
    uint32_t length = 7;
    velto_fuzz::Log().Reset();
    const bool found = regex.find(points.data(), length32, &at, &length, k);
    VELTO_FUZZ_CHECK(found == expected.found, "find(UTF-32) from %u: %d, ICU %d", k, found,
                     expected.found);
    VELTO_FUZZ_CHECK(velto_fuzz::Log().lines == (rejected && inText ? 1 : 0),
                     "find(UTF-32): %d log lines", velto_fuzz::Log().lines);
    if (found) {
      const int32_t length16 = expected.end - expected.start;
      VELTO_FUZZ_CHECK(at == CodePointsOf(searched, 0, uint32_t(expected.start)) &&
                           int32_t(length) ==
                               CodePointsOf(searched, uint32_t(expected.start), uint32_t(length16)),
                       "find(UTF-32): %d+%u for units %d+%d", at, length, expected.start, length16);
      VELTO_FUZZ_CHECK(UTFConversionUtil::convertOffsetFromUTF32toUTF16(
                           points.data(), uint32_t(at)) == uint32_t(expected.start) &&
                           UTFConversionUtil::convertOffsetFromUTF32toUTF16(
                               points.data() + at, length) == uint32_t(length16),
                       "find(UTF-32): positions do not convert back");
    } else {
      VELTO_FUZZ_CHECK(at == -1 && length == 0, "find(UTF-32): no match but %d, %u", at, length);
    }
    const Search whole = inText && !rejected ? oracle_.Matches(searched, unitAt[k]) : Search();
    if (!whole.skip) {
      VELTO_FUZZ_CHECK(regex.matches(points.data(), length32, k) == whole.found,
                       "matches(UTF-32) from %u", k);
    }
  }

  // vString::matches in its six forms; this string is the subject.
  void CheckStringMatches() {
    const vString value(subject_.data(), Length(subject_));
    const vString patternValue(pattern_.data(), Length(pattern_));
    const Units array = PatternArray();
    const Utf32 utf32 = PatternUtf32();
    const std::string utf8 = PatternUtf8();
    const bool compiled = oracle_.compiled();

    // UTF-16 positions; a negative start finds nothing.
    for (int32_t start : {int32_t(startPoint_), int32_t{-1}}) {
      const Search expected = start < 0 ? Search() : oracle_.Find(subject_, uint32_t(start));
      if (expected.skip) continue;
      for (int form = 0; form < 2; ++form) {
        int32_t at = 123, length = 456;
        const bool found = form == 0
                               ? value.matches(patternValue, &at, &length, caseSensitive_, start)
                               : value.matches(array.data(), &at, &length, caseSensitive_, start);
        if (!compiled) {
          VELTO_FUZZ_CHECK(!found && at == 123 && length == 456,
                           "matches(pattern form %d) wrote results for a bad pattern", form);
          continue;
        }
        ExpectFind(found, at, static_cast<uint32_t>(length), expected, "vString::matches");
      }
    }

    // Code points and UTF-8 bytes of this string, an unpaired surrogate
    // counting as the U+FFFD that toUTF8() writes for it.
    const Utf32 points = ToUtf32(subject_);
    const uint32_t k = std::min<uint32_t>(startPoint_, Length(points));
    std::vector<uint32_t> unitAt{0}, byteAt{0};
    for (unsigned int c : points) {
      unitAt.push_back(unitAt.back() + (c < 0x10000 ? 1 : 2));
      byteAt.push_back(byteAt.back() + (c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4));
    }
    const Search expected = k < points.size() ? oracle_.Find(subject_, unitAt[k]) : Search();
    if (expected.skip) return;
    for (int form = 0; form < 3; ++form) {
      int32_t at = 123, length = 456;
      const int32_t start = form == 0 ? int32_t(k) : int32_t(byteAt[k]);
      bool found = false;
      switch (form) {
        case 0: found = value.matches(utf32.data(), &at, &length, caseSensitive_, start); break;
        case 1: found = value.matches(utf8.c_str(), &at, &length, caseSensitive_, start); break;
        default: found = value.matches(utf8, &at, &length, caseSensitive_, start); break;
      }
      if (!found) {
        VELTO_FUZZ_CHECK(at == -1 && length == 0, "matches(form %d): no match but %d, %d", form, at,
                         length);
      } else {
        // Whatever the text holds, the reported start is a position in the
        // caller's units: searching again from it finds the same match (a
        // caller that walks the matches relies on that to move on).
        // Each search from a new start is first timed by the oracle.
        auto timesOut = [&](int32_t from) {
          for (std::size_t j = 0; j < points.size(); ++j) {
            if ((form == 0 ? int32_t(j) : int32_t(byteAt[j])) == from) {
              return oracle_.Find(subject_, unitAt[j]).skip;
            }
          }
          return false;  // at or beyond the end: the engine is not called
        };
        auto search = [&](int32_t from, int32_t* where, int32_t* howLong) {
          if (timesOut(from)) {
            *where = -2;
            return false;
          }
          switch (form) {
            case 0: return value.matches(utf32.data(), where, howLong, caseSensitive_, from);
            case 1: return value.matches(utf8.c_str(), where, howLong, caseSensitive_, from);
            default: return value.matches(utf8, where, howLong, caseSensitive_, from);
          }
        };
        int32_t again = 0, againLength = 0;
        const bool foundAgain = search(at, &again, &againLength);
        // An empty match at the end of the text is the one exception: no
        // search starts at the end.
        const bool emptyAtEnd = length == 0 && !foundAgain;
        const bool timedOut = !foundAgain && again == -2;
        VELTO_FUZZ_CHECK(
            emptyAtEnd || timedOut || (foundAgain && again == at && againLength == length),
            "matches(form %d) from its own match start %d: %d, %d+%d (was +%d)", form, at,
            foundAgain, again, againLength, length);
        // And the search that resumes after the match finds only later ones.
        if (length > 0) {
          int32_t next = 0, nextLength = 0;
          const bool foundNext = search(at + length, &next, &nextLength);
          VELTO_FUZZ_CHECK(!foundNext || next >= at + length,
                           "matches(form %d) from %d, after the match %d+%d, found %d+%d", form,
                           at + length, at, length, next, nextLength);
        }
      }
      VELTO_FUZZ_CHECK(found == (compiled && expected.found), "matches(form %d) from %d: %d", form,
                       start, found);
      if (!found) continue;
      const uint32_t s16 = uint32_t(expected.start), n16 = uint32_t(expected.end - expected.start);
      const int32_t wantStart =
          form == 0 ? CodePointsOf(subject_, 0, s16) : Utf8LengthOf(subject_, 0, s16);
      const int32_t wantLength =
          form == 0 ? CodePointsOf(subject_, s16, n16) : Utf8LengthOf(subject_, s16, n16);
      VELTO_FUZZ_CHECK(at == wantStart && length == wantLength,
                       "matches(form %d): %d+%d, want %d+%d", form, at, length, wantStart,
                       wantLength);
    }

    // A UTF-8 text of its own: byte positions of that text.
    const std::string text = ToUtf8(subject_);
    const Units searched = FromUtf8(text.c_str(), std::strlen(text.c_str()));
    const Search own =
        byteAt[k] < std::strlen(text.c_str()) ? oracle_.Find(searched, unitAt[k]) : Search();
    if (own.skip) return;
    int32_t at = 123, length = 456;
    const bool found =
        value.matches(text.c_str(), 0, utf8, &at, &length, caseSensitive_, int32_t(byteAt[k]));
    if (!compiled) {
      VELTO_FUZZ_CHECK(!found && at == 123 && length == 456, "matches(text) bad pattern");
      return;
    }
    VELTO_FUZZ_CHECK(found == own.found, "matches(text) from byte %u: %d, ICU %d", byteAt[k], found,
                     own.found);
    if (found) {
      const uint32_t s16 = uint32_t(own.start), n16 = uint32_t(own.end - own.start);
      VELTO_FUZZ_CHECK(
          at == Utf8LengthOf(searched, 0, s16) && length == Utf8LengthOf(searched, s16, n16),
          "matches(text): %d+%d", at, length);
    }
  }

  // Units of `units` in another form, prefix by prefix, from ICU's own
  // character walk (U16_NEXT, U8_LENGTH): a walk's many positions are then
  // measured in O(1) each, not a conversion each.
  struct PrefixMeasure {
    std::vector<int32_t> at;
    PrefixMeasure(const Units& units, bool utf8) : at(units.size() + 1, 0) {
      const int32_t n = static_cast<int32_t>(units.size());
      for (int32_t i = 0; i < n;) {
        const int32_t from = i;
        UChar32 c = 0;
        U16_NEXT(units.data(), i, n, c);
        const int32_t size = utf8 ? U8_LENGTH(U_IS_SURROGATE(c) ? kReplacement : c) : 1;
        for (int32_t k = from + 1; k <= i; ++k) at[std::size_t(k)] = at[std::size_t(from)] + size;
      }
    }
    int32_t operator()(const Units&, std::size_t from, std::size_t count) const {
      return at[from + count] - at[from];
    }
  };

  // Each match of `walk` against ICU's walk over `units`, its positions
  // converted with `measure` (units counted in the form walked).
  template <typename Measure>
  static void ExpectWalk(velto::vRegexMatches walk, const std::vector<Search>& expected,
                         const Units& units, const Measure& measure, const char* form) {
    std::size_t i = 0;
    for (const velto::vRegexMatch& m : walk) {
      const bool known = i < expected.size();
      const uint32_t s16 = known ? uint32_t(expected[i].start) : 0;
      const uint32_t n16 = known ? uint32_t(expected[i].end) - s16 : 0;
      VELTO_FUZZ_CHECK(known && m.start() == measure(units, 0, s16) &&
                           int32_t(m.length()) == measure(units, s16, n16),
                       "allMatches(%s) match %zu: %d+%u", form, i, m.start(), m.length());
      ++i;
    }
    VELTO_FUZZ_CHECK(i == expected.size(), "allMatches(%s): %zu matches, ICU %zu", form, i,
                     expected.size());
  }

  // The walk over every match, in each form, on the subject repeated so that
  // it reaches past the position map's blocks of 256 units: ICU's own walk
  // on the units, with positions converted by real conversions (well-formed
  // forms) or ICU's segmentation (the units taken as bytes).
  void CheckAllMatches(const vRegex& regex) {
    Units big;
    const uint32_t copies = 1 + startPoint_ % 24;
    for (uint32_t i = 0; i < copies; ++i) big.insert(big.end(), subject_.begin(), subject_.end());
    const uint32_t from = startPoint_ % (big.size() + 1);
    bool skip = false;
    const std::vector<Search> units = oracle_.Walk(big, from, &skip);
    if (!skip) {
      const vString value(big.data(), Length(big));
      const auto sameUnits = [](const Units&, std::size_t, std::size_t count) {
        return int32_t(count);
      };
      ExpectWalk(regex.allMatches(value, from), units, big, sameUnits, "vString");
      if (std::find(big.begin(), big.end(), 0) == big.end()) {
        const Units array = velto_fuzz::Terminated(big);
        ExpectWalk(regex.allMatches(array.data(), from), units, big, sameUnits, "UTF-16 array");
      }
      // The same text as UTF-8 and UTF-32 (unpaired surrogates as U+FFFD,
      // which the converted start index also counts).
      const std::string utf8 = ToUtf8(big);
      const Utf32 utf32 = ToUtf32(big);
      const Units wellFormed = FromUtf8(utf8.data(), utf8.size());
      const bool noZero = std::strlen(utf8.c_str()) == utf8.size();
      if (noZero && wellFormed.size() == big.size()) {
        const uint32_t from8 = uint32_t(Utf8LengthOf(big, 0, from));
        const uint32_t from32 = uint32_t(CodePointsOf(big, 0, from));
        const std::vector<Search> expected = oracle_.Walk(wellFormed, from, &skip);
        if (!skip) {
          ExpectWalk(regex.allMatches(utf8, from8), expected, wellFormed,
                     PrefixMeasure(wellFormed, true), "UTF-8");
          ExpectWalk(regex.allMatches(utf32.data(), Length(utf32), from32), expected, wellFormed,
                     PrefixMeasure(wellFormed, false), "UTF-32");
        }
      }
    }
    // The units taken as bytes: ill-formed UTF-8 in every way.
    std::string bytes;
    for (unsigned short u : big) {
      bytes.push_back(static_cast<char>(u & 0xFF));
      if (u > 0xFF) bytes.push_back(static_cast<char>(u >> 8));
    }
    const std::size_t searchedSize = std::strlen(bytes.c_str());
    const Segmented text = Segment(bytes, searchedSize);
    const uint32_t fromByte = uint32_t(startPoint_ % (searchedSize + 1));
    const std::size_t b = text.BoundaryAtByte(fromByte);
    const std::vector<Search> expected = fromByte < searchedSize
                                             ? oracle_.Walk(text.units, text.unitAt[b], &skip)
                                             : std::vector<Search>();
    if (skip) return;
    std::size_t i = 0;
    for (const velto::vRegexMatch& m : regex.allMatches(bytes, fromByte)) {
      const bool known = i < expected.size();
      const uint32_t startByte =
          known ? text.byteAt[text.BoundaryAtUnit(uint32_t(expected[i].start))] : 0;
      const uint32_t endByte =
          known ? text.byteAt[text.BoundaryAtUnit(uint32_t(expected[i].end))] : 0;
      VELTO_FUZZ_CHECK(
          known && uint32_t(m.start()) == startByte && m.length() == endByte - startByte,
          "allMatches(ill-formed UTF-8) match %zu: %d+%u", i, m.start(), m.length());
      ++i;
    }
    VELTO_FUZZ_CHECK(i == expected.size(), "allMatches(ill-formed UTF-8): %zu matches, ICU %zu", i,
                     expected.size());
  }

  // True when this string's UTF-8 form up to its first NUL is not empty and
  // matches the whole pattern (itself carried through UTF-8).
  void CheckStringMatchesCompletely() {
    const vString value(subject_.data(), Length(subject_));
    const std::string text = ToUtf8(subject_);
    const Units searched = FromUtf8(text.c_str(), std::strlen(text.c_str()));
    const Search whole = oracle_.Matches(searched, 0);
    if (whole.skip) return;
    const bool expected = whole.found;
    const vString patternValue(pattern_.data(), Length(pattern_));
    const Units array = PatternArray();
    const Utf32 utf32 = PatternUtf32();
    const std::string utf8 = PatternUtf8();
    VELTO_FUZZ_CHECK(value.matchesCompletely(patternValue, caseSensitive_) == expected,
                     "matchesCompletely(vString): ICU %d", expected);
    VELTO_FUZZ_CHECK(value.matchesCompletely(array.data(), caseSensitive_) == expected,
                     "matchesCompletely(UTF-16)");
    VELTO_FUZZ_CHECK(value.matchesCompletely(utf32.data(), caseSensitive_) == expected,
                     "matchesCompletely(UTF-32)");
    VELTO_FUZZ_CHECK(value.matchesCompletely(utf8.c_str(), caseSensitive_) == expected,
                     "matchesCompletely(char*)");
    VELTO_FUZZ_CHECK(value.matchesCompletely(utf8, caseSensitive_) == expected,
                     "matchesCompletely(std::string)");
    const vString other;  // not read
    VELTO_FUZZ_CHECK(
        other.matchesCompletely(text.c_str(), 0, utf8.c_str(), caseSensitive_) == expected,
        "matchesCompletely(text)");
  }

  const Units pattern_;
  const bool caseSensitive_;
  const Prepared prepared_;
  const Oracle oracle_;
  const Units subject_;
  const uint32_t startPoint_;
};

// ---- Long patterns of costly constructs: the compile budget -----------------------

// Constructs that cost ICU compile work, and the spellings that once hid
// them from the budget's count (flag groups in free-spacing form, \Q in a
// free-spacing comment, \c\ before a set, "{ 2,9}" under (?x), the
// braces of \x{...} and \N{...}), with the groups, quotes and comments
// that change how the rest is read.
// clang-format off
const char* const kCostlyPieces[] = {
    "(?x)", "(?-x)", "(?i)", "(?-i)", "( ?i)", "(? i)", "(?s i)", "(?\ni)", "(?x i)",
    "(?i:", "(?x:", "(?-i:", "(", ")", "(?:", "(?<n>", "(?=", "(?#", "#", "#\\Q\n",
    "\n", " ", "\\Q", "\\E", "\\c\\", "\\c[", "[", "]", "[^", "[:L:]", "[[:Any:]]",
    "[\\p{Any}]", "\\p{Any}", "\\P{L}", "\\p{ L }", "[\\u0000-\\U0010FFFF]",
    "[\\p{L}&&[^\\p{Lu}]]", "{ 2,9}", "{2,9}", "{2}", "\\x{1F300}", "\\x{1F3", "}",
    "\\N{DIGIT ONE}", "\\N{", "\\u005B", "\\0133", "\\x5B", "\\", "a", "k", "|", "&&",
    "[:", ":]",
};

// A run of pieces repeated up to past the budget's bounds (its prefix
// read once), caseless or not: tens of kilobytes at most.
Units CostlyPattern(FuzzedDataProvider& data) {
  constexpr std::size_t kPieces = sizeof kCostlyPieces / sizeof *kCostlyPieces;
  std::string prefix;
  std::string run;
  for (int i = data.ConsumeIntegralInRange<int>(0, 3); i > 0; --i) {
    prefix += kCostlyPieces[data.ConsumeIntegralInRange<std::size_t>(0, kPieces - 1)];
  }
  for (int i = data.ConsumeIntegralInRange<int>(1, 6); i > 0; --i) {
    run += kCostlyPieces[data.ConsumeIntegralInRange<std::size_t>(0, kPieces - 1)];
  }
  const uint32_t repeats = data.ConsumeIntegralInRange<uint32_t>(1, 1200);
  std::string pattern = prefix;
  for (uint32_t i = 0; i < repeats && pattern.size() < 40000; ++i) pattern += run;
  return FromUtf8(pattern.data(), pattern.size());
}

// A pattern the budget admits reaches ICU, whose compile must end within
// libFuzzer's -timeout whatever the pattern (a slower one is a finding:
// the budget let costly work through). Admitted, it answers as ICU does:
// the oracle searches a clone of ICU's own expression, so that the
// costliest admitted pattern is compiled once under the sanitizers.
void CheckCostlyPattern(const Units& pattern, bool caseSensitive, const Units& subject) {
  vRegex regex(nullptr);
  const bool compiled = regex.compile(vString(pattern.data(), model::Length(pattern)),
                                      caseSensitive);
  if (!compiled) {
    const vRegex::Status status = vRegex::lastStatusOnThisThread();
    VELTO_FUZZ_CHECK(status == vRegex::Status::kPatternTooComplex ||
                         status == vRegex::Status::kInvalidPattern,
                     "a pattern that did not compile: status %d", int(status));
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  const Oracle oracle(uregex_clone(velto::internal::regex::RegexInternals::EngineOf(regex).regex,
                                   &status));
  VELTO_FUZZ_CHECK(U_SUCCESS(status) && oracle.compiled(), "clone: %s", u_errorName(status));
  if (subject.empty()) return;
  const Search expected = oracle.Find(subject, 0);
  if (expected.skip) return;
  int32_t start = -1;
  uint32_t length = 0;
  const bool found = regex.find(vString(subject.data(), model::Length(subject)), &start,
                                &length, 0);
  VELTO_FUZZ_CHECK(found == expected.found && (!found || (start == expected.start &&
                                                          start + int32_t(length) == expected.end)),
                   "find with an admitted pattern: %d %d+%u, ICU %d %d-%d", found, start, length,
                   expected.found, expected.start, expected.end);
}

}  // namespace
// clang-format on

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto_fuzz::InstallQuietLogSinks();
  vRegex::Limits limits;
  limits.matchSteps = kLibraryStepLimit;
  vRegex::setDefaultLimits(limits);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 256) return 0;
  FuzzedDataProvider data(bytes, size);
  const uint8_t flags = data.ConsumeIntegral<uint8_t>();
  const bool caseSensitive = (flags & 1) != 0;
  const Units subject = velto_fuzz::ConsumeUnits(data, 32);
  const uint32_t startPoint = data.ConsumeIntegralInRange<uint32_t>(0, 34);
  if (flags & 4) {
    velto_fuzz::Log().Reset();
    CheckCostlyPattern(CostlyPattern(data), caseSensitive, subject);
    return 0;
  }
  // The pattern: UTF-8 (ill-formed bytes become U+FFFD), up to a NUL, at
  // most 32 bytes; sometimes with the "/i" suffix.
  std::string patternBytes = data.ConsumeRandomLengthString(32);
  if (flags & 2) patternBytes += "/i";
  const Units pattern = FromUtf8(patternBytes.c_str(), std::strlen(patternBytes.c_str()));

  velto_fuzz::Log().Reset();
  RegexCase regexCase(pattern, caseSensitive, subject, startPoint);
  regexCase.Run();
  regexCase.RunStringMembers();
  return 0;
}
