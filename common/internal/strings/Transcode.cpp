// UTF-8 <-> UTF-16 by hand rather than through ICU's converters: the
// benchmark's FromUTF8 and ToUTF8 rows measure these faster on every kind of
// text, and the tests and fuzzers hold their output to ICU's, substitution
// included, on both the vector and the plain C++ paths.
#include "common/internal/strings/Transcode.h"

#include <cstdint>

#include "common/kernels/Kernels.h"
#include "common/unicode/Utf16.h"
#include "common/unicode/Utf8Sequence.h"

namespace velto {
namespace internal {
namespace strings {

namespace {

using kernels::KernelTable;
using kernels::Unit;

// ---- UTF-8 to UTF-16 ----------------------------------------------------

// Bytes decoded on the stack at once: a text of at most this many is decoded
// there in one call and copied in at its size.
constexpr std::size_t kPieceBytes = 4096;

// A longer value whose first bytes are Latin-like (nearly a unit per byte)
// is written once, by the kernel, straight into storage of the bound, one
// unit per byte, without a measuring pass. Other text is measured first
// (the bound of one unit per byte triples the storage of CJK text, and on
// 32-bit machines alone exceeds the string's maximum size for 512 MiB of
// it). Decoding into scratch of the bound and copying out, tried before,
// made 64 KiB texts several times slower (two large blocks per value: the
// allocator hands their pages back and faults them in again on every call).

// The first bytes that decide.
constexpr std::size_t kSampleBytes = 256;

// Spare units a decoded value may keep: 16, or a sixteenth of its length.
std::size_t AllowedSlack(std::size_t units) { return units / 16 > 16 ? units / 16 : 16; }

// Bytes decoded per call straight into the value.
constexpr std::size_t kFilledBytes = 8192;

// Where a piece that starts at `start` and takes at most `most` bytes ends:
// moved back to the byte that begins the sequence there. A byte that is no
// continuation byte always begins one; when the three bytes before the
// point are continuation bytes too, no sequence reaches across it.
std::size_t Utf8PieceEnd(const uint8_t* src, std::size_t length, std::size_t start,
                         std::size_t most) {
  if (length - start <= most) return length;
  const std::size_t stop = start + most;
  for (std::size_t back = 0; back < 4; ++back) {
    if (!unicode::IsContinuationByte(src[stop - back])) return stop - back;
  }
  return stop;
}

void TrimUnits(string16* output) {
  if (output->capacity() - output->size() > AllowedSlack(output->size())) {
    output->shrink_to_fit();
  }
}

bool Utf8ToUtf16With(const KernelTable& kernels, const char* bytes, std::size_t length,
                     string16* output) {
  const auto* src = reinterpret_cast<const uint8_t*>(bytes);
  bool wellFormed = true;
  output->clear();
  if (length == 0) {
    TrimUnits(output);
    return true;
  }
  if (length <= kPieceBytes) {
    // One call, and the value made at its size: no measuring pass, and a
    // copy cheaper than the measure or the zero fill of sized storage.
    Unit piece[kPieceBytes];
    const std::size_t units = kernels.utf8ToUtf16(src, length, piece, &wellFormed);
    output->assign(piece, units);
    TrimUnits(output);
    return wellFormed;
  }
  if (16 * (kSampleBytes - kernels.utf16SizeOfUtf8(src, kSampleBytes)) > kSampleBytes ||
      length > output->max_size()) {
    // Measured, then decoded in stack pieces appended: on dense text the
    // copy of a piece costs no more than sizing the value (a zero fill) and
    // fewer instructions on the plain C++ path.
    output->reserve(kernels.utf16SizeOfUtf8(src, length));
    Unit piece[kPieceBytes];
    for (std::size_t in = 0; in < length;) {
      const std::size_t stop = Utf8PieceEnd(src, length, in, kPieceBytes);
      const std::size_t units = kernels.utf8ToUtf16(src + in, stop - in, piece, &wellFormed);
      output->append(piece, units);
      in = stop;
    }
    // Only ill-formed text strays from the measure.
    TrimUnits(output);
    return wellFormed;
  }
  // Latin-like: storage of the bound, sized a piece before each call (C++17
  // has no way to size a string without writing its units, and a fill of a
  // piece at a time stays in the cache for the kernel's writes), trimmed
  // should the text turn dense after its first bytes.
  output->reserve(length);
  std::size_t out = 0;
  for (std::size_t in = 0; in < length;) {
    const std::size_t stop = Utf8PieceEnd(src, length, in, kFilledBytes);
    output->resize(out + (stop - in));
    out += kernels.utf8ToUtf16(src + in, stop - in, &(*output)[out], &wellFormed);
    in = stop;
  }
  output->resize(out);
  TrimUnits(output);
  return wellFormed;
}

// ---- UTF-16 to UTF-8 ----------------------------------------------------

// Units per piece encoded on the stack before it is appended.
constexpr std::size_t kEncodePieceUnits = 4096;

// The end of the piece that starts at `start`: kEncodePieceUnits on, or one
// further when a pair straddles that point. Only a high half followed by a
// low half is a pair: an unpaired high half before the point must not pull
// the first half of the next pair into this piece.
std::size_t PieceEnd(const char16* src, std::size_t length, std::size_t start) {
  if (length - start <= kEncodePieceUnits) return length;
  const std::size_t stop = start + kEncodePieceUnits;
  return unicode::IsHighSurrogate(src[stop - 1]) && unicode::IsLowSurrogate(src[stop]) ? stop + 1
                                                                                       : stop;
}

// Bytes to reserve for the units from `done` on, `written` bytes having come
// of the first `done` units: every unit takes a byte, and the rest is
// guessed from the share of longer forms so far, an eighth over. A short
// guess is mended once (the rest is measured then), a long one trimmed.
std::size_t GuessRest(std::size_t done, std::size_t written, std::size_t length) {
  const std::size_t rest = length - done;
  const double extra = static_cast<double>(written - done) / static_cast<double>(done);
  const double guess = static_cast<double>(rest) * (1.0 + extra * 1.125) + 64.0;
  const double most = 3.0 * static_cast<double>(rest);
  return static_cast<std::size_t>(guess < most ? guess : most);
}

// Spare bytes beyond which an encoded string gives its storage back: an
// eighth of its size, and never less than this.
constexpr std::size_t kEncodedSlack = 64;

// One pass over the units: each piece is encoded on the stack and appended,
// so the output is written once, without first measuring it or filling it
// with zeros. Its storage is reserved from the first piece's mix of forms.
std::string Utf16ToUtf8With(const KernelTable& kernels, const string16& utf16) {
  const char16* src = utf16.data();
  const std::size_t length = utf16.size();
  char piece[3 * (kEncodePieceUnits + 1)];
  std::size_t in = PieceEnd(src, length, 0);
  std::size_t bytes = length == 0 ? 0 : kernels.utf16ToUtf8(src, in, piece);
  std::string output;
  if (in == length) {
    output.assign(piece, bytes);
    return output;
  }
  output.reserve(bytes + GuessRest(in, bytes, length));
  output.append(piece, bytes);
  bool measured = false;
  while (in < length) {
    const std::size_t stop = PieceEnd(src, length, in);
    bytes = kernels.utf16ToUtf8(src + in, stop - in, piece);
    if (!measured && output.capacity() - output.size() < bytes) {
      // The guess was short: the rest is measured once, and the string
      // moves to storage of exactly the size.
      measured = true;
      std::string exact;
      exact.reserve(output.size() + bytes + kernels.utf8SizeOfUtf16(src + stop, length - stop));
      exact.append(output);
      output.swap(exact);
    }
    output.append(piece, bytes);
    in = stop;
  }
  const std::size_t spare = output.capacity() - output.size();
  if (spare > kEncodedSlack && spare > output.size() / 8) output.shrink_to_fit();
  return output;
}

}  // namespace

bool Utf8ToUtf16(const char* src, std::size_t length, string16* output) {
  return Utf8ToUtf16With(kernels::Active(), src, length, output);
}

std::string Utf16ToUtf8(const string16& utf16) { return Utf16ToUtf8With(kernels::Active(), utf16); }

std::size_t Utf16SizeOfUtf8(const char* src, std::size_t length) {
  return kernels::Active().utf16SizeOfUtf8(reinterpret_cast<const uint8_t*>(src), length);
}

}  // namespace strings
}  // namespace internal
}  // namespace velto
