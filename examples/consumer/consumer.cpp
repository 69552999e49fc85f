// A program as a user of libvelto_common writes it: prefixed includes, the
// shared library, and a check of each answer it gets back. The three consumer
// projects beside this file (CMake package, pkg-config, add_subdirectory) all
// build it; it exits with 1 on the first wrong answer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <velto/common/String.h>
#include <velto/common/StringIterator.h>
#include <velto/common/UTFConversionUtil.h>
#include <velto/common/Version.h>
#if VELTO_COMMON_HAS_REGEX
#include <velto/common/RegularExpression.h>
#endif

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "consumer: wrong answer: %s\n", what);
  ++failures;
}

}  // namespace

int main() {
  // "Grüße 😀": ü and ß take one UTF-16 unit each, the emoji a surrogate pair.
  const char kUtf8[] =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xF0\x9F\x98\x80";
  const uint32_t kEmoji = 0x1F600;
  const velto::vString text(kUtf8);

  Expect(text.length() == 8, "length() counts UTF-16 code units");
  Expect(text.indexOf(kEmoji) == 6, "indexOf(code point) finds the emoji's pair");
  Expect(text.indexOf(velto::vString("e")) == 4, "indexOf(vString) finds the substring");
  Expect(text.indexOf(velto::vString("x")) == velto::vString::npos, "indexOf answers npos");
  Expect(text.toUTF8() == kUtf8, "toUTF8() gives the same bytes back");

  uint32_t codePoints = 0;
  for (velto::vStringIterator it = text.iterator(); it.hasNext(); it.nextChar32()) ++codePoints;
  Expect(codePoints == 7, "the iterator steps over the pair as one code point");
  Expect(velto::UTFConversionUtil::convertOffsetFromUTF8toUTF16(kUtf8, sizeof kUtf8 - 1) ==
             text.length(),
         "UTFConversionUtil converts the byte length to the unit length");

#if VELTO_COMMON_HAS_REGEX
  // Through ICU, which the shared library links privately.
  const std::unique_ptr<velto::vRegex> regex(velto::vRegex::create("GR\\w+/i", true));
  int32_t matchStart = -1;
  uint32_t matchLength = 0;
  Expect(regex != nullptr && regex->find(std::string(kUtf8), &matchStart, &matchLength, 0) &&
             matchStart == 0 && matchLength == 7,
         "vRegex finds the word, case-insensitively, in bytes");
#endif
  // Data formats read the same whatever the global locale.
  Expect(velto::vString("0.25").toDouble(std::locale::classic()) == 0.25,
         "the classic form reads a decimal point");

  const std::string from_numbers = std::to_string(VELTO_COMMON_VERSION_MAJOR) + "." +
                                   std::to_string(VELTO_COMMON_VERSION_MINOR) + "." +
                                   std::to_string(VELTO_COMMON_VERSION_PATCH);
  Expect(from_numbers == VELTO_COMMON_VERSION_STRING, "the version macros agree");
#ifdef VELTO_EXPECTED_VERSION
  // The version the build system found (package version file, .pc file).
  Expect(std::strcmp(VELTO_EXPECTED_VERSION, VELTO_COMMON_VERSION_STRING) == 0,
         "the header's version is the package's version");
#endif

  if (failures != 0) return 1;
  std::printf("consumer: libvelto_common %s answers correctly\n", VELTO_COMMON_VERSION_STRING);
  return 0;
}
