// Shows what libvelto_common makes of a text: its units and code points,
// unpaired surrogates, trimmed and case-mapped forms, a search, a split, the
// hash, and a regular-expression match reported in all three encodings
// (left out when the library was built without ICU).
//
//   velto_demo [file.txt]     (without a file: a built-in multilingual sample)
#include <sys/stat.h>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/String.h"
#if VELTO_COMMON_HAS_REGEX
#include "common/RegularExpression.h"
#endif

namespace {

// ASCII, accented Latin, CJK and an emoji, with whitespace at both ends.
const char kSample[] = "  Hello, Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 World!  ";

const char kUsage[] =
    "usage: velto_demo [FILE]\n"
    "Shows what libvelto_common makes of the UTF-8 text in FILE (without one,\n"
    "a built-in sample): units, code points, trimming, case, search, split,\n"
    "hash and a regular-expression match.\n";

// Reads the whole file; on failure `*error` says why.
bool ReadFile(const char* path, std::string* out, std::string* error) {
  struct stat info {};
  if (stat(path, &info) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    *error = "it is a directory";
    return false;
  }
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      *error = std::strerror(errno);
      return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception& e) {
    // A read error (a device, a vanished file) ends in an exception here.
    *error = e.what();
    return false;
  }
  return true;
}

void PrintUnits(const velto::vString& text) {
  std::printf("code units (%" PRIu32 "):", text.length());
  for (uint32_t i = 0; i < text.length(); ++i) std::printf(" %04X", text[i]);
  std::printf("\n");
}

// Walks the text by code points; reports each unpaired surrogate.
void PrintCodePoints(const velto::vString& text) {
  uint32_t codePoints = 0;
  uint32_t unpaired = 0;
  std::printf("code points:");
  for (uint32_t i = 0; i < text.length(); ++i) {
    uint32_t position = i;
    uint32_t codePoint = 0;
    if (text.char32At(&position, &codePoint)) {
      std::printf(" U+%04" PRIX32, codePoint);
      ++codePoints;
      i = position;
    } else {
      std::printf(" [unpaired %04X at %" PRIu32 "]", text[i], i);
      ++unpaired;
    }
  }
  std::printf("\n%" PRIu32 " code points, %" PRIu32 " unpaired surrogates\n", codePoints, unpaired);
}

void PrintSearchSplitHash(const velto::vString& text) {
  const uint32_t emoji = 0x1F600;
  const uint32_t at = text.indexOf(emoji);
  if (at == velto::vString::npos) {
    std::printf("U+1F600:     not found\n");
  } else {
    std::printf("U+1F600:     at code unit %" PRIu32 "\n", at);
    // Cutting between the halves of the pair leaves an unpaired surrogate.
    const velto::vString cut = text.left(at + 1);
    std::printf("cut inside the pair, the last unit stands alone:\n  ");
    PrintCodePoints(cut.right(3));
  }
  std::printf("words:      ");
  const velto::vString separators(" ,.;:!?\t\r\n", velto::vString::npos);
  for (const velto::vString& word : text.split(separators, false)) {
    std::printf(" [%s]", word.toUTF8().c_str());
  }
  std::printf("\nhash code:   %" PRIu32 "\n", text.hashCode());
}

#if VELTO_COMMON_HAS_REGEX
// The code points of `text`, an unpaired surrogate read as U+FFFD, ended by 0.
std::vector<unsigned int> CodePointsOf(const velto::vString& text) {
  std::vector<unsigned int> utf32;
  for (uint32_t i = 0; i < text.length(); ++i) {
    uint32_t position = i;
    uint32_t codePoint = 0xFFFD;
    if (text.char32At(&position, &codePoint)) i = position;
    utf32.push_back(codePoint);
  }
  utf32.push_back(0);
  return utf32;
}

// One match, reported in bytes, UTF-16 code units and code points of the text.
void PrintRegexMatch(const velto::vString& text) {
  // Han letters, then the next two words, the second starting with w or W.
  const char kPattern[] = "\\p{Han}+\\s+\\S+\\s+w/i";
  std::unique_ptr<velto::vRegex> regex(velto::vRegex::create(kPattern, true));
  if (!regex) return;
  const std::string utf8 = text.toUTF8();
  const std::vector<unsigned int> utf32 = CodePointsOf(text);

  int32_t start = -1;
  uint32_t length = 0;
  std::printf("regex %s:", kPattern);
  if (!regex->find(utf8, &start, &length, 0)) {
    std::printf(" no match\n");
    return;
  }
  std::printf(" \"%s\"\n", utf8.substr(static_cast<std::size_t>(start), length).c_str());
  std::printf("  in UTF-8 bytes:        start %" PRId32 ", length %" PRIu32 "\n", start, length);
  regex->find(text, &start, &length, 0);
  std::printf("  in UTF-16 code units:  start %" PRId32 ", length %" PRIu32 "\n", start, length);
  regex->find(utf32.data(), static_cast<uint32_t>(utf32.size() - 1), &start, &length, 0);
  std::printf("  in code points:        start %" PRId32 ", length %" PRIu32 "\n", start, length);
}
#else
void PrintRegexMatch(const velto::vString&) {
  std::printf("regex:       none (libvelto_common was built without ICU)\n");
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnd && (arg == "-h" || arg == "--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "velto_demo: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    } else if (path != nullptr) {
      std::fprintf(stderr, "velto_demo: one file at most\n%s", kUsage);
      return 2;
    } else {
      path = argv[i];
    }
  }
  std::string input = kSample;
  std::string error;
  if (path != nullptr && !ReadFile(path, &input, &error)) {
    std::fprintf(stderr, "velto_demo: cannot read %s: %s\n", path, error.c_str());
    return 1;
  }
  const velto::vString text(input.data(), static_cast<uint32_t>(input.size()));

  std::printf("text:        \"%s\"\n", text.toUTF8().c_str());
  PrintUnits(text);
  PrintCodePoints(text);

  velto::vString trimmed = text;
  trimmed.trimWhiteSpace();
  std::printf("trimmed:     \"%s\"\n", trimmed.toUTF8().c_str());
  std::printf("lower case:  \"%s\"\n", trimmed.toLowerCase().toUTF8().c_str());
  std::printf("upper case:  \"%s\"\n", trimmed.toUpperCase().toUTF8().c_str());
  PrintSearchSplitHash(text);
  PrintRegexMatch(text);
  return 0;
}
