// A program as a user of libvelto_common writes it: prefixed includes, the
// shared library, and a check of each answer it gets back. The three consumer
// projects beside this file (CMake package, pkg-config, add_subdirectory) all
// build it; it exits with 1 on the first wrong answer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <velto/common/String.h>
#include <velto/common/Version.h>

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
  const char kUtf8[] = "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80";
  const uint32_t kEmoji = 0x1F600;
  const velto::vString text(kUtf8);

  Expect(text.length() == 8, "length() counts UTF-16 code units");
  Expect(text.indexOf(kEmoji) == 6, "indexOf(code point) finds the emoji's pair");
  Expect(text.indexOf(velto::vString("e")) == 4, "indexOf(vString) finds the substring");
  Expect(text.indexOf(velto::vString("x")) == velto::vString::npos, "indexOf answers npos");
  Expect(text.toUTF8() == kUtf8, "toUTF8() gives the same bytes back");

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
