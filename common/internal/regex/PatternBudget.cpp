// Counting a pattern's costly constructs in one pass, reading the pattern
// as ICU's regex compiler reads it: a reader of characters (quoting,
// free-spacing whitespace and comments, the escapes ICU resolves before it
// parses) under a small parser that knows groups and their flags, sets,
// properties and repeats. Where ICU would stop at a syntax error the count
// stops too: ICU does no work past it.
#include "common/internal/regex/PatternBudget.h"

#include <vector>

namespace velto {
namespace internal {
namespace regex {

namespace {

constexpr int32_t kEnd = -1;

// One character as the parser sees it. A quoted one (inside \Q...\E, or an
// escape such as \x{5B} that the reader resolved) is always a literal.
struct Token {
  int32_t c = kEnd;
  bool quoted = false;
};

bool Plain(const Token& t, int32_t c) { return !t.quoted && t.c == c; }

// ICU's pattern white space, skipped in free-spacing mode.
bool IsPatternWhiteSpace(int32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029;
}

// The characters that end a free-spacing '#' comment.
bool EndsComment(int32_t c) { return c == 0x0A || c == 0x0D || c == 0x85 || c == 0x2028; }

int HexValue(int32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAsciiLetter(int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }

// The escapes that ICU resolves to one character before parsing.
bool ResolvedBeforeParsing(int32_t c) {
  switch (c) {
    case 'a':
    case 'c':
    case 'e':
    case 'f':
    case 'n':
    case 'r':
    case 't':
    case 'u':
    case 'U':
    case 'x': return true;
    default: return false;
  }
}

// The characters of a pattern, one code point at a time, as ICU's compiler
// takes them from its pattern: the parser asks for each one under the
// free-spacing flag in force at that point.
class PatternReader {
 public:
  PatternReader(const unicode::Unit* units, uint32_t length) : units_(units), length_(length) {}

  // False once an escape ICU rejects was read: its compile stops there.
  bool failed() const { return failed_; }

  // After "(?", a '#' is the start of a (?#...) comment, not of a
  // free-spacing one, for the next character only.
  void suppressComment() { eolComments_ = false; }

  Token next(bool freeSpacing) {
    Token t;
    for (;;) {
      t.c = take();
      t.quoted = false;
      if (quoting_) {
        t.quoted = true;
        if ((t.c == '\\' && peek() == 'E') || t.c == kEnd) {
          quoting_ = false;
          take();
          continue;
        }
      } else if (afterBackslash_) {
        // The character after a '\' that the parser interprets: as it is.
        afterBackslash_ = false;
      } else {
        if (freeSpacing) t.c = skipSpaceAndComments(t.c);
        if (t.c == '\\') {
          const int32_t escaped = peek();
          if (ResolvedBeforeParsing(escaped)) {
            t.quoted = true;
            if (!resolveEscape()) return fail();
          } else if (escaped == '0') {
            t.quoted = true;
            if (!readOctal()) return fail();
          } else if (escaped == 'Q') {
            quoting_ = true;
            take();
            continue;
          } else {
            afterBackslash_ = true;
          }
        }
      }
      break;
    }
    eolComments_ = true;
    return t;
  }

 private:
  int32_t unitAt(uint32_t at) const { return at < length_ ? units_[at] : kEnd; }

  // One code point: a pair's halves together, a lone surrogate alone.
  int32_t codePointAt(uint32_t at, uint32_t* size) const {
    const int32_t lead = unitAt(at);
    *size = lead == kEnd ? 0 : 1;
    if (lead >= 0xD800 && lead <= 0xDBFF) {
      const int32_t trail = unitAt(at + 1);
      if (trail >= 0xDC00 && trail <= 0xDFFF) {
        *size = 2;
        return 0x10000 + ((lead - 0xD800) << 10) + (trail - 0xDC00);
      }
    }
    return lead;
  }

  int32_t take() {
    uint32_t size = 0;
    const int32_t c = codePointAt(at_, &size);
    at_ += size;
    return c;
  }

  int32_t peek() const {
    uint32_t size = 0;
    return codePointAt(at_, &size);
  }

  Token fail() {
    failed_ = true;
    at_ = length_;
    return Token{};
  }

  int32_t skipSpaceAndComments(int32_t c) {
    for (;;) {
      if (c == kEnd) return c;
      if (c == '#' && eolComments_) {
        do {
          c = take();
        } while (c != kEnd && !EndsComment(c));
      }
      if (!IsPatternWhiteSpace(c)) return c;
      c = take();
    }
  }

  // At the letter after '\': \a \e \f \n \r \t, \cX, \uhhhh, \Uhhhhhhhh,
  // \xhh and \x{h...}, as ICU's unescaping reads them. A lead surrogate
  // that ICU would join with a following trail is left to the next read:
  // the characters consumed are the same.
  bool resolveEscape() {
    uint32_t at = at_;
    const int32_t letter = unitAt(at++);
    int minDigits = 0;
    int maxDigits = 0;
    bool braces = false;
    if (letter == 'u') {
      minDigits = maxDigits = 4;
    } else if (letter == 'U') {
      minDigits = maxDigits = 8;
    } else if (letter == 'x') {
      minDigits = 1;
      braces = unitAt(at) == '{';
      if (braces) ++at;
      maxDigits = braces ? 8 : 2;
    }
    if (minDigits != 0) {
      int digits = 0;
      int32_t value = 0;
      for (; digits < maxDigits && HexValue(unitAt(at)) >= 0; ++digits, ++at) {
        value = (value << 4) | HexValue(unitAt(at));
      }
      if (digits < minDigits || value >= 0x110000) return false;
      if (braces) {
        if (unitAt(at) != '}') return false;
        ++at;
      }
      at_ = at;
      return true;
    }
    if (letter == 'c' && at < length_) {
      uint32_t size = 0;
      codePointAt(at, &size);  // whatever follows, even '\', is the control's letter
      at += size;
    }
    at_ = at;
    return true;
  }

  // At the '0' of \0ooo: one to three octal digits, at most 0377.
  bool readOctal() {
    take();
    int32_t value = 0;
    for (int i = 0; i < 3; ++i) {
      const int32_t digit = peek();
      if (digit < '0' || digit > '7') return i != 0;
      value = (value << 3) + (digit - '0');
      if (value > 0377) {
        value >>= 3;
      } else {
        take();
      }
    }
    return true;
  }

  const unicode::Unit* units_;
  uint32_t length_;
  uint32_t at_ = 0;
  bool quoting_ = false;
  bool afterBackslash_ = false;
  bool eolComments_ = true;
  bool failed_ = false;
};

constexpr uint8_t kCaseless = 1;
constexpr uint8_t kFreeSpacing = 2;

// The parser: which sets and properties ICU builds (closed over case when
// the caseless flag is on where they begin), and where a '{' is a repeat.
class Measure {
 public:
  Measure(const unicode::Unit* units, uint32_t length, bool caseSensitive)
      : reader_(units, length), flags_(caseSensitive ? 0 : kCaseless) {
    work_.units = length;
  }

  PatternWork run() {
    Token t = next();
    while (t.c != kEnd && !stopped_) {
      if (t.quoted) {
        t = next();
      } else if (t.c == '[') {
        set();
        t = next();
      } else if (t.c == '(') {
        t = openGroup();
      } else if (t.c == ')') {
        closeGroup();
        t = next();
      } else if (t.c == '\\') {
        t = escape();
      } else {
        // A '{' after an item opens a counted repeat; anywhere else ICU
        // rejects it. Its digits and '}' are ordinary characters here.
        if (t.c == '{') ++work_.countedRepeats;
        t = next();
      }
    }
    return work_;
  }

 private:
  Token next() {
    const Token t = reader_.next((flags_ & kFreeSpacing) != 0);
    if (reader_.failed()) stopped_ = true;
    return t;
  }

  // ICU stops at a syntax error, and so does the count.
  Token stop() {
    stopped_ = true;
    return Token{};
  }

  void countSet() {
    ++work_.sets;
    if ((flags_ & kCaseless) != 0) ++work_.caseClosedSets;
  }

  // After '(': a group, a comment or a flag setting; the token that follows.
  Token openGroup() {
    Token t = next();
    if (!Plain(t, '?')) {
      groups_.push_back(flags_);  // a capturing group; `t` is its first item
      return t;
    }
    reader_.suppressComment();
    t = next();
    if (t.quoted) return stop();
    switch (t.c) {
      case '#': do { t = next();
        } while (t.c != kEnd && !Plain(t, ')'));
        return t.c == kEnd ? stop() : next();
      case ':':
      case '>':
      case '=':
      case '!': groups_.push_back(flags_); return next();
      case '<':
        t = next();
        if (Plain(t, '=') || Plain(t, '!')) {
          groups_.push_back(flags_);
          return next();
        }
        if (t.quoted || !IsAsciiLetter(t.c)) return stop();
        while (!t.quoted && (IsAsciiLetter(t.c) || IsDigit(t.c))) t = next();
        if (!Plain(t, '>')) return stop();
        groups_.push_back(flags_);
        return next();
      default: return flagGroup(t);
    }
  }

  // "(?" and flag letters, "-" turning the later ones off; ")" sets them
  // for the rest of the enclosing group, ":" for a group of their own.
  Token flagGroup(Token t) {
    uint8_t flags = flags_;
    bool on = true;
    for (;; t = next()) {
      if (t.quoted) return stop();
      switch (t.c) {
        case 'i': flags = on ? flags | kCaseless : flags & ~kCaseless; break;
        case 'x': flags = on ? flags | kFreeSpacing : flags & ~kFreeSpacing; break;
        case 'd':
        case 'm':
        case 's':
        case 'u':
        case 'w': break;  // no compile work of their own
        case '-': on = false; break;
        case ')': flags_ = flags; return next();
        case ':':
          groups_.push_back(flags_);
          flags_ = flags;
          return next();
        default: return stop();
      }
    }
  }

  void closeGroup() {
    if (groups_.empty()) {
      stop();  // an unmatched ')'
      return;
    }
    flags_ = groups_.back();
    groups_.pop_back();
  }

  // After an unquoted '\': \p{...} and \P{...} build a set, \N{...} names a
  // character; the token after the escape.
  Token escape() {
    Token t = next();
    if (t.c == kEnd) return stop();
    if (t.c == 'p' || t.c == 'P') {
      if (!braced()) return stop();
      countSet();
      return next();
    }
    if (t.c == 'N') return braced() ? next() : stop();
    return next();
  }

  // A "{...}" after \p, \P or \N, read to its first '}' (quoted or not, as
  // ICU reads it).
  bool braced() {
    Token t = next();
    if (t.c != '{') return false;
    do {
      t = next();
    } while (t.c != kEnd && t.c != '}');
    return t.c == '}';
  }

  // After a '[' outside sets: the whole set expression, nested sets and
  // properties counted, to its closing ']'.
  void set() {
    countSet();
    uint32_t depth = 1;
    Token t = openSet();
    while (!stopped_) {
      if (t.c == kEnd) {
        stop();  // an unclosed set
        return;
      }
      if (t.quoted) {
        t = next();
      } else if (t.c == ']') {
        if (--depth == 0) return;
        t = next();
      } else if (t.c == '[') {
        countSet();
        ++depth;
        t = openSet();
      } else if (t.c == '\\') {
        t = escape();
      } else {
        t = next();
      }
    }
  }

  // Just after a '[': "^", a "[:name:]" property (which closes this set),
  // or a ']' that is a literal. The next token to read in the set.
  Token openSet() {
    Token t = next();
    if (Plain(t, '^')) {
      t = next();
      return Plain(t, ']') ? next() : t;
    }
    if (Plain(t, ':')) {
      const PatternReader saved = reader_;
      if (posixProperty()) {
        countSet();
        return Token{']', false};
      }
      reader_ = saved;  // not a property: the ':' is a literal
      return t;
    }
    return Plain(t, ']') ? next() : t;
  }

  // After "[:": whether ":]" closes a name first, as ICU tries it. A name
  // longer than any property's is taken for literals without reading on:
  // ICU would read to its end and reject the pattern if ":]" closed it, so
  // no valid pattern is read otherwise, and the count stays linear where
  // "[[:" repeated before a long text would make it quadratic.
  bool posixProperty() {
    constexpr int kLongestName = 128;
    Token t = next();
    if (t.c == '^') t = next();
    for (int read = 0; read < kLongestName; ++read) {
      t = next();
      if (t.quoted || t.c == kEnd) return false;
      if (t.c == ':') return next().c == ']';
    }
    return false;
  }

  PatternReader reader_;
  PatternWork work_;
  uint8_t flags_;
  bool stopped_ = false;
  std::vector<uint8_t> groups_;  // the flags each open group restores
};

}  // namespace

PatternWork MeasurePattern(const unicode::Unit* units, uint32_t length, bool caseSensitive) {
  return Measure(units, length, caseSensitive).run();
}

bool WithinCompileLimits(const PatternWork& work, const vRegex::CompileLimits& limits) {
  const auto within = [](uint32_t count, uint32_t limit) { return limit == 0 || count <= limit; };
  return within(work.units, limits.patternUnits) && within(work.sets, limits.sets) &&
         within(work.countedRepeats, limits.countedRepeats) &&
         within(work.caseClosedSets, limits.caseClosedSets);
}

}  // namespace regex
}  // namespace internal
}  // namespace velto
