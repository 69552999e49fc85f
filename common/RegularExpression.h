// velto::vRegex: one compiled ICU regular expression, searched with subjects
// in UTF-16, UTF-8 or UTF-32 and answering in the subject's own units.
//
//   std::unique_ptr<velto::vRegex> re(velto::vRegex::create("colou?r/i", true));
//   int32_t start = -1;
//   uint32_t length = 0;
//   if (re && re->find(std::string("Pick a COLOUR"), &start, &length, 0)) { /* 7, 6 */ }
#ifndef VELTO_COMMON_REGULAR_EXPRESSION_H_
#define VELTO_COMMON_REGULAR_EXPRESSION_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "Export.h"
#include "String.h"

#if !VELTO_COMMON_HAS_REGEX
#error "this libvelto_common was built without ICU (VELTO_WITH_ICU=OFF): it has no vRegex"
#endif

// ICU's compiled expression; its own typedef names this same struct.
struct URegularExpression;

namespace velto {

class vRegexMatches;
namespace internal {
namespace strings {
class SearchedText;
}  // namespace strings
namespace regex {
class MatchWalk;
struct RegexInternals;
struct Utf8FindCache;
struct Outcome;
}  // namespace regex
}  // namespace internal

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
// through its const members; share one pattern between threads with
// vSharedRegex (SharedRegex.h). A failing ICU status inside a search writes a
// check report and the search goes on (ICU then answers no match); a search
// that stops at a match-step or stack limit set through setLimits() or
// setDefaultLimits() writes none, as the caller asked for it (a limit set on
// an adopted expression through ICU itself is not known here and is still
// reported).
//
// Compiling is bounded too: before a pattern reaches ICU it is measured
// against compileLimits() (see CompileLimits), because ICU's compiler has
// no budget of its own and closing large sets over case can take seconds.
// A pattern beyond them answers as one that does not compile, with
// kPatternTooComplex.
class VELTO_EXPORT vRegex {
 public:
  // How the last find() or matches() ended.
  enum class Status : uint8_t {
    kNoMatch,            // searched, or nothing to search: no match
    kMatched,            // a match was found
    kLimitReached,       // the match-step budget ran out before an answer
    kStackExhausted,     // the backtrack stack reached its limit
    kSubjectTooLong,     // the subject, or a position in it, does not fit the results
    kInvalidPattern,     // vString's one-shot members only: the pattern did not compile
    kEngineError,        // ICU failed otherwise, or answered a position outside the subject
    kPatternTooComplex,  // the pattern was refused by compileLimits() before compiling
  };

  // Bounds on the work of one search; 0 leaves a bound at ICU's default.
  struct Limits {
    // ICU's match steps (each a fixed batch of engine operations, on the
    // order of a millisecond); 0: no budget, as ICU does by default.
    uint32_t matchSteps = 0;
    // Bytes of backtrack stack; 0: ICU's default of 8,000,000.
    uint32_t stackBytes = 0;
  };

  // Bounds on the work of compiling one pattern, counted from the pattern as
  // compiled (without a "/i" suffix) in one pass before ICU sees it; 0 lifts
  // a bound. The pattern is read as ICU's compiler reads it: nothing inside
  // `\Q`...`\E` or a `(?x)` comment counts, flag groups count in every
  // spelling ICU accepts ("(?x)( ?i)" and "(?s i)" turn case off too) for the
  // part of the pattern they govern, and the escapes that ICU resolves to one
  // character first (`\x{1F300}`, `\u005B`, `\cX`, `\0133`) are that
  // character. The defaults leave every ordinary pattern alone and keep the
  // worst pattern they admit to a fraction of a second of ICU's time:
  //   - patternUnits: UTF-16 units of the pattern (a literal of 64 Ki units
  //     compiles in a few milliseconds);
  //   - sets: each set ICU builds: each '[' (nested ones too), `\p{...}` or
  //     `\P{...}` and `[:name:]`; `[\p{L}&&[^\p{Lu}]]` counts 4;
  //   - caseClosedSets: those of them that begin where case is ignored ("/i",
  //     `caseSensitive` false, or a flag group naming i in force there): ICU
  //     then closes each over case, up to about 10 ms each for a set as large
  //     as `[\p{Any}]`;
  //   - countedRepeats: each '{' that opens a repeat ("(?:ab){2,9}" costs ICU
  //     time that grows with the square of their number); the braces of
  //     `\x{...}`, `\p{...}` and `\N{...}` are not repeats.
  // A pattern beyond any bound answers as one that does not compile:
  // compile() false, create() null with its log line (error name
  // U_REGEX_PATTERN_TOO_BIG), and lastStatusOnThisThread() kPatternTooComplex.
  struct CompileLimits {
    // UTF-16 units of the pattern.
    uint32_t patternUnits = 65536;
    // Sets and properties.
    uint32_t sets = 1024;
    // Sets and properties, when case is ignored.
    uint32_t caseClosedSets = 64;
    // Counted repeats.
    uint32_t countedRepeats = 1024;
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
  // pattern forms are those of compile(). A failing compile() or create()
  // sets lastStatusOnThisThread() to kInvalidPattern, or kPatternTooComplex
  // for a pattern beyond compileLimits().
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
  //
  // Cost: each call reads the whole subject, as the caller may have changed
  // it since the last call. A subject of 4 KiB to 64 MiB is kept (a copy of
  // its bytes, its decoded form and a map of positions, about 3 bytes per
  // byte) until the next UTF-8 search of this object; a call whose bytes
  // equal the kept ones (one memcmp) skips the decoding and converts its
  // positions in a bounded walk, where it would otherwise walk from byte 0.
  // A loop of find() calls over one subject of n bytes with k matches still
  // costs k comparisons of n bytes: use allMatches() for it, which costs one
  // decoding in all.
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

  // ---- Every match ---------------------------------------------------------------

  // Every match of `subject` from `startIndex` on, in order, for range-for:
  //
  //   for (const velto::vRegexMatch& m : re->allMatches(text)) {
  //     use(m.start(), m.length(), m.groupStart(1), m.groupLength(1));
  //   }
  //
  // Positions count the subject form's own units, as in find(), and the
  // subject is decoded once, with positions converted as the walk goes: all
  // k matches of an n-unit subject cost O(n + k). After a match, the next
  // search starts at its end; after an empty match it starts one whole
  // character later (never inside a pair or a UTF-8 sequence), as ICU's own
  // walk does, so an empty match at the very end of the subject is reported
  // too ("a*" over "ba": (0,0), (1,1), (2,0)). An empty subject has no
  // matches, and a start index inside a character moves forward as in
  // find(). The walk searches a clone of the expression with this object's
  // limits, so this object stays free for other searches meanwhile; each
  // search of the walk has the whole budget of setLimits() (ICU counts one
  // budget for a whole walk: a search that runs out of what the earlier ones
  // left is made again from where it began, with the whole budget, and
  // answers as it would have). When one runs
  // out, or ICU fails, the walk ends early and vRegexMatches::status() says
  // why (kNoMatch: every match was reported).
  //
  // Lifetime: a vString or UTF-16 array subject is searched in place and
  // must stay alive and unchanged until the walk is done (temporaries are
  // refused at compile time); a UTF-8 or UTF-32 subject is decoded when the
  // walk is made and not read afterwards.
  vRegexMatches allMatches(const vString& subject, uint32_t startIndex = 0) const;
  vRegexMatches allMatches(vString&& subject, uint32_t startIndex = 0) const = delete;
  vRegexMatches allMatches(const unsigned short* subject, uint32_t startIndex = 0) const;
  vRegexMatches allMatches(const std::string& subject, uint32_t startIndex = 0) const;
  vRegexMatches allMatches(const char* subject, uint32_t startIndex = 0) const;
  vRegexMatches allMatches(const unsigned int* subject, uint32_t subjectLength,
                           uint32_t startIndex = 0) const;

  // ---- Limits and status -----------------------------------------------------

  // Bounds every later search of this object, also after compile().
  void setLimits(const Limits& limits);
  Limits limits() const { return limits_; }

  // The limits that objects take when they are constructed or created,
  // process-wide. Set it once at start-up, before other threads search; it
  // is read without a lock.
  static void setDefaultLimits(const Limits& limits);
  static Limits defaultLimits();

  // The bounds on compiling, process-wide, for every compile() and create()
  // (vString's one-shot members included) that starts afterwards. Set them
  // at start-up, before other threads compile; read without a lock.
  static void setCompileLimits(const CompileLimits& limits);
  static CompileLimits compileLimits();

  // How the last find() or matches() of this object ended (kNoMatch before
  // the first).
  Status lastStatus() const { return status_; }
  // How the last search on the calling thread ended, through any vRegex or
  // vString's matches()/matchesCompletely(), which compile a pattern of their
  // own and also report kInvalidPattern.
  static Status lastStatusOnThisThread();

 private:
  friend struct internal::regex::RegexInternals;

  // Applies limits_ to the held expression.
  void applyLimits() const;
  // Keeps `status` as lastStatus() and the thread's; true for kMatched.
  bool keepStatus(Status status) const;
  // keepStatus() of find()'s outcome, checked to fit the results, and the
  // match (or -1 and 0) stored through the pointers that are not null.
  bool storeFound(const internal::regex::Outcome& outcome, int32_t* matchStart,
                  uint32_t* matchLength) const;
  // The decoded form of a UTF-8 subject of `size` bytes, kept for the next
  // call when that is allowed and worth it.
  const internal::strings::SearchedText& utf8Subject(const char* bytes, std::size_t size,
                                                     internal::strings::SearchedText* local) const;
  internal::regex::Outcome searchUtf8(const char* bytes, std::size_t size, uint32_t startIndex,
                                      bool whole) const;

  URegularExpression* regex_;
  Limits limits_;
  mutable Status status_ = Status::kNoMatch;
  // Whether find() and matches() may keep their last UTF-8 subject.
  bool keepsSubjects_ = true;
  mutable std::unique_ptr<internal::regex::Utf8FindCache> utf8Cache_;
};

// One match of a walk (vRegex::allMatches), in the units of the subject's
// form. Valid until the walk moves on.
class VELTO_EXPORT vRegexMatch {
 public:
  // Where the match begins, in the subject's units.
  int32_t start() const { return start_; }
  // The match's length, in the subject's units.
  uint32_t length() const { return length_; }
  // The pattern's capture groups, not counting group 0 (the whole match).
  uint32_t groupCount() const;
  // Start and length of group `group` (0: the whole match) in this match;
  // -1 and 0 for a group that did not take part, for a group number beyond
  // groupCount(), and for a group whose start does not fit int32_t.
  int32_t groupStart(uint32_t group) const;
  // The length of group `group`, by the rules of groupStart().
  uint32_t groupLength(uint32_t group) const;

 private:
  friend class internal::regex::MatchWalk;
  const internal::regex::MatchWalk* walk_ = nullptr;
  int32_t start_ = -1;
  uint32_t length_ = 0;
};

// The matches of one subject, walked once, in order: an input range for
// range-for (begin() starts or resumes the walk; iterators share it). Made
// by vRegex::allMatches and vSharedRegex::allMatches; move-only.
class VELTO_EXPORT vRegexMatches {
 public:
  // An input iterator over the walk; every copy shares the walk's position.
  class iterator {
   public:
    // An input iterator: one pass.
    using iterator_category = std::input_iterator_tag;
    // The current match.
    using value_type = vRegexMatch;
    // As the standard requires.
    using difference_type = std::ptrdiff_t;
    // A pointer to the current match.
    using pointer = const vRegexMatch*;
    // The current match, valid until the iterator moves.
    using reference = const vRegexMatch&;

    // The end of every walk.
    iterator() = default;
    // The current match.
    reference operator*() const;
    // The current match's members.
    pointer operator->() const { return &**this; }
    // Moves the walk to the next match, or to its end.
    iterator& operator++();
    // Two iterators are equal when both are at the end.
    bool operator==(const iterator& other) const { return atEnd() == other.atEnd(); }
    // Whether one is at the end and the other is not.
    bool operator!=(const iterator& other) const { return !(*this == other); }

   private:
    friend class vRegexMatches;
    explicit iterator(internal::regex::MatchWalk* walk) : walk_(walk) {}
    bool atEnd() const;
    internal::regex::MatchWalk* walk_ = nullptr;
  };

  // Made by allMatches(); users receive one, they do not build one.
  explicit vRegexMatches(std::unique_ptr<internal::regex::MatchWalk> walk);
  // Takes over the walk; the source is left at its end.
  vRegexMatches(vRegexMatches&&) noexcept;
  // Takes over the walk; the source is left at its end.
  vRegexMatches& operator=(vRegexMatches&&) noexcept;
  // Frees the walk and its clone of the expression.
  ~vRegexMatches();

  // The first match, or where the walk stands when it has begun.
  iterator begin();
  // The end of the walk.
  iterator end() { return iterator(); }

  // How the walk ended: kNoMatch when every match was reported, or why it
  // stopped early (kLimitReached, kStackExhausted, kSubjectTooLong,
  // kEngineError); kMatched while it is under way. Also recorded for
  // vRegex::lastStatusOnThisThread() when it ends.
  vRegex::Status status() const;

 private:
  std::unique_ptr<internal::regex::MatchWalk> walk_;
  bool primed_ = false;  // the first match has been looked for
};

}  // namespace velto

#endif  // VELTO_COMMON_REGULAR_EXPRESSION_H_
