#include "utf_convert.h"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <limits>

namespace velto {
namespace platform {

namespace {

constexpr UChar32 kReplacementCharacter = 0xFFFD;

// ICU counts in int32_t; longer inputs are converted in pieces of this size.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

// A cut before `end` that splits no well-formed UTF-8 sequence: back off over
// at most three continuation bytes to the byte that starts a sequence.
std::size_t Utf8ChunkEnd(const char* src, std::size_t begin, std::size_t end) {
  std::size_t cut = end;
  for (int i = 0; i < 3 && cut > begin + 1; ++i) {
    if (!U8_IS_TRAIL(static_cast<uint8_t>(src[cut]))) break;
    --cut;
  }
  return U8_IS_TRAIL(static_cast<uint8_t>(src[cut])) ? end : cut;
}

// Appends the conversion of [src, src + length) to `output`; length must fit
// ICU's int32_t. Returns false when ICU substituted anything.
bool AppendUtf8Chunk(const char* src, std::size_t length, string16* output) {
  const std::size_t offset = output->size();
  // A UTF-8 byte never yields more than one UTF-16 unit.
  output->resize(offset + length);
  int32_t written = 0;
  int32_t substitutions = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(&(*output)[offset], static_cast<int32_t>(length), &written, src,
                       static_cast<int32_t>(length), kReplacementCharacter, &substitutions,
                       &status);
  if (U_FAILURE(status)) written = 0;
  output->resize(offset + static_cast<std::size_t>(written));
  return U_SUCCESS(status) && substitutions == 0;
}

bool AppendUtf16Chunk(const char16* src, std::size_t length, std::string* output) {
  const std::size_t offset = output->size();
  // A UTF-16 unit never yields more than three UTF-8 bytes.
  output->resize(offset + 3 * length);
  int32_t written = 0;
  int32_t substitutions = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(&(*output)[offset], static_cast<int32_t>(3 * length), &written, src,
                     static_cast<int32_t>(length), kReplacementCharacter, &substitutions,
                     &status);
  if (U_FAILURE(status)) written = 0;
  output->resize(offset + static_cast<std::size_t>(written));
  return U_SUCCESS(status) && substitutions == 0;
}

}  // namespace

bool UTF8ToUTF16(const char* src, std::size_t length, string16* output) {
  output->clear();
  bool wellFormed = true;
  std::size_t begin = 0;
  while (begin < length) {
    std::size_t end = length - begin > kMaxChunk ? Utf8ChunkEnd(src, begin, begin + kMaxChunk)
                                                 : length;
    wellFormed = AppendUtf8Chunk(src + begin, end - begin, output) && wellFormed;
    begin = end;
  }
  return wellFormed;
}

std::string UTF16ToUTF8(const string16& utf16) {
  std::string output;
  const std::size_t length = utf16.size();
  std::size_t begin = 0;
  while (begin < length) {
    std::size_t end = length - begin > kMaxChunk / 2 ? begin + kMaxChunk / 2 : length;
    // Keep a surrogate pair in one piece.
    if (end < length && U16_IS_LEAD(utf16[end - 1])) --end;
    AppendUtf16Chunk(utf16.data() + begin, end - begin, &output);
    begin = end;
  }
  return output;
}

}  // namespace platform
}  // namespace velto
