// Searches, set searches, counting, splitting, comparison, affix tests,
// char32At and hashCode on arbitrary code units (lone surrogates and zero
// units included), each against the plain model in ReferenceModel.h, for
// every start position from 0 to past the end, and npos. The hash also runs
// over long texts made of the text repeated behind a run of one unit, where
// its block and paired-surrogate group paths take over at every offset.
#include <cstdint>
#include <vector>

#include "common/String.h"
#include "common/internal/strings/CodePointHash.h"
#include "common/internal/strings/UnitSearch.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReferenceModel.h"

namespace {

using velto::vString;
using velto_fuzz::kNpos;
using velto_fuzz::Units;
namespace model = velto_fuzz::model;

// The length is passed explicitly, so a zero unit inside `units` is ordinary content here. The
// array overloads tested below instead end at the first zero, which is why the checks keep two
// forms of each operand.
vString ValueOf(const Units& units) {
  return vString(units.data(), static_cast<uint32_t>(units.size()));
}

// Reads back by pointer and length rather than up to a terminator, so embedded zero units survive
// and two results compare unit for unit.
Units UnitsOf(const vString& value) { return Units(value.data(), value.data() + value.length()); }

// Every start from 0 to two past the end, then npos and a large value.
std::vector<uint32_t> StartsFor(const Units& text) {
  std::vector<uint32_t> starts;
  // The bound is inclusive: a text of three units gives 0 to 5, and an empty text still gives 0, 1
  // and 2. With the two values added below, three units make eight starts.
  for (uint32_t start = 0; start <= text.size() + 2; ++start) starts.push_back(start);
  starts.push_back(kNpos);
  // This differs from kNpos, so an implementation that handles only kNpos specially still meets a
  // start far beyond the text.
  starts.push_back(kNpos - 1);
  return starts;
}

// Works in two stages: first the public overloads under the kernel table in force on entry, then
// the internal search functions called directly, with a chosen table and budget. Both stages are
// held to the same model functions, so neither a budget nor a table may change an answer.
void CheckSubstringSearch(const Units& text, const vString& value, const Units& needle) {
  const vString needleValue = ValueOf(needle);
  // The array overloads take the needle up to its first zero unit.
  const Units array = velto_fuzz::Terminated(needle);
  // For a needle of 'a', 0, 'b' the vString overload must look for all three units, the array
  // overload for 'a' alone. A needle that begins with zero gives the array overload an empty
  // needle, while the vString one still has units to find.
  const Units arrayNeedle = velto_fuzz::UpToZero(needle);
  for (uint32_t start : StartsFor(text)) {
    VELTO_FUZZ_CHECK(value.indexOf(needleValue, start) == model::IndexOf(text, needle, start),
                     "indexOf(vString) from %u", start);
    VELTO_FUZZ_CHECK(value.indexOf(array.data(), start) == model::IndexOf(text, arrayNeedle, start),
                     "indexOf(array) from %u", start);
    VELTO_FUZZ_CHECK(
        value.lastIndexOf(needleValue, start) == model::LastIndexOf(text, needle, start),
        "lastIndexOf(vString) from %u", start);
    VELTO_FUZZ_CHECK(
        value.lastIndexOf(array.data(), start) == model::LastIndexOf(text, arrayNeedle, start),
        "lastIndexOf(array) from %u", start);
  }
  // The plain scan, and no budget at all: the linear fallback takes over at
  // the first candidate, so both stages meet the model on every input.
  namespace internal = velto::internal;
  const auto length = static_cast<uint32_t>(text.size());
  const auto needleLength = static_cast<uint32_t>(needle.size());
  // The list is evaluated once, before the body installs its first override, so Active() is asked
  // for the table that was in force on entry and not for one set by this loop.
  for (const velto::kernels::KernelTable* level :
       {&velto::kernels::Active(), &velto::kernels::Portable()}) {
    // This must stay a named object: it lives to the end of the pass and so covers every search in
    // it. An unnamed temporary would be destroyed at the end of this statement, before the first
    // search ran.
    velto::kernels::ScopedActiveForTesting active(*level);
    // The second budget is small but not zero, so the handover to the fallback can come after some
    // plain scanning instead of at once. The expected value is the same for both, since a budget
    // may affect only the route taken.
    for (const internal::strings::SearchBudget budget :
         {internal::strings::SearchBudget{0, 0}, internal::strings::SearchBudget{2, 1}}) {
      for (uint32_t start : StartsFor(text)) {
        // Pointers and lengths are passed raw, so zeros in the needle count as units. For an empty
        // text or needle, data() may be a null pointer with length 0, and these calls must still
        // match the model.
        VELTO_FUZZ_CHECK(
            internal::strings::FindUnits(text.data(), length, needle.data(), needleLength, start,
                                         budget) == model::IndexOf(text, needle, start),
            "FindUnits from %u, budget %u+%u", start, budget.slack, budget.perPosition);
        VELTO_FUZZ_CHECK(internal::strings::FindLastUnits(text.data(), length, needle.data(),
                                                          needleLength, start, budget) ==
                             model::LastIndexOf(text, needle, start),
                         "FindLastUnits from %u, budget %u+%u", start, budget.slack,
                         budget.perPosition);
      }
      // Counting takes no start position, so it runs once per budget, outside the loop over
      // starts.
      VELTO_FUZZ_CHECK(
          internal::strings::CountUnits(text.data(), length, needle.data(), needleLength, budget) ==
              model::CountNeedle(text, needle),
          "CountUnits, budget %u+%u", budget.slack, budget.perPosition);
    }
  }
  VELTO_FUZZ_CHECK(value.count(needleValue) == model::CountNeedle(text, needle), "count(vString)");
  VELTO_FUZZ_CHECK(value.count(array.data()) == model::CountNeedle(text, arrayNeedle),
                   "count(array)");
}

void CheckCodePointSearch(const Units& text, const vString& value, uint32_t c) {
  for (uint32_t start : StartsFor(text)) {
    VELTO_FUZZ_CHECK(value.indexOf(c, start) == model::IndexOfCodePoint(text, c, start),
                     "indexOf(U+%X) from %u: %u, model %u", c, start, value.indexOf(c, start),
                     model::IndexOfCodePoint(text, c, start));
    VELTO_FUZZ_CHECK(value.lastIndexOf(c, start) == model::LastIndexOfCodePoint(text, c, start),
                     "lastIndexOf(U+%X) from %u", c, start);
  }
  // The expected value comes from the model's search from 0, so contains() is tied to indexOf():
  // both must agree on whether `c` can be found at all.
  VELTO_FUZZ_CHECK(value.contains(c) == (model::IndexOfCodePoint(text, c, 0) != kNpos),
                   "contains(U+%X)", c);
  VELTO_FUZZ_CHECK(value.count(c) == model::CountCodePoint(text, c), "count(U+%X)", c);
}

void CheckSetSearch(const Units& text, const vString& value, const Units& set) {
  const vString setValue = ValueOf(set);
  const Units array = velto_fuzz::Terminated(set);
  // With a set that holds only a zero unit, the vString overloads search for that one unit while
  // the array overloads get an empty set. The two may then rightly give different answers, so each
  // has its own model call.
  const Units arraySet = velto_fuzz::UpToZero(set);
  for (uint32_t start : StartsFor(text)) {
    VELTO_FUZZ_CHECK(value.findFirstOf(setValue, start) == model::FindFirstOf(text, set, start),
                     "findFirstOf(vString) from %u: %u, model %u", start,
                     value.findFirstOf(setValue, start), model::FindFirstOf(text, set, start));
    VELTO_FUZZ_CHECK(
        value.findFirstOf(array.data(), start) == model::FindFirstOf(text, arraySet, start),
        "findFirstOf(array) from %u", start);
    VELTO_FUZZ_CHECK(value.findLastOf(setValue, start) == model::FindLastOf(text, set, start),
                     "findLastOf(vString) from %u: %u, model %u", start,
                     value.findLastOf(setValue, start), model::FindLastOf(text, set, start));
    VELTO_FUZZ_CHECK(
        value.findLastOf(array.data(), start) == model::FindLastOf(text, arraySet, start),
        "findLastOf(array) from %u", start);
    VELTO_FUZZ_CHECK(
        value.findFirstNotOf(setValue, start) == model::FindFirstNotOf(text, set, start),
        "findFirstNotOf(vString) from %u: %u, model %u", start,
        value.findFirstNotOf(setValue, start), model::FindFirstNotOf(text, set, start));
    VELTO_FUZZ_CHECK(
        value.findFirstNotOf(array.data(), start) == model::FindFirstNotOf(text, arraySet, start),
        "findFirstNotOf(array) from %u", start);
    // The backward searches get the same starts as the forward ones, so starts past the end, kNpos
    // included, must also be treated as the model treats them.
    VELTO_FUZZ_CHECK(value.findLastNotOf(setValue, start) == model::FindLastNotOf(text, set, start),
                     "findLastNotOf(vString) from %u: %u, model %u", start,
                     value.findLastNotOf(setValue, start), model::FindLastNotOf(text, set, start));
    VELTO_FUZZ_CHECK(
        value.findLastNotOf(array.data(), start) == model::FindLastNotOf(text, arraySet, start),
        "findLastNotOf(array) from %u", start);
  }
}

void CheckPieces(const std::vector<vString>& actual, const std::vector<Units>& expected,
                 const char* what) {
  // The sizes must be compared before the loop, which runs to actual.size() but also indexes
  // `expected`.
  VELTO_FUZZ_CHECK(actual.size() == expected.size(), "%s: %zu pieces, model %zu", what,
                   actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    VELTO_FUZZ_CHECK(UnitsOf(actual[i]) == expected[i], "%s: piece %zu differs", what, i);
  }
}

void CheckSplit(const Units& text, const vString& value, uint32_t c, const Units& set) {
  const Units array = velto_fuzz::Terminated(set);
  for (bool keepEmpty : {true, false}) {
    CheckPieces(value.split(c, keepEmpty), model::SplitAtCodePoint(text, c, keepEmpty),
                "split(code point)");
    // Unlike in the searches, the model gets the uncut `set` for the array overload too. Both set
    // overloads are thus held to one answer and must agree with each other, even when the set
    // contains a zero unit.
    CheckPieces(value.split(array.data(), keepEmpty), model::SplitAtSet(text, set, keepEmpty),
                "split(array set)");
    CheckPieces(value.split(ValueOf(set), keepEmpty), model::SplitAtSet(text, set, keepEmpty),
                "split(vString set)");
  }
}

void CheckComparison(const Units& text, const vString& value, const Units& other, uint32_t c) {
  const vString otherValue = ValueOf(other);
  const Units array = velto_fuzz::Terminated(other);
  const Units arrayOther = velto_fuzz::UpToZero(other);
  for (bool cs : {true, false}) {
    VELTO_FUZZ_CHECK(value.equals(otherValue, cs) == model::EqualUnits(text, other, cs),
                     "equals(vString, %d)", cs);
    // If `other` is 'a', 0 and the text is just 'a', this overload must report equality, since the
    // array ends at its zero, while the vString overload above must not.
    VELTO_FUZZ_CHECK(value.equals(array.data(), cs) == model::EqualUnits(text, arrayOther, cs),
                     "equals(array, %d)", cs);
    VELTO_FUZZ_CHECK(value.startsWith(otherValue, cs) == model::StartsWithUnits(text, other, cs),
                     "startsWith(vString, %d)", cs);
    VELTO_FUZZ_CHECK(
        value.startsWith(array.data(), cs) == model::StartsWithUnits(text, arrayOther, cs),
        "startsWith(array, %d)", cs);
    VELTO_FUZZ_CHECK(value.endsWith(otherValue, cs) == model::EndsWithUnits(text, other, cs),
                     "endsWith(vString, %d)", cs);
    VELTO_FUZZ_CHECK(value.endsWith(array.data(), cs) == model::EndsWithUnits(text, arrayOther, cs),
                     "endsWith(array, %d)", cs);
    VELTO_FUZZ_CHECK(value.startsWith(c, cs) == model::StartsWithCodePoint(text, c, cs),
                     "startsWith(U+%X, %d)", c, cs);
    VELTO_FUZZ_CHECK(value.endsWith(c, cs) == model::EndsWithCodePoint(text, c, cs),
                     "endsWith(U+%X, %d)", c, cs);
  }
  // The operators take no case flag, so the expected value is plain equality of the unit vectors.
  VELTO_FUZZ_CHECK((value == otherValue) == (text == other), "operator==(vString)");
  VELTO_FUZZ_CHECK((value == array.data()) == (text == arrayOther), "operator==(array)");
  // The encoding is the search's one; nothing equals a value beyond U+10FFFF.
  VELTO_FUZZ_CHECK((value == c) == (model::IsFindable(c) && text == model::SearchUnitsOf(c)),
                   "operator==(U+%X)", c);
  VELTO_FUZZ_CHECK((value != c) == !(value == c), "operator!=(U+%X)", c);
  // The expected value depends on `other` alone; the text held by `value` plays no part. The model
  // stops at the first zero by itself, so it is given the uncut units.
  VELTO_FUZZ_CHECK(
      value.has2CodePointUTF16Character(array.data()) == model::HasSurrogateBeforeZero(other),
      "has2CodePointUTF16Character");
}

void CheckCodePoints(const Units& text, const vString& value) {
  for (uint32_t at = 0; at <= text.size() + 1; ++at) {
    uint32_t position = at;
    // This lies above U+10FFFF, so no decoded code point can equal it. A failed char32At must
    // leave it untouched, which the last check in this loop verifies.
    uint32_t codePoint = 0xABCDEF;
    const bool ok = value.char32At(&position, &codePoint);
    const model::Decoded expected = model::DecodeAt(text, at);
    VELTO_FUZZ_CHECK(ok == expected.ok, "char32At(%u) success", at);
    // The position is compared after failures as well, so what a failed call leaves in it is part
    // of the tested behaviour.
    VELTO_FUZZ_CHECK(position == expected.last, "char32At(%u) position %u, model %u", at, position,
                     expected.last);
    VELTO_FUZZ_CHECK(codePoint == (ok ? expected.codePoint : 0xABCDEF), "char32At(%u) code point",
                     at);
  }
  VELTO_FUZZ_CHECK(value.hashCode() == model::HashCode(text), "hashCode %u, model %u",
                   value.hashCode(), model::HashCode(text));
}

// The hash's fast paths start beyond 64 units: `rounds` copies of the text
// behind `pad` copies of one unit, in a buffer of exactly that length so
// that a read past the end is an AddressSanitizer report. Both the path this
// machine takes and the portable one must give the model's value.
void CheckLongHash(const Units& text, uint32_t pad, unsigned short padUnit, uint32_t rounds) {
  Units longText(pad, padUnit);
  for (uint32_t k = 0; k < rounds; ++k) {
    // A pad of 5 and three rounds of a 40-unit text give 125 units. Changing the pad shifts where
    // each copy falls relative to the hash's blocks. Surrogates can also pair across a seam, when
    // a copy or the pad ends in a high one and the next copy starts with a low one.
    longText.insert(longText.end(), text.begin(), text.end());
  }
  const uint32_t expected = model::HashCode(longText);
  const auto length = static_cast<uint32_t>(longText.size());
  // A copy has no spare capacity, so nothing past the end is addressable.
  const Units exact(longText);
  const uint32_t fast = velto::internal::strings::HashCodePoints(exact.data(), length);
  const uint32_t portable = velto_fuzz::OnPortable(
      [&] { return velto::internal::strings::HashCodePoints(exact.data(), length); });
  VELTO_FUZZ_CHECK(fast == expected, "hash of %u units (pad %u, %u rounds) %u, model %u", length,
                   pad, rounds, fast, expected);
  VELTO_FUZZ_CHECK(portable == expected,
                   "portable hash of %u units (pad %u, %u rounds) %u, model %u", length, pad,
                   rounds, portable, expected);
  // Ties the public method to the same value as the internal function called directly above.
  VELTO_FUZZ_CHECK(ValueOf(longText).hashCode() == expected, "hashCode of %u units", length);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // libFuzzer calls this once before the first input, so the sinks are in place by the time the
  // log count is read.
  velto_fuzz::InstallQuietLogSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const Units text = velto_fuzz::ConsumeUnits(data, 40);
  const Units needle = velto_fuzz::ConsumeUnits(data, 5);
  const Units set = velto_fuzz::ConsumeUnits(data, 5);
  const uint32_t c = velto_fuzz::ConsumeCodePoint(data, text);
  // Consumed last, so that inputs written before the long hash check keep
  // their meaning (an exhausted provider gives zeros: one copy, no pad).
  const auto pad = data.ConsumeIntegralInRange<uint32_t>(0, 80);
  // Drawn even when `pad` is 0, so the sequence of draws, and with it the meaning of the remaining
  // bytes, does not depend on the pad.
  const unsigned short padUnit = velto_fuzz::ConsumeUnit(data);
  const uint32_t rounds = 1 + data.ConsumeIntegralInRange<uint32_t>(0, 15);
  // Built once and shared by all kernel levels, so the comparison after the loop covers every
  // round together.
  const vString value = ValueOf(text);

  velto_fuzz::ForEachKernelLevel([&] {
    // Reset inside the callback, so the line count checked at its end belongs to this round alone.
    velto_fuzz::Log().Reset();
    CheckSubstringSearch(text, value, needle);
    CheckCodePointSearch(text, value, c);
    CheckSetSearch(text, value, set);
    CheckSplit(text, value, c, set);
    // The needle doubles as the other operand, so equality and the affix tests run against a short
    // text.
    CheckComparison(text, value, needle, c);
    CheckCodePoints(text, value);
    CheckLongHash(text, pad, padUnit, rounds);
    // The searches, splits and the hash walk silently; none of them logs.
    VELTO_FUZZ_CHECK(velto_fuzz::Log().lines == 0, "unexpected log line: %s%s",
                     velto_fuzz::Log().lastTag.c_str(), velto_fuzz::Log().lastMessage.c_str());
  });
  // Nothing here changes the value.
  VELTO_FUZZ_CHECK(UnitsOf(value) == text, "the value changed");
  return 0;
}
