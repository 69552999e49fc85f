// Construction from arbitrary bytes read as UTF-8, as UTF-16 units and as
// UTF-32 values, with explicit and npos lengths, held against ICU's
// conversions and a plain model of the UTF-32 rules; then equality, slicing,
// editing, ASCII case mapping, trimming and ordering of the value against the
// plain vector operations.
//
// Every explicit-length input sits in a buffer of exactly that length, so an
// element read beyond it is an AddressSanitizer report.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/String.h"
#include "common/String16.h"
#include "common/internal/strings/Transcode.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReferenceModel.h"

namespace {

using velto::vString;
using velto_fuzz::kNpos;
using velto_fuzz::Units;
namespace model = velto_fuzz::model;

constexpr UChar32 kReplacement = 0xFFFD;

Units UnitsOf(const vString& value) { return Units(value.data(), value.data() + value.length()); }

// ICU's UTF-8 to UTF-16 with U+FFFD for each maximal ill-formed subsequence.
Units IcuFromUtf8(const char* bytes, int32_t length, int32_t* substitutions) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strFromUTF8WithSub(nullptr, 0, &needed, bytes, length, kReplacement, substitutions, &status);
  Units out(static_cast<std::size_t>(needed) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &needed, bytes, length,
                       kReplacement, substitutions, &status);
  VELTO_FUZZ_CHECK(U_SUCCESS(status), "ICU UTF-8 conversion: %s", u_errorName(status));
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

// ICU's UTF-16 to UTF-8 with U+FFFD for each unpaired surrogate.
std::string IcuToUtf8(const Units& units) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  const int32_t length = static_cast<int32_t>(units.size());
  u_strToUTF8WithSub(nullptr, 0, &needed, units.data(), length, kReplacement, nullptr, &status);
  std::string out(static_cast<std::size_t>(needed) + 1, '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(&out[0], static_cast<int32_t>(out.size()), &needed, units.data(), length,
                     kReplacement, nullptr, &status);
  VELTO_FUZZ_CHECK(U_SUCCESS(status), "ICU UTF-16 conversion: %s", u_errorName(status));
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

void CheckUtf8(const uint8_t* bytes, size_t size) {
  const char* text = reinterpret_cast<const char*>(bytes);
  const uint32_t length = static_cast<uint32_t>(size);
  int32_t substitutions = 0;
  const Units expected = IcuFromUtf8(text, static_cast<int32_t>(size), &substitutions);
  const vString value(text, length);
  VELTO_FUZZ_CHECK(UnitsOf(value) == expected, "UTF-8 with explicit length %u disagrees with ICU",
                   length);
  // The plain C++ decoder (what machines without vector paths run) agrees.
  velto::string16 portable;
  const bool portableWellFormed = velto_fuzz::OnPortable(
      [&] { return velto::internal::strings::Utf8ToUtf16(text, size, &portable); });
  VELTO_FUZZ_CHECK(Units(portable.begin(), portable.end()) == expected,
                   "portable UTF-8 decoder disagrees with ICU");
  VELTO_FUZZ_CHECK(portableWellFormed == (substitutions == 0),
                   "portable UTF-8 decoder: well-formed %d, ICU substitutions %d",
                   portableWellFormed, substitutions);
  if (substitutions == 0) {
    // Well-formed: the bytes come back unchanged.
    VELTO_FUZZ_CHECK(value.toUTF8() == std::string(text, size), "toUTF8 of valid UTF-8");
  }
  // npos: up to the first zero byte, as if that were the explicit length.
  const std::string terminated(text, size);
  const vString upToZero(terminated.c_str(), vString::npos);
  VELTO_FUZZ_CHECK(
      UnitsOf(upToZero) ==
          UnitsOf(vString(text, static_cast<uint32_t>(std::strlen(terminated.c_str())))),
      "UTF-8 with npos");
}

void CheckUtf16(const uint8_t* bytes, size_t size) {
  Units units(size / 2);
  if (!units.empty()) std::memcpy(units.data(), bytes, units.size() * 2);
  const vString value(units.data(), static_cast<uint32_t>(units.size()));
  VELTO_FUZZ_CHECK(UnitsOf(value) == units, "UTF-16 with explicit length copies the units");
  VELTO_FUZZ_CHECK(value.isEmpty() == units.empty(), "isEmpty");

  const Units terminated = velto_fuzz::Terminated(units);
  const vString upToZero(terminated.data(), vString::npos);
  VELTO_FUZZ_CHECK(UnitsOf(upToZero) == velto_fuzz::UpToZero(units), "UTF-16 with npos");

  // toUTF8 substitutes each unpaired surrogate, as ICU does; read back, the
  // text is the units with those surrogates replaced.
  const std::string utf8 = value.toUTF8();
  VELTO_FUZZ_CHECK(utf8 == IcuToUtf8(units), "toUTF8 disagrees with ICU");
  const velto::string16 asString16(units.begin(), units.end());
  VELTO_FUZZ_CHECK(velto_fuzz::OnPortable(
                       [&] { return velto::internal::strings::Utf16ToUtf8(asString16); }) == utf8,
                   "portable UTF-8 encoder disagrees");
  Units repaired;
  for (uint32_t i = 0; i < units.size(); ++i) {
    const model::Decoded d = model::DecodeAt(units, i);
    if (!d.ok) {
      repaired.push_back(static_cast<unsigned short>(kReplacement));
      continue;
    }
    repaired.push_back(units[i]);
    if (d.last != i) repaired.push_back(units[++i]);
  }
  const vString back(utf8.data(), static_cast<uint32_t>(utf8.size()));
  VELTO_FUZZ_CHECK(UnitsOf(back) == repaired, "UTF-16 -> UTF-8 -> UTF-16 round trip");
}

// A UTF-32 element from four bytes: the low two bits choose ASCII (zero
// included), the BMP (surrogates included), the code space, or any value.
uint32_t Utf32Element(uint32_t raw) {
  switch (raw & 3) {
    case 0: return (raw >> 2) & 0x7F;
    case 1: return (raw >> 2) & 0xFFFF;
    case 2: return (raw >> 2) % 0x110000;
    default: return raw;
  }
}

// The model: up to `length` elements or the first zero; a value that is not
// a scalar value empties the result. `failing` receives it (0 when none).
Units ModelFromUtf32(const std::vector<unsigned int>& values, uint32_t length, uint32_t* failing) {
  Units out;
  *failing = 0;
  for (uint64_t i = 0; i < length && i < values.size() && values[i] != 0; ++i) {
    const uint32_t v = values[i];
    if (!model::IsScalar(v)) {
      *failing = v;
      return Units();
    }
    if (v < 0x10000) {
      out.push_back(static_cast<unsigned short>(v));
    } else {
      out.push_back(static_cast<unsigned short>(0xD800 + ((v - 0x10000) >> 10)));
      out.push_back(static_cast<unsigned short>(0xDC00 + ((v - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

void CheckUtf32Result(const vString& value, const Units& expected, uint32_t failing,
                      const char* what, uint32_t length) {
  VELTO_FUZZ_CHECK(UnitsOf(value) == expected, "UTF-32 %s length %u", what, length);
  if (failing == 0) {
    VELTO_FUZZ_CHECK(velto_fuzz::Log().lines == 0, "UTF-32 %s length %u: unexpected log line", what,
                     length);
    return;
  }
  VELTO_FUZZ_CHECK(velto_fuzz::Log().lines == 1, "UTF-32 %s length %u: %d log lines", what, length,
                   velto_fuzz::Log().lines);
  VELTO_FUZZ_CHECK(velto_fuzz::Log().lastTag == "common/String (80) ", "tag");
  const std::string message =
      "Cannot convert UTF-32 string to UTF-16. Failed at UTF-32 character:" +
      std::to_string(static_cast<int32_t>(failing));
  VELTO_FUZZ_CHECK(velto_fuzz::Log().lastMessage == message, "message '%s'",
                   velto_fuzz::Log().lastMessage.c_str());
}

void CheckUtf32(const uint8_t* bytes, size_t size) {
  std::vector<unsigned int> values(size / 4);
  for (std::size_t i = 0; i < values.size(); ++i) {
    uint32_t raw;
    std::memcpy(&raw, bytes + 4 * i, 4);
    values[i] = Utf32Element(raw);
  }
  uint32_t failing = 0;
  // Every length over a short prefix, then the whole input.
  const uint32_t count = static_cast<uint32_t>(values.size());
  std::vector<uint32_t> lengths;
  for (uint32_t length = 0; length <= count && length <= 48; ++length) lengths.push_back(length);
  if (count > 48) lengths.push_back(count);
  for (uint32_t length : lengths) {
    // Exactly `length` elements, no terminator: the constructor must not
    // read past them.
    const std::vector<unsigned int> exact(values.begin(), values.begin() + length);
    const Units expected = ModelFromUtf32(exact, length, &failing);
    velto_fuzz::Log().Reset();
    const vString value(exact.data(), length);
    CheckUtf32Result(value, expected, failing, "explicit", length);
  }
  // Exactly the values and their zero: a read past the zero is a report.
  std::vector<unsigned int> terminated(values.size() + 1, 0);
  std::copy(values.begin(), values.end(), terminated.begin());
  const Units expected = ModelFromUtf32(terminated, kNpos, &failing);
  velto_fuzz::Log().Reset();
  const vString value(terminated.data(), vString::npos);
  CheckUtf32Result(value, expected, failing, "npos", kNpos);
}

// Slicing and editing against the vector operations, at starts and counts
// taken from the input (npos and 32-bit overflow included).
void CheckSlicing(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const Units text = velto_fuzz::ConsumeUnits(data, 24);
  const vString value(text.data(), static_cast<uint32_t>(text.size()));
  const uint32_t n = static_cast<uint32_t>(text.size());
  auto pick = [&]() -> uint32_t {
    switch (data.ConsumeIntegral<uint8_t>() % 4) {
      case 0: return kNpos;
      case 1: return kNpos - data.ConsumeIntegralInRange<uint32_t>(0, 3);
      default: return data.ConsumeIntegralInRange<uint32_t>(0, n + 2);
    }
  };
  const uint32_t start = std::min(pick(), n);  // substring's limit: start <= length
  const uint32_t count = pick();
  const uint64_t end = std::min<uint64_t>(uint64_t{start} + count, n);
  const Units slice(text.begin() + start, text.begin() + static_cast<std::ptrdiff_t>(end));
  VELTO_FUZZ_CHECK(UnitsOf(value.substring(start, count)) == slice, "substring(%u, %u)", start,
                   count);
  VELTO_FUZZ_CHECK(UnitsOf(value.left(count)) ==
                       Units(text.begin(), text.begin() + std::min<std::ptrdiff_t>(count, n)),
                   "left(%u)", count);
  const uint32_t rightCount = std::min(count, n);  // right's limit: count <= length
  VELTO_FUZZ_CHECK(UnitsOf(value.right(rightCount)) == Units(text.end() - rightCount, text.end()),
                   "right(%u)", rightCount);

  const uint32_t removeStart = pick();
  vString edited(value);
  edited.remove(removeStart, count);
  Units expected = text;
  if (removeStart <= n) {
    const uint64_t removeEnd = std::min<uint64_t>(uint64_t{removeStart} + count, n);
    expected.erase(expected.begin() + removeStart,
                   expected.begin() + static_cast<std::ptrdiff_t>(removeEnd));
  }
  VELTO_FUZZ_CHECK(UnitsOf(edited) == expected, "remove(%u, %u)", removeStart, count);
  VELTO_FUZZ_CHECK(UnitsOf(value) == text, "a read-only operation changed the value");

  // Concatenation, with itself too.
  vString doubled(value);
  doubled += doubled;
  Units twice = text;
  twice.insert(twice.end(), text.begin(), text.end());
  VELTO_FUZZ_CHECK(UnitsOf(doubled) == twice, "append to itself");
  VELTO_FUZZ_CHECK(UnitsOf(value + value) == twice, "operator+");
  const Units array = velto_fuzz::Terminated(text);
  Units withArray = text;
  const Units arrayUnits = velto_fuzz::UpToZero(text);
  withArray.insert(withArray.end(), arrayUnits.begin(), arrayUnits.end());
  VELTO_FUZZ_CHECK(UnitsOf(value + array.data()) == withArray, "operator+(array)");
  vString assigned;
  assigned = value;
  const vString& alias = assigned;
  assigned = alias;
  VELTO_FUZZ_CHECK(UnitsOf(assigned) == text, "assignment");
}

// ASCII case mapping, trimming of Unicode White_Space and the order by code
// units, against plain loops over the units.
void CheckCaseTrimOrder(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const Units text = velto_fuzz::ConsumeUnits(data, 24);
  const Units other = velto_fuzz::ConsumeUnits(data, 24);
  const vString value(text.data(), static_cast<uint32_t>(text.size()));
  const vString otherValue(other.data(), static_cast<uint32_t>(other.size()));

  Units lower = text;
  Units upper = text;
  for (unsigned short& unit : lower) {
    if (unit >= 'A' && unit <= 'Z') unit = static_cast<unsigned short>(unit + 32);
  }
  for (unsigned short& unit : upper) {
    if (unit >= 'a' && unit <= 'z') unit = static_cast<unsigned short>(unit - 32);
  }
  VELTO_FUZZ_CHECK(UnitsOf(value.toLowerCase()) == lower, "toLowerCase");
  VELTO_FUZZ_CHECK(UnitsOf(value.toUpperCase()) == upper, "toUpperCase");
  vString mapped(value);
  VELTO_FUZZ_CHECK(UnitsOf(mapped.toLower()) == lower && UnitsOf(mapped.toUpper()) == upper,
                   "toLower then toUpper in place");

  // No White_Space character lies beyond the BMP, so units are enough.
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && u_isUWhiteSpace(text[begin])) ++begin;
  while (end > begin && u_isUWhiteSpace(text[end - 1])) --end;
  vString trimmed(value);
  trimmed.trimWhiteSpace();
  VELTO_FUZZ_CHECK(UnitsOf(trimmed) == Units(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                             text.begin() + static_cast<std::ptrdiff_t>(end)),
                   "trimWhiteSpace");

  const bool less =
      std::lexicographical_compare(text.begin(), text.end(), other.begin(), other.end());
  VELTO_FUZZ_CHECK((value < otherValue) == less, "operator< against the unit order");
  VELTO_FUZZ_CHECK(!(value < value), "operator< is not irreflexive");
}

// The decoder and the encoder work in stack pieces of 4096 bytes or units,
// which inputs of a few bytes never reach: the input is also checked behind
// a filler that puts its first byte just before the end of one of the first
// three pieces, the filler ASCII or a wider form chosen by the input.
constexpr std::size_t kPiece = 4096;

void CheckAcrossPieces(const uint8_t* bytes, size_t size) {
  if (size < 2) return;
  const std::size_t boundary = kPiece * (1 + bytes[0] % 3);
  const std::size_t before = bytes[1] % 16;
  const uint8_t* rest = bytes + 2;
  const std::size_t restSize = size - 2;
  static const char* const kFillers[] = {"a", "\xC3\xA9", "\xE4\xB8\xAD"};
  const std::string filler = kFillers[(bytes[0] / 3) % 3];
  std::string text;
  while (text.size() + filler.size() <= boundary - before) text += filler;
  text.append(boundary - before - text.size(), 'b');
  text.append(reinterpret_cast<const char*>(rest), restSize);
  CheckUtf8(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // The same units after a filler of units; the units start at an even
  // offset, so the piece boundary falls `before` units into them.
  const unsigned short fillUnit = (bytes[0] / 3) % 2 == 0 ? 'a' : 0x4E2D;
  std::vector<unsigned short> units(boundary - before, fillUnit);
  units.resize(units.size() + restSize / 2);
  if (restSize >= 2) std::memcpy(units.data() + (boundary - before), rest, (restSize / 2) * 2);
  CheckUtf16(reinterpret_cast<const uint8_t*>(units.data()), units.size() * 2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto_fuzz::InstallQuietLogSinks();
  return 0;
}

// Inputs up to four of the conversions' 4096-byte (or -unit) pieces: one
// call on the stack below that, pieces above it (the UTF-16 and UTF-32
// views hold half and a quarter as many units). libFuzzer tries them with
// -max_len=16384 (VELTO_FUZZ_ARGS).
constexpr size_t kLongestInput = 4 * 4096;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > kLongestInput) return 0;
  velto_fuzz::ForEachKernelLevel([&] {
    velto_fuzz::Log().Reset();
    CheckUtf8(bytes, size);
    CheckUtf16(bytes, size);
    if (size <= 256) CheckAcrossPieces(bytes, size);
    VELTO_FUZZ_CHECK(velto_fuzz::Log().lines == 0, "UTF-8 or UTF-16 construction logged");
    CheckUtf32(bytes, size);
  });
  CheckSlicing(bytes, size);
  CheckCaseTrimOrder(bytes, size);
  return 0;
}
