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

#if !VELTO_COMMON_HAS_REGEX
#error "this libvelto_common was built without ICU (VELTO_WITH_ICU=OFF): it has no vRegex"
#endif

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
// Start indices inside a character: a start on the low half of a surrogate
// pair (UTF-16 forms) or on a continuation byte of a UTF-8 sequence moves
// forward to the next character, so a match never begins before the caller's
// start index and ICU never sees an index inside a pair. A lone surrogate is
// a character of its own.
//
// Every reported match satisfies 0 <= start <= start + length <= the
// subject's size, counted in the caller's own units: for ill-formed UTF-8,
// the U+FFFD searched for each maximal ill-formed subsequence stands for
// exactly those bytes. Null subject pointers are empty subjects, and null
// result pointers are allowed: nothing is written through them.
//
// Untrusted patterns or subjects: a backtracking engine can take time
// exponential in the subject's length ("(a+)+$" on "aaaa...b") and a
// backtrack stack linear in it. Bound both with setLimits() on one object,
// or once at start-up with setDefaultLimits() for every object created
// afterwards and for vString's one-shot pattern members. A search that
// runs out of its budget answers no match, and lastStatus() (or
// lastStatusOnThisThread() after the one-shot members) tells it apart from
// an ordinary miss. Both limits are off until set.
//
// Each search binds its subject to the ICU expression without copying it, and
// the expression keeps referring to the last subject after the call; nothing
// reads it again, as every search binds its own. Because searches move the
// engine's state, one vRegex must not be used by two threads at once, even
// through its const members. A failing ICU status inside a search writes a
// check report and the search goes on (ICU then answers no match).
class VELTO_EXPORT vRegex {
 public:
  // How the last find() or matches() ended.
  enum class Status : uint8_t {
    kNoMatch,         // searched, or nothing to search: no match
    kMatched,         // a match was found
    kLimitReached,    // the match-step budget ran out before an answer
    kStackExhausted,  // the backtrack stack reached its limit
    kSubjectTooLong,  // the subject, or a position in it, does not fit the results
    kInvalidPattern,  // vString's one-shot members only: the pattern did not compile
    kEngineError,     // ICU failed otherwise, or answered a position outside the subject
  };

  // Bounds on the work of one search; 0 leaves a bound at ICU's default.
  struct Limits {
    // ICU's match steps (each a fixed batch of engine operations, on the
    // order of a millisecond); 0: no budget, as ICU does by default.
    uint32_t matchSteps = 0;
    // Bytes of backtrack stack; 0: ICU's default of 8,000,000.
    uint32_t stackBytes = 0;
  };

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
  // searched as one U+FFFD per maximal ill-formed subsequence, and positions
  // count the caller's bytes. A start or length that would not fit the
  // results finds nothing (kSubjectTooLong).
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

  // ---- Limits and status -----------------------------------------------------

  // Bounds every later search of this object, also after compile().
  void setLimits(const Limits& limits);
  Limits limits() const { return limits_; }

  // The limits that objects take when they are constructed or created,
  // process-wide. Set it once at start-up, before other threads search; it
  // is read without a lock.
  static void setDefaultLimits(const Limits& limits);
  static Limits defaultLimits();

  // How the last find() or matches() of this object ended (kNoMatch before
  // the first).
  Status lastStatus() const { return status_; }
  // How the last search on the calling thread ended, through any vRegex or
  // vString's matches()/matchesCompletely(), which compile a pattern of their
  // own and also report kInvalidPattern.
  static Status lastStatusOnThisThread();

 private:
  // Applies limits_ to the held expression.
  void applyLimits() const;
  bool finish(Status status) const;

  URegularExpression* regex_;
  Limits limits_;
  mutable Status status_ = Status::kNoMatch;
};

}  // namespace velto

#endif  // VELTO_COMMON_REGULAR_EXPRESSION_H_
