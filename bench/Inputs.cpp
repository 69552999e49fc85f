// Generators for the benchmark texts. The vocabulary and the proportions are
// made up but shaped like real text: frequent short words, sentences with
// punctuation, paragraphs, so that searches see partial matches and the
// converters see the mix of sequence lengths each kind of text has.
#include "bench/Inputs.h"

#include <unicode/ustring.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace velto_bench {

namespace {

// The largest size offered and the length each generator must exceed, so a cut at any of the
// standard sizes falls inside the full text.
constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

constexpr char32_t kFirstIdeograph = 0x4E00;
// With the first ideograph at 0x4E00 this reaches up to U+5BAB, where every character takes three
// bytes in UTF-8 and one unit in UTF-16.
constexpr uint32_t kIdeographCount = 3500;
constexpr char32_t kIdeographicComma = 0xFF0C;
constexpr char32_t kIdeographicFullStop = 0x3002;
constexpr char32_t kFirstSmiley = 0x1F600;
constexpr uint32_t kSmileyCount = 0x50;
constexpr char32_t kFirstPictograph = 0x1F300;
constexpr uint32_t kPictographCount = 0x300;
constexpr uint32_t kAccentPercent = 29;

// Frequent English-like words; none contains another word's benchmark
// needle (the searches check that their needle is absent anyway).
const char* const kWords[] = {
    "the",      "of",      "and",     "to",       "in",      "a",       "is",      "that",
    "for",      "it",      "as",      "was",      "with",    "be",      "by",      "on",
    "not",      "he",      "this",    "are",      "or",      "his",     "from",    "at",
    "which",    "but",     "have",    "an",       "had",     "they",    "you",     "were",
    "their",    "one",     "all",     "we",       "can",     "her",     "has",     "there",
    "been",     "if",      "more",    "when",     "will",    "would",   "who",     "so",
    "no",       "time",    "people",  "other",    "into",    "after",   "first",   "many",
    "some",     "such",    "new",     "over",     "only",    "these",   "them",    "then",
    "most",     "made",    "about",   "two",      "part",    "may",     "like",    "through",
    "years",    "where",   "between", "three",    "under",   "before",  "world",   "state",
    "house",    "water",   "thought", "morning",  "station", "quietly", "garden",  "letter",
    "number",   "towards", "against", "mountain", "harbour", "evening", "country", "history",
    "question", "travel",  "window",  "machine",  "reading", "stretch", "thunder", "library",
    "carriage", "silver",  "journey", "whisper",  "blanket", "kitchen", "curtain", "lantern",
    "shoulder", "village", "pattern", "distance", "meadow",  "orchard", "thistle", "hollow",
};
constexpr uint32_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Picks the shortest form by range: U+00E9 becomes C3 A9. Surrogates and values above U+10FFFF are
// not checked for, so callers must pass scalar values, as the generators do with their fixed
// ranges.
void AppendUtf8(char32_t codePoint, std::string* out) {
  if (codePoint < 0x80) {
    out->push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out->push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// Accented forms of the letters that have common ones in Western European
// languages, all in Latin-1.
const char32_t* AccentedFormsOf(char letter) {
  // The forms are zero-terminated literals with static storage, so the caller may keep the
  // pointer, and LengthOf gives the number to choose from.
  switch (letter) {
    case 'a': return U"\u00E1\u00E0\u00E2\u00E4\u00E5\u00E3";
    case 'e': return U"\u00E9\u00E8\u00EA\u00EB";
    case 'i': return U"\u00ED\u00EC\u00EE\u00EF";
    case 'o': return U"\u00F3\u00F2\u00F4\u00F6\u00F8\u00F5";
    case 'u': return U"\u00FA\u00F9\u00FB\u00FC";
    case 'c': return U"\u00E7";
    case 'n': return U"\u00F1";
    case 's': return U"\u00DF";
    case 'y': return U"\u00FD\u00FF";
    // Capital letters end up here too. Since a sentence's first letter is capitalised before the
    // word is emitted, that letter stays plain ASCII.
    default: return nullptr;
  }
}

std::size_t LengthOf(const char32_t* s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Writes ASCII prose: sentences of frequent words, commas, paragraphs.
// `emitWord` receives each word and may decorate it; the prose kinds
// differ only there.
template <typename EmitWord>
std::string GenerateProse(uint64_t seed, EmitWord emitWord) {
  // The generator is seeded with a constant of each kind, so every run measures the same text. A
  // change in the number or order of draws changes all the text after it.
  Random random(seed);
  std::string out;
  out.reserve(kMaxBytes + 256);
  uint32_t sentencesInParagraph = 0;
  // Runs past kMaxBytes and stops at the end of a sentence, so the text is a little longer than
  // the largest cut made from it.
  while (out.size() < kMaxBytes + 64) {
    const uint32_t words = 6 + random.Below(13);
    for (uint32_t w = 0; w < words; ++w) {
      std::string word = kWords[random.Skewed(kWordCount)];
      // Turns the first letter into a capital by subtracting 32, which relies on each word
      // starting with a lower-case ASCII letter.
      if (w == 0) word[0] = static_cast<char>(word[0] - ('a' - 'A'));
      emitWord(word, &random, &out);
      // The last word gets neither comma nor space, since the full stop follows it directly.
      if (w + 1 < words) {
        if (random.Below(10) == 0) out.push_back(',');
        out.push_back(' ');
      }
    }
    out.push_back('.');
    // The limit is drawn anew after each sentence from the fourth on has been counted, and before
    // that it cannot be met. A paragraph ends after four sentences with a chance of 1 in 4 and
    // after seven at the latest.
    if (++sentencesInParagraph >= 4 + random.Below(4)) {
      out.push_back('\n');
      sentencesInParagraph = 0;
    } else {
      out.push_back(' ');
    }
  }
  return out;
}

std::string GenerateAscii() {
  return GenerateProse(
      0xA5C11, [](const std::string& word, Random*, std::string* out) { out->append(word); });
}

// About 29 % of the letters that have accented forms (a, e, i, o, u, c, n,
// s, y: a little over half of all letters) are accented: ~15 % overall.
std::string GenerateLatin() {
  return GenerateProse(0x1A7111, [](const std::string& word, Random* random, std::string* out) {
    for (char letter : word) {
      const char32_t* forms = AccentedFormsOf(letter);
      // The percentage is drawn just for letters that have accented forms, because the null test
      // comes first. Swapping the two tests would use up more draws and change the text.
      if (forms != nullptr && random->Below(100) < kAccentPercent) {
        AppendUtf8(forms[random->Below(static_cast<uint32_t>(LengthOf(forms)))], out);
      } else {
        out->push_back(letter);
      }
    }
  });
}

// Words with one to three emoji after about 40 % of them.
std::string GenerateEmoji() {
  return GenerateProse(0xE3071, [](const std::string& word, Random* random, std::string* out) {
    out->append(word);
    if (random->Below(10) < 4) {
      out->push_back(' ');
      const uint32_t count = 1 + random->Below(3);
      for (uint32_t i = 0; i < count; ++i) {
        // Both ranges, U+1F600 to U+1F64F and U+1F300 to U+1F5FF, lie above U+FFFF. Each emoji is
        // therefore four bytes in UTF-8 and a surrogate pair in UTF-16.
        const char32_t emoji = random->Below(2) == 0
                                   ? kFirstSmiley + random->Below(kSmileyCount)
                                   : kFirstPictograph + random->Below(kPictographCount);
        AppendUtf8(emoji, out);
      }
    }
  });
}

// Ideographs with a skewed frequency, commas and full stops, paragraphs.
std::string GenerateCjk() {
  Random random(0xC7C);
  std::string out;
  out.reserve(kMaxBytes + 256);
  uint32_t sentencesInParagraph = 0;
  while (out.size() < kMaxBytes + 64) {
    const uint32_t length = 8 + random.Below(24);
    for (uint32_t i = 0; i < length; ++i) {
      AppendUtf8(kFirstIdeograph + random.Skewed(kIdeographCount), &out);
      // No comma is drawn after the last ideograph, so one never stands right before the full
      // stop.
      if (i + 1 < length && random.Below(12) == 0) AppendUtf8(kIdeographicComma, &out);
    }
    AppendUtf8(kIdeographicFullStop, &out);
    if (++sentencesInParagraph >= 4 + random.Below(4)) {
      out.push_back('\n');
      sentencesInParagraph = 0;
    }
  }
  return out;
}

// Generates the text of a kind on first use and keeps it, so the various sizes of one kind are
// cuts of one text. The returned reference stays valid as more kinds are added, because a std::map
// does not move its elements.
const std::string& FullText(Kind kind) {
  static std::map<Kind, std::string> texts;
  auto found = texts.find(kind);
  if (found != texts.end()) return found->second;
  std::string text;
  switch (kind) {
    case Kind::kAscii: text = GenerateAscii(); break;
    case Kind::kLatin: text = GenerateLatin(); break;
    case Kind::kCjk: text = GenerateCjk(); break;
    case Kind::kEmoji: text = GenerateEmoji(); break;
  }
  return texts.emplace(kind, std::move(text)).first->second;
}

// Back from `cut` to the first byte of a UTF-8 sequence.
std::size_t CodePointBoundaryAtOrBefore(const std::string& utf8, std::size_t cut) {
  constexpr unsigned char kContinuationMask = 0xC0;
  constexpr unsigned char kContinuationTag = 0x80;
  // A cut at the end of the string is already a boundary, and the size test keeps the index in
  // range. With E4 B8 80 a cut at 2 moves back to 0, so the text may come out up to three bytes
  // short of the size asked for.
  while (cut > 0 && cut < utf8.size() &&
         (static_cast<unsigned char>(utf8[cut]) & kContinuationMask) == kContinuationTag) {
    --cut;
  }
  return cut;
}

std::vector<unsigned int> CodePointsOf(const std::u16string& utf16) {
  std::vector<unsigned int> out;
  out.reserve(utf16.size() + 1);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t unit = utf16[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < utf16.size()) {
      // For the pair D83D DE00 this is 0xF400 + 0x200 + 0x10000 = 0x1F600.
      out.push_back(((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00u) + 0x10000);
      ++i;
    } else {
      out.push_back(unit);
    }
  }
  // The vector is one element longer than the text. Code that wants the length has to subtract
  // this zero.
  out.push_back(0);
  return out;
}

std::unique_ptr<Text> MakeText(std::u16string utf16) {
  auto text = std::make_unique<Text>();
  text->utf8 = Utf8FromUtf16(utf16);
  text->utf32 = CodePointsOf(utf16);
  text->value = ValueOf(utf16);
  // Moved last, because the three lines above still read utf16.
  text->utf16 = std::move(utf16);
  return text;
}

// Texts are kept by a key naming how they were made, for the whole run.
const Text& Cached(const std::string& key, std::u16string (*make)(const void*), const void* arg) {
  // The Text objects live on the heap and are not erased, so a reference handed out stays good
  // while later calls add entries.
  static std::map<std::string, std::unique_ptr<Text>> cache;
  auto found = cache.find(key);
  // A hit returns without calling make, so the key has to name everything that affects the text.
  // Two different texts under one key would silently become the first.
  if (found != cache.end()) return *found->second;
  return *cache.emplace(key, MakeText(make(arg))).first->second;
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "velto_bench: %s\n", message.c_str());
  std::exit(2);
}

// Replaces the end of `units` with `tail`, never leaving half a pair.
std::u16string EndWith(std::u16string units, const std::u16string& tail) {
  // The tail takes the place of the last units, so the length stays that of the input. If the tail
  // is as long or longer, it becomes the whole result.
  std::size_t keep = units.size() > tail.size() ? units.size() - tail.size() : 0;
  // If the cut falls inside a surrogate pair, its lead half is dropped too, and the result is one
  // unit shorter than the input.
  if (keep > 0 && units[keep - 1] >= 0xD800 && units[keep - 1] < 0xDC00) --keep;
  units.resize(keep);
  units += tail;
  return units;
}

}  // namespace

// This is SplitMix64. The state advances by an odd constant, so it takes on all 2^64 values before
// repeating, and the shifts and multiplications mix it into the output. Equal seeds give equal
// sequences on every platform, which the standard distributions do not promise.
uint64_t Random::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Random::Below(uint32_t bound) {
  // Scales the top 32 bits of a draw to 0 up to bound - 1 without a division. With bound 10 a draw
  // of 0x80000000 gives 5. A bound of 0 gives 0 and still uses up one draw.
  return static_cast<uint32_t>(((Next() >> 32) * bound) >> 32);
}

uint32_t Random::Skewed(uint32_t bound) {
  // Keeps 53 bits, as many as a double holds exactly, so u lies in [0, 1) and cannot round up to
  // 1.
  const double u = static_cast<double>(Next() >> 11) / static_cast<double>(uint64_t{1} << 53);
  // Squaring favours low indices: half of the draws have u below 0.5 and land in the first quarter
  // of the range. Of the 120 words, the first 30 get half of the uses, which is why the table
  // starts with the frequent ones.
  return static_cast<uint32_t>(u * u * bound);
}

const std::vector<Kind>& AllKinds() {
  static const std::vector<Kind> kinds = {Kind::kAscii, Kind::kLatin, Kind::kCjk, Kind::kEmoji};
  return kinds;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kAscii: return "ascii";
    case Kind::kLatin: return "latin";
    case Kind::kCjk: return "cjk";
    case Kind::kEmoji: return "emoji";
  }
  return "?";
}

const std::vector<Size>& AllSizes() {
  // A size above the generated length would be clamped by substr and give a shorter text than its
  // label says, so a larger entry here needs a larger kMaxBytes.
  static const std::vector<Size> sizes = {
      {"100B", 100}, {"1K", 1024}, {"64K", 64 * 1024}, {"1M", kMaxBytes}};
  return sizes;
}

const Text& GetText(Kind kind, std::size_t bytes) {
  // A lambda without captures converts to the plain function pointer Cached takes, so its inputs
  // travel through this local struct. That is sound because Cached calls make before it returns
  // and does not keep the pointer.
  struct Arg {
    Kind kind;
    std::size_t bytes;
  } arg{kind, bytes};
  const std::string key = std::string("text/") + KindName(kind) + "/" + std::to_string(bytes);
  return Cached(
      key,
      [](const void* p) {
        const Arg& a = *static_cast<const Arg*>(p);
        const std::string& full = FullText(a.kind);
        // The size is measured in UTF-8 bytes for each kind. At 1K, CJK text thus has about a
        // third as many UTF-16 units as ASCII text.
        return Utf16FromUtf8(full.substr(0, CodePointBoundaryAtOrBefore(full, a.bytes)));
      },
      &arg);
}

// Gives a text in which a search for tail has to run to the very end. The base comes from GetText
// and keeps its length, apart from one unit where a pair would have been split.
const Text& GetTextEndingWith(Kind kind, std::size_t bytes, const std::u16string& tail) {
  const Text& base = GetText(kind, bytes);
  struct Arg {
    const std::u16string* base;
    const std::u16string* tail;
  } arg{&base.utf16, &tail};
  const std::string key = std::string("tail/") + KindName(kind) + "/" + std::to_string(bytes) +
                          "/" + Utf8FromUtf16(tail);
  const Text& text = Cached(
      key,
      [](const void* p) {
        const Arg& a = *static_cast<const Arg*>(p);
        return EndWith(*a.base, *a.tail);
      },
      &arg);
  // find returns the first match, so any position but the last means a search would stop early and
  // its time would be too good. The test runs on cached texts as well.
  if (text.utf16.find(tail) != text.utf16.size() - tail.size()) {
    Fail("needle \"" + Utf8FromUtf16(tail) + "\" occurs inside the " + KindName(kind) +
         " text; pick another");
  }
  return text;
}

const Text& GetRepeatedTextEndingWith(char16_t fill, std::size_t bytes,
                                      const std::u16string& tail) {
  struct Arg {
    char16_t fill;
    std::size_t bytes;
    const std::u16string* tail;
  } arg{fill, bytes, &tail};
  const std::string key =
      "repeat/" + std::to_string(fill) + "/" + std::to_string(bytes) + "/" + Utf8FromUtf16(tail);
  return Cached(
      key,
      [](const void* p) {
        const Arg& a = *static_cast<const Arg*>(p);
        // Here bytes is a number of UTF-16 units, not of UTF-8 bytes. The tail replaces the last
        // of them, and where it first matches is not checked, so that depends on the caller's
        // choice of fill and tail.
        return EndWith(std::u16string(a.bytes, a.fill), *a.tail);
      },
      &arg);
}

const Text& GetTextOfMembers(const std::u32string& members, std::size_t bytes, char32_t last) {
  struct Arg {
    const std::u32string* members;
    std::size_t bytes;
    char32_t last;
  } arg{&members, bytes, last};
  std::u16string membersKey = Utf16FromCodePoints(members);
  const std::string key = "members/" + Utf8FromUtf16(membersKey) + "/" + std::to_string(bytes) +
                          "/" + std::to_string(last);
  return Cached(
      key,
      [](const void* p) {
        const Arg& a = *static_cast<const Arg*>(p);
        // The seed includes the size, so a text is the same in every run, while texts of different
        // sizes are separate sequences and not prefixes of one another.
        Random random(0x5E7 + a.bytes);
        std::u32string codePoints;
        std::size_t units = 0;
        // Counts UTF-16 units, with two for a supplementary character, so the body may pass the
        // target by one unit. members must not be empty, as the draw indexes into it.
        while (units < a.bytes) {
          const char32_t c = (*a.members)[random.Below(static_cast<uint32_t>(a.members->size()))];
          codePoints.push_back(c);
          units += c >= 0x10000 ? 2 : 1;
        }
        // Added on top of the requested length. If last is not one of the members, it is the first
        // character that a scan over the set stops at.
        codePoints.push_back(a.last);
        return Utf16FromCodePoints(codePoints);
      },
      &arg);
}

std::u16string Utf16FromUtf8(const std::string& utf8) {
  // A byte gives at most one unit, so the buffer suffices. When it is filled exactly, ICU warns
  // about the lacking terminator, which U_FAILURE does not count as an error.
  std::u16string out(utf8.size(), u'\0');
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  // A failure ends the process, since a benchmark on a wrong input would produce meaningless
  // numbers.
  if (U_FAILURE(status)) Fail(std::string("UTF-8 input conversion: ") + u_errorName(status));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::string Utf8FromUtf16(const std::u16string& utf16) {
  std::string out(utf16.size() * 3, '\0');
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, utf16.data(),
                     static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) Fail(std::string("UTF-16 input conversion: ") + u_errorName(status));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::u16string Utf16FromCodePoints(const std::u32string& codePoints) {
  std::u16string out;
  for (char32_t c : codePoints) {
    if (c >= 0x10000) {
      // U+1F300 gives 0xD7C0 + 0x7C = D83C, then DF00. Values are not checked, so a surrogate in
      // the input is passed through as a lone unit.
      out.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

velto::vString ValueOf(const std::u16string& utf16) {
  return velto::vString(std::u16string_view(utf16));
}

std::string BenchName(const std::string& operation, const std::string& implementation,
                      const std::string& input, const std::string& size) {
  // Builds names such as FromUTF8/icu/ascii/64K. An empty size leaves out the last part together
  // with its slash.
  std::string name = operation + "/" + implementation + "/" + input;
  if (!size.empty()) name += "/" + size;
  return name;
}

}  // namespace velto_bench
