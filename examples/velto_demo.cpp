// Shows what libvelto_common makes of a text: its units and code points,
// unpaired surrogates, trimmed and case-mapped forms.
//
//   velto_demo [file.txt]     (without a file: a built-in multilingual sample)
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "common/String.h"

namespace {

// ASCII, accented Latin, CJK and an emoji, with whitespace at both ends.
const char kSample[] = "  Hello, Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 World!  ";

bool ReadFile(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  std::printf("\n%" PRIu32 " code points, %" PRIu32 " unpaired surrogates\n", codePoints,
              unpaired);
}

}  // namespace

int main(int argc, char** argv) {
  std::string input = kSample;
  if (argc > 1 && !ReadFile(argv[1], &input)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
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
  return 0;
}
