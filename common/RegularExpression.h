// velto::vRegex: one compiled ICU regular expression, searched with subjects
// in UTF-16, UTF-8 or UTF-32 and answering in the subject's own units.
//
//   std::unique_ptr<velto::vRegex> re(velto::vRegex::create("colou?r/i", true));
//   int32_t start = -1;
//   uint32_t length = 0;
//   if (re && re->find(std::string("Pick a COLOUR"), &start, &length, 0)) { /* 7, 6 */ }
#ifndef VELTO_COMMON_REGULAR_EXPRESSION_H_
#define VELTO_COMMON_REGULAR_EXPRESSION_H_

#include <cstdint>
#include <string>

#include "Export.h"
#include "String.h"

// ICU's compiled expression; its own typedef names this same struct.
struct URegularExpression;

namespace velto {

// Patterns use ICU's syntax. A pattern that ends in "/i" (at least three
// units, the last two exactly '/' and 'i') is compiled without regard to
// case and without the suffix, whatever `caseSensitive` says; only one
// suffix is removed. `caseSensitive` false also ignores case.
//
// Positions: a start index, match start and match length count the units of
// the subject's form: UTF-16 code units for vString and UTF-16 arrays, bytes
// for UTF-8, code points for UTF-32. A match start counts from the beginning
// of the subject. No match is reported as start -1 and length 0; so is a
// start index at or beyond the end of the subject, and an object without an
// expression. An empty subject never matches.
//
// Each search binds its subject to the ICU expression without copying it, and
// the expression keeps referring to the last subject after the call; nothing
// reads it again, as every search binds its own. Because searches move the
// engine's state, one vRegex must not be used by two threads at once, even
// through its const members. A failing ICU status inside a search writes a
// check report and the search goes on (ICU then answers no match).
class VELTO_EXPORT vRegex {
 public:
  // Takes ownership of `regex` (null: an object without an expression).
  explicit vRegex(URegularExpression* regex);
  // Closes the expression.
  ~vRegex();
  vRegex(const vRegex&) = delete;
  vRegex& operator=(const vRegex&) = delete;

  // ---- Compilation ---------------------------------------------------------

  // Compiles `pattern` and, when it compiles, replaces the held expression
  // with it and returns true. A pattern that does not compile returns false,
  // keeps the previous expression and logs nothing. The caller's pattern is
  // never changed.
  bool compile(const vString& pattern, bool caseSensitive);
  // The pattern as code points up to a zero value; one that is not a Unicode
  // scalar value makes the pattern empty (and is logged), which ICU rejects.
  bool compile(const unsigned int* pattern, bool caseSensitive);
  // The pattern as UTF-16 units up to a zero unit.
  bool compile(const unsigned short* pattern, bool caseSensitive);
  // The pattern as UTF-8 up to a zero byte.
  bool compile(const char* pattern, bool caseSensitive);
  // The bytes of `pattern` up to its first zero byte.
  bool compile(const std::string& pattern, bool caseSensitive);

  // A new object holding the compiled `pattern`, which the caller deletes;
  // null when the pattern does not compile, after one ERROR line to the log
  // naming the pattern (without a "/i" suffix) and ICU's error name. The
  // pattern forms are those of compile().
  static vRegex* create(const vString& pattern, bool caseSensitive);
  static vRegex* create(const unsigned int* pattern, bool caseSensitive);
  static vRegex* create(const unsigned short* pattern, bool caseSensitive);
  static vRegex* create(const char* pattern, bool caseSensitive);
  static vRegex* create(const std::string& pattern, bool caseSensitive);

  // ---- Search ----------------------------------------------------------------

  // Finds the first match in `subject` at or after `startIndex` and stores
  // its start in `*matchStart` and its length in `*matchLength`, or -1 and 0
  // when there is none. A vString subject is searched in place.
  bool find(const vString& subject, int32_t* matchStart, uint32_t* matchLength,
            uint32_t startIndex) const;
  // `subject`: UTF-16 units up to a zero unit.
  bool find(const unsigned short* subject, int32_t* matchStart, uint32_t* matchLength,
            uint32_t startIndex) const;
  // `subject`: UTF-8 up to its first zero byte; positions are bytes. A start
  // index at or beyond that zero byte finds nothing. Ill-formed UTF-8 is
  // searched as U+FFFD, and positions then follow the offset conversions of
  // UTFConversionUtil, which need not agree with the caller's bytes.
  bool find(const std::string& subject, int32_t* matchStart, uint32_t* matchLength,
            uint32_t startIndex) const;
  bool find(const char* subject, int32_t* matchStart, uint32_t* matchLength,
            uint32_t startIndex) const;
  // `subject`: `subjectLength` code points, or fewer when a zero value comes
  // first; nothing at or beyond `subjectLength` is read. Positions are code
  // points. A value that is not a Unicode scalar value empties the subject
  // (and is logged), so nothing is found.
  bool find(const unsigned int* subject, uint32_t subjectLength, int32_t* matchStart,
            uint32_t* matchLength, uint32_t startIndex) const;

  // True when the whole of `subject` from `startIndex` to its end matches.
  // The subject forms and their units are those of find().
  bool matches(const vString& subject, uint32_t startIndex) const;
  bool matches(const unsigned short* subject, uint32_t startIndex) const;
  bool matches(const std::string& subject, uint32_t startIndex) const;
  bool matches(const char* subject, uint32_t startIndex) const;
  bool matches(const unsigned int* subject, uint32_t subjectLength, uint32_t startIndex) const;

 private:
  URegularExpression* regex_;
};

}  // namespace velto

#endif  // VELTO_COMMON_REGULAR_EXPRESSION_H_
