// velto::vString: the library's value type for Unicode text.
//
//   velto::vString s("naïve café", velto::vString::npos);   // from UTF-8
//   uint32_t at = s.indexOf(U'é');                            // a code unit index
//   std::vector<velto::vString> words = s.split(U' ', false);
//   std::string back = s.toUTF8();
//
// Units: every position, length and count is a number of UTF-16 code units,
// counted from 0. npos (0xFFFFFFFF) means "not found" as a result, "to the
// end" as a count, and "up to the terminating zero" as a constructor length.
// Text need not be well-formed UTF-16: unpaired surrogates and zero units are
// held and copied like any other unit. The library's own code never throws;
// failures are answered with false, npos, an empty value or 0. Only the
// standard containers it uses may throw, when memory runs out:
// std::bad_alloc, or std::length_error for a size beyond their maximum.
#ifndef VELTO_COMMON_STRING_H_
#define VELTO_COMMON_STRING_H_

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <locale>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Export.h"
#include "String16.h"
// VELTO_COMMON_HAS_REGEX: whether the pattern members below exist.
#include <velto/common/Version.h>

namespace velto {

class vStringIterator;

// A UTF-16 text value: one standard string of 16-bit code units, copied
// deeply, with code-point-aware search, splitting, comparison and numbers.
//
// Size: a value holds at most npos - 1 (4,294,967,294) units, so that every
// length and position fits in 32 bits and npos keeps its meanings. A
// constructor whose text would be longer gives an empty value, and append(),
// operator+= and operator+ whose result would be longer leave the value as
// it was (operator+ answers its left operand); each writes one ERROR line to
// the log. A text measured by its terminating zero that is longer than
// 2^32 - 1 elements counts as too long even where its units would fit. On
// 32-bit machines memory runs out first.
//
// Null texts: every member that takes a text pointer reads a null pointer as
// the empty text (a length 0, found nowhere, an empty value), whatever length
// comes with it; an output pointer may be null, and nothing is then written
// through it.
class VELTO_EXPORT vString {
 public:
  // No position; as a count, everything to the end; as a constructor length,
  // everything up to the terminating zero element.
  static constexpr uint32_t npos = 0xFFFFFFFFu;

  // ---- Construction, copy and lifetime ----------------------------------

  // An empty value.
  vString() noexcept = default;

  // Converts `length` bytes of UTF-8 at `utf8` (npos: up to the first zero
  // byte). With an explicit length, zero bytes inside it are kept. Each
  // maximal ill-formed subsequence becomes U+FFFD; nothing is reported. The
  // text is measured before it is converted, so the value's storage is about
  // its length, not one unit per byte.
  explicit vString(const char* utf8, uint32_t length = npos);

  // Copies `length` UTF-16 units at `utf16` (npos: up to the first zero
  // unit) without examining them.
  explicit vString(const unsigned short* utf16, uint32_t length = npos);

  // Encodes the code points at `utf32`: `length` of them, or fewer when a
  // zero element comes first (npos: up to the zero element). An element that
  // is not a Unicode scalar value leaves the value empty and writes one line
  // to the log; nothing after it is read.
  explicit vString(const unsigned int* utf32, uint32_t length = npos);

  // Copies the units of a standard UTF-16 string or view.
  explicit vString(std::u16string_view utf16);

  // A value of `length` units that `fill(unsigned short* units)` writes in
  // place, for an interface that copies text out into a buffer (JNI's
  // GetStringRegion): the units are then copied once, not through a buffer
  // of the caller's. `fill` is called once, a length of 0 included; units
  // it leaves alone are zero. A length of npos gives an empty value and
  // `fill` is not called.
  template <typename Fill>
  static vString fromFill(uint32_t length, Fill&& fill) {
    if (length == npos) return vString();  // npos is no length a value can have
    string16 units(length, 0);
    fill(&units[0]);
    return vString(std::move(units));
  }

  // Copies the units of `other`; the two never share storage.
  vString(const vString& other) = default;
  // Takes the units of `other`, leaving it empty and usable.
  vString(vString&& other) noexcept : units_(std::move(other.units_)) { other.units_.clear(); }
  // Replaces the units with a copy of `other`'s; assigning a value to itself
  // changes nothing.
  vString& operator=(const vString& other) = default;
  // Takes the units of `other`, leaving it empty and usable.
  vString& operator=(vString&& other) noexcept {
    if (this != &other) {
      units_ = std::move(other.units_);
      other.units_.clear();
    }
    return *this;
  }
  // Releases the units.
  ~vString() = default;

  // ---- Reading and converting --------------------------------------------

  // The code unit at `position`, which must be below length().
  unsigned short operator[](uint32_t position) const { return units_[position]; }

  // The number of code units. Exact: no value holds more than npos - 1.
  uint32_t length() const noexcept { return static_cast<uint32_t>(units_.size()); }

  // The units, not NUL-terminated in general; valid until the value changes.
  const unsigned short* data() const noexcept { return units_.data(); }

  // The units as a standard view; valid until the value changes.
  std::u16string_view view() const noexcept;

  // A copy of the units as a standard UTF-16 string.
  std::u16string toU16String() const;

  // True when the value has no code units.
  bool isEmpty() const { return units_.empty(); }

  // The text as UTF-8; each unpaired surrogate becomes U+FFFD (EF BF BD).
  std::string toUTF8() const;

  // ---- Equality ------------------------------------------------------------

  // Same length and same units.
  bool operator==(const vString& other) const;
  // The units of the NUL-terminated array `utf16`, before its zero unit, are
  // exactly this value's units. A value holding a zero unit equals no array.
  bool operator==(const unsigned short* utf16) const;
  // This value is exactly the UTF-16 encoding of `codePoint` (one unit below
  // U+10000, a surrogate pair from there on). Surrogate values compare as
  // single units; a value above U+10FFFF equals nothing.
  bool operator==(const uint32_t& codePoint) const;
  // The negation of the matching operator==.
  bool operator!=(const vString& other) const { return !(*this == other); }
  bool operator!=(const unsigned short* utf16) const { return !(*this == utf16); }
  bool operator!=(const uint32_t& codePoint) const { return !(*this == codePoint); }

  // ---- Concatenation ------------------------------------------------------

  // Appends the units of `other`; a value appended to itself doubles.
  vString& append(const vString& other);
  // Appends the units of the NUL-terminated array `utf16` before its zero.
  vString& append(const unsigned short* utf16);
  // The same as append().
  vString& operator+=(const vString& other) { return append(other); }
  vString& operator+=(const unsigned short* utf16) { return append(utf16); }
  // A new value: this value's units followed by the argument's.
  vString operator+(const vString& other) const;
  vString operator+(const unsigned short* utf16) const;

  // ---- Editing and slicing --------------------------------------------------

  // Removes up to `count` units from `start` (npos: to the end). A start
  // beyond the length changes nothing.
  vString& remove(uint32_t start, uint32_t count);

  // Up to `count` units from `start` (npos: to the end). A start beyond the
  // length gives an empty value.
  vString substring(uint32_t start, uint32_t count = npos) const {
    // Inline, like the standard string's substr: a short piece costs little
    // more than its allocation. A start beyond the end gives an empty value
    // instead of the platform string's out-of-range failure.
    if (start > units_.size()) return vString();
    return vString(units_, start, count);
  }
  // The first `count` units, or the whole text when `count` is at least the
  // length.
  vString left(uint32_t count) const;
  // The last `count` units; a count beyond the length gives the whole text.
  vString right(uint32_t count) const;

  // ---- Code points and surrogates -----------------------------------------

  // Decodes the code point that starts at `*position`. On success stores it
  // in `*codePoint`, moves `*position` to the code point's last unit (one
  // further for a surrogate pair) and returns true. A low surrogate, or a
  // high surrogate not followed by a low one, fails: `*position` becomes npos
  // and `*codePoint` is left alone. A position at or past the length fails
  // the same way, without reading. A null `position` fails without reading;
  // a null `codePoint` only receives nothing.
  bool char32At(uint32_t* position, uint32_t* codePoint) const;

  // True when the NUL-terminated array `utf16` holds a surrogate unit (high
  // or low, paired or not) before its zero unit. This value plays no part.
  bool has2CodePointUTF16Character(const unsigned short* utf16) const;

  // ---- Trimming and case mapping ---------------------------------------------

  // Removes leading and trailing Unicode White_Space; inner whitespace stays.
  void trimWhiteSpace();
  // Maps 'A'-'Z' to 'a'-'z' in place; every other unit is unchanged.
  vString& toLower();
  // Maps 'a'-'z' to 'A'-'Z' in place; every other unit is unchanged.
  vString& toUpper();
  // A copy with the mapping of toLower(); this value is unchanged.
  vString toLowerCase() const;
  // A copy with the mapping of toUpper(); this value is unchanged.
  vString toUpperCase() const;

  // ---- Substring and code point search ---------------------------------------
  //
  // Substring searches compare code units, so a needle may match inside a
  // surrogate pair. A code point above U+FFFF is found only where its whole
  // pair stands; a value below U+10000 (surrogate values included) is
  // searched as one unit. A value above U+10FFFF, which no text can hold,
  // is found nowhere.

  // The first occurrence of `needle` at or after `start`, or npos. An empty
  // needle is found at `start` when `start` is at most the length.
  uint32_t indexOf(const vString& needle, uint32_t start = 0) const;
  // As above with the units of a NUL-terminated array before its zero.
  uint32_t indexOf(const unsigned short* needle, uint32_t start = 0) const;
  // The first index at or after `start` where `codePoint` begins, or npos.
  uint32_t indexOf(const uint32_t& codePoint, uint32_t start = 0) const;

  // The last occurrence that begins at or before `start`, or npos; a start at
  // or beyond the length covers the whole text. An empty needle is found at
  // the smaller of `start` and the length.
  uint32_t lastIndexOf(const vString& needle, uint32_t start = npos) const;
  uint32_t lastIndexOf(const unsigned short* needle, uint32_t start = npos) const;
  // A pair counts when its high unit lies at or before `start`.
  uint32_t lastIndexOf(const uint32_t& codePoint, uint32_t start = npos) const;

  // True when `codePoint` occurs somewhere in the text.
  bool contains(const uint32_t& codePoint) const;
  // The number of occurrences of `codePoint`.
  uint32_t count(const uint32_t& codePoint) const;
  // The number of non-overlapping occurrences of `needle`; 0 for an empty
  // needle, which would otherwise be found at every position.
  uint32_t count(const vString& needle) const;
  uint32_t count(const unsigned short* needle) const;

  // ---- Character-set search -------------------------------------------------
  //
  // The set's members are its code points; a member above U+FFFF is written
  // in the set as its pair and matches only a whole pair in the text. Each
  // search answers the index of the first unit of the code point it finds.

  // The first code point at or after `start` that is in `set`; npos when
  // there is none or `start` is not below the length. A start on the low
  // half of a pair skips that pair. An unpaired high surrogate is passed by
  // one unit, not two, so the code point right after it can still match: in
  // 0xD800 ',' the set of U+10000 (0xD800 0xDC00) and ',' finds ',' at 1.
  uint32_t findFirstOf(const vString& set, uint32_t start = 0) const;
  uint32_t findFirstOf(const unsigned short* set, uint32_t start = 0) const;
  // The last code point that begins at or before `start` (npos or beyond the
  // length: the whole text) and is in `set`.
  uint32_t findLastOf(const vString& set, uint32_t start = npos) const;
  uint32_t findLastOf(const unsigned short* set, uint32_t start = npos) const;
  // The first code point at or after `start` that is not in `set`. An
  // unpaired surrogate is a code point of no set, so it is always reported
  // here (split at a set therefore keeps it in a piece).
  uint32_t findFirstNotOf(const vString& set, uint32_t start = 0) const;
  uint32_t findFirstNotOf(const unsigned short* set, uint32_t start = 0) const;
  // The last code point that ends before `start` (npos or beyond the length:
  // the whole text) and is not in `set`.
  uint32_t findLastNotOf(const vString& set, uint32_t start = npos) const;
  uint32_t findLastNotOf(const unsigned short* set, uint32_t start = npos) const;

  // ---- Comparison and affix tests ---------------------------------------------
  //
  // `caseSensitive` true compares exactly; false ignores the case of the
  // ASCII letters only ('É' and 'é' stay different).

  // Whether this value and `other` (a value, or the units of a
  // NUL-terminated array before its zero) have the same length and, unit by
  // unit, the same units, folding 'A'-'Z' when `caseSensitive` is false.
  bool equals(const vString& other, bool caseSensitive = true) const;
  bool equals(const unsigned short* other, bool caseSensitive = true) const;
  // Whether the text begins with `codePoint` or `prefix`; a code point above
  // U+FFFF must be a whole pair, and case plays no part for it. An empty text
  // answers false for every code point.
  bool startsWith(const uint32_t& codePoint, bool caseSensitive = true) const;
  bool startsWith(const vString& prefix, bool caseSensitive = true) const;
  bool startsWith(const unsigned short* prefix, bool caseSensitive = true) const;
  // Whether the text ends with `codePoint` or `suffix`, by the rules of
  // startsWith(); a value below U+10000 is compared with the last unit.
  bool endsWith(const uint32_t& codePoint, bool caseSensitive = true) const;
  bool endsWith(const vString& suffix, bool caseSensitive = true) const;
  bool endsWith(const unsigned short* suffix, bool caseSensitive = true) const;

  // ---- Splitting and hashing ------------------------------------------------

  // The pieces between occurrences of `separator`. With `keepEmptyPieces`
  // true, n separators give n + 1 pieces; with false, empty pieces are left
  // out (an empty text then gives no piece).
  std::vector<vString> split(const uint32_t& separator, bool keepEmptyPieces) const;
  // The pieces around runs of code points from `separators` (a set, not a
  // separator string). No piece is ever empty, so `keepEmptyPieces` changes
  // nothing here; a text of separators only gives no piece.
  std::vector<vString> split(const unsigned short* separators, bool keepEmptyPieces) const;
  std::vector<vString> split(const vString& separators, bool keepEmptyPieces) const;

  // h = h * 131 + c over the code points c, modulo 2^32 (an unpaired
  // surrogate enters as the iterator yields it).
  uint32_t hashCode() const;

  // ---- Number conversion ------------------------------------------------------
  //
  // Every call uses a fresh standard string stream made with the process's
  // global locale (a host that installs another one changes the decimal
  // point and digit grouping) and the default settings: decimal integers,
  // floating-point values in the general form with precision 6, as "%g".
  // Infinities print as "inf"/"-inf" and NaN as "nan" or "-nan". Nothing is
  // thrown or logged.
  //
  // Parsing skips leading whitespace (with the classic locale the six ASCII
  // space characters only), reads the longest number at the front and
  // ignores the rest; text that holds no number reads as 0. Only the decimal
  // form is read: "0x1A" reads as 0 (the reading stops at 'x'), and "inf",
  // "infinity" and "nan" read as 0. An exponent letter without digits spoils
  // a floating-point number: toDouble reads "1.5e" and "2em" as 0. A
  // floating-point number beyond its type's range stores the largest finite
  // value with its sign ("1e309" gives DBL_MAX, and -FLT_MAX for "-1e39"
  // read as a float); one too small for the type gives the nearest value, a
  // denormal or a zero with the sign. A float is rounded from the decimal
  // text directly, not by way of double.
  //
  // Each member has a form that takes the stream's locale instead of the
  // global one. Data formats (JSON, CSV, configuration files) want
  // std::locale::classic(), the "C" forms, with '.' for the decimal point and
  // no digit grouping whatever locale the host program installed:
  //
  //   vString::fromDouble(2.5, std::locale::classic());        // "2.5"
  //   vString("0.25", vString::npos).toDouble(std::locale::classic());  // 0.25

  // The decimal digits of `value`, after '-' when it is negative; fromInt and
  // fromLong give the same text for the same value.
  static vString fromInt(int value);
  static vString fromInt(int value, const std::locale& locale);
  // The decimal digits of `value`, as fromInt().
  static vString fromLong(long value);
  static vString fromLong(long value, const std::locale& locale);
  // `value` is widened to double first, so fromFloat and fromDouble give the
  // same text for the same float.
  static vString fromFloat(float value);
  static vString fromFloat(float value, const std::locale& locale);
  // `value` in the general form with six significant digits ("1e+06").
  static vString fromDouble(double value);
  static vString fromDouble(double value, const std::locale& locale);
  // The integer at the front of the text; 0 when none can be read or it
  // does not fit in 32 bits. No fraction or exponent is read: "3.9" gives 3
  // and "1e3" gives 1.
  int toInt() const;
  int toInt(const std::locale& locale) const;
  // The integer at the front of the text as the extraction left it: 0 when
  // none can be read, LONG_MAX or LONG_MIN when it is out of range (so
  // "2147483648" gives 2147483647 where long has 32 bits).
  long toLong() const;
  long toLong(const std::locale& locale) const;
  // The number at the front of the text as the extraction left it (above).
  float toFloat() const;
  float toFloat(const std::locale& locale) const;
  // The number at the front of the text as the extraction left it (above).
  double toDouble() const;
  double toDouble(const std::locale& locale) const;

  // ---- Code point iteration ----------------------------------------------------

  // An iterator over a copy of the text, before its first unit. Include
  // "StringIterator.h" to use it.
  vStringIterator iterator() const;

#if VELTO_COMMON_HAS_REGEX
  // ---- Pattern matching ----------------------------------------------------------
  //
  // Each call searches once with `pattern` compiled (a trailing "/i" asks for
  // matching without regard to case, as does `caseSensitive` false). The
  // compiled expression comes from a small cache of the calling thread (16
  // patterns of up to 4,096 units, 16,384 units in all, the least recently
  // used going first; no lock), so repeating a pattern costs a search, not
  // a compile; it searches with vRegex::defaultLimits() and
  // vRegex::compileLimits() as they are at the call. A pattern that does not
  // compile is never kept: it is logged and answers false on every call.

  // Finds the first match in this string at or after `startIndex` (UTF-16
  // units) and reports its start and length in UTF-16 units, or -1 and 0. A
  // negative start finds nothing. When the pattern does not compile, the
  // start and length are left alone.
  bool matches(const vString& pattern, int32_t* matchStart, int32_t* matchLength,
               bool caseSensitive, int32_t startIndex) const;
  bool matches(const unsigned short* pattern, int32_t* matchStart, int32_t* matchLength,
               bool caseSensitive, int32_t startIndex) const;
  // As above, with `startIndex` and the results counted in code points of
  // this string (UTF-32 pattern) or in bytes of this string's UTF-8 form
  // (UTF-8 patterns), where an unpaired surrogate counts as U+FFFD (one code
  // point, three bytes). A start that is negative or beyond the text finds
  // nothing. Failure, a bad pattern included, stores -1 and 0.
  bool matches(const unsigned int* pattern, int32_t* matchStart, int32_t* matchLength,
               bool caseSensitive, int32_t startIndex) const;
  bool matches(const char* pattern, int32_t* matchStart, int32_t* matchLength, bool caseSensitive,
               int32_t startIndex) const;
  bool matches(const std::string& pattern, int32_t* matchStart, int32_t* matchLength,
               bool caseSensitive, int32_t startIndex) const;
  // Searches the UTF-8 `text` (up to its first zero byte; `textLength` is
  // not used) instead of this string; positions are bytes of `text`.
  bool matches(const char* text, uint32_t textLength, const std::string& pattern,
               int32_t* matchStart, int32_t* matchLength, bool caseSensitive,
               int32_t startIndex) const;

  // True when the UTF-8 form of this string, up to its first U+0000, is not
  // empty and matches `pattern` as a whole.
  bool matchesCompletely(const vString& pattern, bool caseSensitive) const;
  bool matchesCompletely(const unsigned short* pattern, bool caseSensitive) const;
  bool matchesCompletely(const unsigned int* pattern, bool caseSensitive) const;
  bool matchesCompletely(const char* pattern, bool caseSensitive) const;
  bool matchesCompletely(const std::string& pattern, bool caseSensitive) const;
  // The same test on the UTF-8 `text` up to its first zero byte (`textLength`
  // is not used); this string is not read.
  bool matchesCompletely(const char* text, uint32_t textLength, const char* pattern,
                         bool caseSensitive) const;
#endif  // VELTO_COMMON_HAS_REGEX

 private:
  explicit vString(string16&& units) noexcept : units_(std::move(units)) {}
  // Up to `count` of `units` from `start`, which must not exceed their size:
  // built in place, so that a piece is copied once and never moved.
  vString(const string16& units, uint32_t start, uint32_t count) : units_(units, start, count) {}

  string16 units_;
};

// Orders by code units, as unsigned 16-bit values (not by code points).
VELTO_EXPORT bool operator<(const vString& a, const vString& b) noexcept;

// Writes the UTF-8 form.
VELTO_EXPORT std::ostream& operator<<(std::ostream& out, const vString& value);

// Prints the UTF-8 form in quotes, for test failure messages; a null `out`
// receives nothing.
VELTO_EXPORT void PrintTo(const vString& value, std::ostream* out);

}  // namespace velto

// Hashes the code units (not hashCode(), whose base-131 sum clusters).
namespace std {
template <>
struct hash<velto::vString> {
  std::size_t operator()(const velto::vString& value) const noexcept {
    return std::hash<std::u16string_view>()(value.view());
  }
};
}  // namespace std

#endif  // VELTO_COMMON_STRING_H_
