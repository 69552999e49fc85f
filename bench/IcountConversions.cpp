// velto_icount: one conversion, repeated, on one text of the real-text
// corpus, so that an instruction-counting emulator can tell the work of the
// conversion from the process around it (scripts/arm-icount.sh runs it 1
// and 11 times and takes the difference).
//
//   velto_icount from-ours build/bench-corpus/russian.txt 65536 11
//
// Operations: from-ours (a new vString from the UTF-8 bytes), to-ours
// (toUTF8() of the value), from-icu (u_strFromUTF8WithSub) and to-icu
// (u_strToUTF8WithSub). Both ICU calls write into a buffer allocated once
// before the loop, so ICU's count holds no allocation; ours allocates its
// new value on every call, as a caller's does.
//
// Every run checks first that ours and ICU give the same answer on the
// text, whichever operation it repeats, so the counts of the four
// operations come from the same start-up work and a count never belongs to
// a different result. Exit status 1: bad arguments or unreadable file;
// 2: the answers differ.
#include <unicode/ustring.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "common/String.h"

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// The first `bytes` bytes of the file, cut back to a character boundary
// (as the real-text rows of velto_bench cut it).
bool ReadCut(const char* path, std::size_t bytes, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  if (text->size() > bytes) {
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>((*text)[end]) & 0xC0) == 0x80) --end;
    text->resize(end);
  }
  return true;
}

int32_t FromUtf8Icu(const std::string& bytes, char16_t* out, int32_t capacity) {
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out), capacity, &written, bytes.data(),
                       static_cast<int32_t>(bytes.size()), kReplacement, nullptr, &status);
  return U_SUCCESS(status) ? written : -1;
}

int32_t ToUtf8Icu(const char16_t* units, int32_t length, char* out, int32_t capacity) {
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out, capacity, &written, reinterpret_cast<const UChar*>(units), length,
                     kReplacement, nullptr, &status);
  return U_SUCCESS(status) ? written : -1;
}

int Usage() {
  std::fprintf(stderr, "usage: velto_icount from-ours|to-ours|from-icu|to-icu FILE BYTES REPEAT\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return Usage();
  const std::string op = argv[1];
  const long bytes = std::strtol(argv[3], nullptr, 10);
  const long repeat = std::strtol(argv[4], nullptr, 10);
  if (bytes <= 0 || bytes > (1L << 30) || repeat < 0) return Usage();
  if (op != "from-ours" && op != "to-ours" && op != "from-icu" && op != "to-icu") return Usage();

  std::string utf8;
  if (!ReadCut(argv[2], static_cast<std::size_t>(bytes), &utf8)) {
    std::fprintf(stderr, "velto_icount: cannot read %s\n", argv[2]);
    return 1;
  }
  const uint32_t size = static_cast<uint32_t>(utf8.size());

  // A UTF-8 byte never yields more than one UTF-16 unit, and a unit never
  // more than three bytes.
  std::u16string units(utf8.size() + 1, u'\0');
  const int32_t unitCount = FromUtf8Icu(utf8, &units[0], static_cast<int32_t>(units.size()));
  std::string encoded(utf8.size() * 3 + 1, '\0');
  const velto::vString value(utf8.data(), size);
  const int32_t byteCount = unitCount < 0 ? -1
                                          : ToUtf8Icu(units.data(), unitCount, &encoded[0],
                                                      static_cast<int32_t>(encoded.size()));
  if (unitCount < 0 || byteCount < 0 ||
      value.view() != std::u16string_view(units.data(), static_cast<std::size_t>(unitCount)) ||
      value.toUTF8() != std::string(encoded.data(), static_cast<std::size_t>(byteCount))) {
    std::fprintf(stderr, "velto_icount: ours and ICU differ on %s\n", argv[2]);
    return 2;
  }

  // A running sum of the results keeps every call alive.
  unsigned long sink = 0;
  if (op == "from-ours") {
    for (long i = 0; i < repeat; ++i) {
      velto::vString decoded(utf8.data(), size);
      sink += decoded.length();
    }
  } else if (op == "to-ours") {
    for (long i = 0; i < repeat; ++i) sink += value.toUTF8().size();
  } else if (op == "from-icu") {
    for (long i = 0; i < repeat; ++i) {
      sink += static_cast<unsigned long>(
          FromUtf8Icu(utf8, &units[0], static_cast<int32_t>(units.size())));
    }
  } else {
    for (long i = 0; i < repeat; ++i) {
      sink += static_cast<unsigned long>(
          ToUtf8Icu(units.data(), unitCount, &encoded[0], static_cast<int32_t>(encoded.size())));
    }
  }
  std::printf("%s %s %u bytes x %ld: %lu\n", op.c_str(), argv[2], size, repeat, sink);
  return 0;
}
