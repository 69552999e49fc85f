// Real text (bench/make_corpus.py builds it from Debian's translated manual
// pages and message catalogues): the conversions, ASCII-folding comparison
// and substring search against ICU and Qt's QString, the class a C++ user
// would otherwise pick. The corpus directory is named by VELTO_BENCH_CORPUS
// (scripts/bench sets it); without it these rows are not registered.
//
// With -DVELTO_BENCH_SIMDUTF=DIR (a simdutf source tree or its
// amalgamation, never part of this repository) the conversions also get
// simdutf rows: its validating converters with the implementation it picks
// for this CPU, into a new worst-case buffer (no fill, no measuring pass).
// They reject ill-formed input instead of substituting U+FFFD, so the rows
// are compared on well-formed text only and report an error otherwise.
#include <unicode/ustring.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#if defined(VELTO_BENCH_HAVE_QT)
#include <QtCore/QByteArray>
#include <QtCore/QString>
#endif

#if defined(VELTO_BENCH_HAVE_SIMDUTF)
#include <memory>

#include "simdutf.h"
#endif

#include "bench/Suites.h"

namespace velto_bench {

namespace {

// Each name is both the stem of a corpus file, as in "french.txt", and the input part of the row
// names.
const char* const kScripts[] = {"english",  "french", "german", "russian", "chinese",
                                "japanese", "arabic", "hindi",  "emoji"};

// The label, not the byte count, goes into the cache key of GetRealText and into the row names, so
// two sizes must not share a label.
const Size kRealSizes[] = {{"100B", 100}, {"4K", 4096}, {"64K", 65536}, {"1M", 1 << 20}};

// One cut of one corpus file in every form the rows need. All members derive from utf8 and are
// filled once by GetRealText; the benchmarks only read them.
struct RealText {
  std::string utf8;
  std::u16string utf16;
  velto::vString value;
  velto::vString swapped;  // ASCII letters in the other case
  std::u16string swappedUnits;
};

// The first `bytes` bytes of the file, cut back to a character boundary.
std::string ReadCut(const std::string& path, std::size_t bytes) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  if (text.size() > bytes) {
    // text[end] can be read because the text is longer than the limit here. The loop steps back
    // while the first byte to be dropped is a continuation byte. If a two-byte character fills
    // bytes 99 and 100 and the limit is 100, byte 100 is a continuation and byte 99 is not, so 99
    // bytes remain. A file no longer than the limit is kept whole.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
  }
  return text;
}

// Loads a text on its first use and then returns the cached one, so repeated runs of a row do not
// read the file again. The cache holds pointers that are never freed, so the references handed out
// stay valid when the vector grows. The key leaves out the directory, which is the same for every
// call in a process.
const RealText& GetRealText(const std::string& dir, const std::string& script, const Size& size) {
  static std::vector<std::pair<std::string, RealText*>> cache;
  const std::string key = script + "/" + size.label;
  for (const auto& entry : cache) {
    if (entry.first == key) return *entry.second;
  }
  auto* t = new RealText;
  t->utf8 = ReadCut(dir + "/" + script + ".txt", size.bytes);
  t->utf16 = Utf16FromUtf8(t->utf8);
  t->value = ValueOf(t->utf16);
  t->swappedUnits = t->utf16;
  for (auto& unit : t->swappedUnits) {
    // The two cases of an ASCII letter differ only in bit 0x20: 'a' is 0x61 and 'A' is 0x41.
    // Everything else stays, accented letters included, so the copy has the same length and equals
    // the text under ASCII folding.
    if ((unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z')) unit ^= 0x20;
  }
  t->swapped = ValueOf(t->swappedUnits);
  cache.emplace_back(key, t);
  return *t;
}

std::u16string DecodeIcu(const std::string& bytes) {
  // One unit per byte is always enough: sequences of one to three bytes give one unit, and four
  // bytes give two. Pure ASCII fills the buffer exactly and leaves no room for a terminator, which
  // ICU reports as a warning that U_SUCCESS still accepts.
  std::u16string out(bytes.size(), u'\0');
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(&out[0], static_cast<int32_t>(bytes.size()), &written, bytes.data(),
                       static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
  // A failed conversion gives an empty string, which the check in the benchmark then finds
  // different from any text that is not empty.
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
  return out;
}

std::string EncodeIcu(const std::u16string& units) {
  // A unit needs at most three bytes. A surrogate pair takes four bytes for its two units, and
  // U+FFFD in place of an unpaired surrogate takes three.
  std::string out(units.size() * 3, '\0');
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(&out[0], static_cast<int32_t>(out.size()), &written, units.data(),
                     static_cast<int32_t>(units.size()), 0xFFFD, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
  return out;
}

#if defined(VELTO_BENCH_HAVE_QT)
// This QString constructor copies the units, so the result does not depend on the lifetime of the
// argument. That matters where a temporary substring is passed in.
QString ToQString(const std::u16string& units) {
  return QString(reinterpret_cast<const QChar*>(units.data()),
                 static_cast<qsizetype>(units.size()));
}

bool SameAsQt(const QString& q, const std::u16string& units) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(q.utf16()),
                             static_cast<std::size_t>(q.size())) == units;
}
#endif

// The needle of the search rows: the text's last 12 units, whose first
// occurrence both implementations must report.
std::u16string NeedleOf(const std::u16string& units) {
  // A text of 12 units or fewer is its own needle. The cut counts units, not characters, so the
  // needle may begin with the second half of a surrogate pair; it is therefore handed on as UTF-16
  // and not converted through UTF-8.
  return units.substr(units.size() > 12 ? units.size() - 12 : 0);
}

// Registers the rows of one script at one size. The lambdas capture copies of the directory,
// script and size and load the text only when they run, so rows left out by the filter read no
// file.
void RegisterScript(const std::string& dir, const std::string& script, const Size& size) {
  const std::string label = size.label;
  // Conversions at every size; comparisons and search at the larger ones.
  Register(BenchName("RealFromUTF8", kOurs, script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    const uint32_t length = Length32(t.utf8.size());
    if (!Verified(state, SameUnits(velto::vString(t.utf8.data(), length), t.utf16), "differs")) {
      return;
    }
    for (auto _ : state) {
      velto::vString value(t.utf8.data(), length);
      benchmark::DoNotOptimize(value);
    }
    // Throughput counts the UTF-8 bytes of the text in both directions, decoding and encoding, so
    // the figures of the conversion rows can be compared with each other.
    SetInputBytes(state, t.utf8.size());
  });
  Register(BenchName("RealFromUTF8", "icu", script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    if (!Verified(state, DecodeIcu(t.utf8) == t.utf16, "differs")) return;
    for (auto _ : state) {
      std::u16string units = DecodeIcu(t.utf8);
      benchmark::DoNotOptimize(units);
    }
    SetInputBytes(state, t.utf8.size());
  });
  Register(BenchName("RealToUTF8", kOurs, script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    if (!Verified(state, t.value.toUTF8() == t.utf8, "differs")) return;
    for (auto _ : state) {
      std::string bytes = t.value.toUTF8();
      benchmark::DoNotOptimize(bytes);
    }
    SetInputBytes(state, t.utf8.size());
  });
  Register(BenchName("RealToUTF8", "icu", script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    if (!Verified(state, EncodeIcu(t.utf16) == t.utf8, "differs")) return;
    for (auto _ : state) {
      std::string bytes = EncodeIcu(t.utf16);
      benchmark::DoNotOptimize(bytes);
    }
    SetInputBytes(state, t.utf8.size());
  });
#if defined(VELTO_BENCH_HAVE_QT)
  Register(BenchName("RealFromUTF8", "qt", script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    const auto length = static_cast<qsizetype>(t.utf8.size());
    if (!Verified(state, SameAsQt(QString::fromUtf8(t.utf8.data(), length), t.utf16), "differs")) {
      return;
    }
    for (auto _ : state) {
      QString value = QString::fromUtf8(t.utf8.data(), length);
      benchmark::DoNotOptimize(value);
    }
    SetInputBytes(state, t.utf8.size());
  });
  Register(BenchName("RealToUTF8", "qt", script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    // The QString is built before the loop, so only the encoding is timed.
    const QString q = ToQString(t.utf16);
    const QByteArray check = q.toUtf8();
    if (!Verified(state,
                  std::string(check.constData(), static_cast<std::size_t>(check.size())) == t.utf8,
                  "differs")) {
      return;
    }
    for (auto _ : state) {
      QByteArray bytes = q.toUtf8();
      benchmark::DoNotOptimize(bytes);
    }
    SetInputBytes(state, t.utf8.size());
  });
#endif
#if defined(VELTO_BENCH_HAVE_SIMDUTF)
  Register(BenchName("RealFromUTF8", "simdutf", script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    // Validation comes first so that ill-formed text is reported as such and not as a plain
    // difference in the result.
    if (!Verified(state, simdutf::validate_utf8(t.utf8.data(), t.utf8.size()),
                  "ill-formed text: simdutf does not substitute U+FFFD")) {
      return;
    }
    {
      // A plain new[] leaves the units uninitialised, whereas std::make_unique would zero them and
      // add a fill to the time. The block ends the life of this buffer before the timed loop
      // allocates its own.
      std::unique_ptr<char16_t[]> out(new char16_t[t.utf8.size()]);
      const std::size_t n = simdutf::convert_utf8_to_utf16(t.utf8.data(), t.utf8.size(), out.get());
      if (!Verified(state, std::u16string_view(out.get(), n) == t.utf16, "differs")) return;
    }
    for (auto _ : state) {
      std::unique_ptr<char16_t[]> out(new char16_t[t.utf8.size()]);
      benchmark::DoNotOptimize(
          simdutf::convert_utf8_to_utf16(t.utf8.data(), t.utf8.size(), out.get()));
      benchmark::DoNotOptimize(out.get());
    }
    SetInputBytes(state, t.utf8.size());
  });
  Register(BenchName("RealToUTF8", "simdutf", script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    // The same bound of three bytes per unit as in EncodeIcu, taken from the text's length without
    // a measuring pass.
    const std::size_t bound = t.utf16.size() * 3;
    {
      std::unique_ptr<char[]> out(new char[bound]);
      const std::size_t n =
          simdutf::convert_utf16_to_utf8(t.utf16.data(), t.utf16.size(), out.get());
      if (!Verified(state, std::string_view(out.get(), n) == t.utf8, "differs")) return;
    }
    for (auto _ : state) {
      std::unique_ptr<char[]> out(new char[bound]);
      benchmark::DoNotOptimize(
          simdutf::convert_utf16_to_utf8(t.utf16.data(), t.utf16.size(), out.get()));
      benchmark::DoNotOptimize(out.get());
    }
    SetInputBytes(state, t.utf8.size());
  });
#endif
  // The 100B and 4K sizes stop here with their conversion rows; 64K is exactly 65536 bytes and
  // goes on.
  if (size.bytes < 65536) return;

  // ASCII-folding equality of the text and its case-swapped copy; the
  // case-sensitive equality of two copies is the yardstick beside Qt.
  Register(BenchName("RealEqualsFold", kOurs, script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    if (!Verified(state, t.value.equals(t.swapped, false), "not equal")) return;
    for (auto _ : state) benchmark::DoNotOptimize(t.value.equals(t.swapped, false));
    SetInputBytes(state, t.utf8.size());
  });
  Register(BenchName("RealEqualsFold", "exact", script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    // Built from the units and not copied from t.value: if copies shared their storage, an
    // equality test could answer without reading the text.
    const velto::vString copy = ValueOf(t.utf16);
    if (!Verified(state, t.value.equals(copy, true), "not equal")) return;
    for (auto _ : state) benchmark::DoNotOptimize(t.value.equals(copy, true));
    SetInputBytes(state, t.utf8.size());
  });
  Register(BenchName("RealStartsWithFold", kOurs, script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    // The prefix is the first half of the case-swapped units. Swapping keeps every position, so it
    // lines up with the text unit for unit, even when the cut falls inside a surrogate pair.
    const velto::vString prefix = ValueOf(t.swappedUnits.substr(0, t.swappedUnits.size() / 2));
    if (!Verified(state, t.value.startsWith(prefix, false), "no prefix")) return;
    for (auto _ : state) benchmark::DoNotOptimize(t.value.startsWith(prefix, false));
    // Only half of the text is compared. Half of the UTF-8 size is close to that but not exact,
    // since the middle unit need not be at the middle byte.
    SetInputBytes(state, t.utf8.size() / 2);
  });
  Register(BenchName("RealIndexOf", kOurs, script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    const velto::vString needle = ValueOf(NeedleOf(t.utf16));
    // The expected position comes from a search and not from the length minus 12, because the last
    // units may also occur earlier in the text. The needle is taken from the text, so find always
    // succeeds.
    const std::size_t expected = t.utf16.find(NeedleOf(t.utf16));
    if (!Verified(state, t.value.indexOf(needle, 0) == expected, "differs")) return;
    for (auto _ : state) benchmark::DoNotOptimize(t.value.indexOf(needle, 0));
    SetInputBytes(state, t.utf8.size());
  });
#if defined(VELTO_BENCH_HAVE_QT)
  Register(BenchName("RealEqualsFold", "qt", script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    const QString a = ToQString(t.utf16);
    const QString b = ToQString(t.swappedUnits);
    // Qt folds case beyond ASCII as well. The two strings differ only in the case of ASCII
    // letters, so both ways of folding must call them equal.
    if (!Verified(state, QString::compare(a, b, Qt::CaseInsensitive) == 0, "not equal")) return;
    for (auto _ : state) benchmark::DoNotOptimize(QString::compare(a, b, Qt::CaseInsensitive));
    SetInputBytes(state, t.utf8.size());
  });
  Register(BenchName("RealStartsWithFold", "qt", script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    const QString a = ToQString(t.utf16);
    const QString prefix = ToQString(t.swappedUnits.substr(0, t.swappedUnits.size() / 2));
    if (!Verified(state, a.startsWith(prefix, Qt::CaseInsensitive), "no prefix")) return;
    for (auto _ : state) benchmark::DoNotOptimize(a.startsWith(prefix, Qt::CaseInsensitive));
    SetInputBytes(state, t.utf8.size() / 2);
  });
  Register(BenchName("RealIndexOf", "qt", script, label), [=](benchmark::State& state) {
    const RealText& t = GetRealText(dir, script, size);
    const QString a = ToQString(t.utf16);
    const QString needle = ToQString(NeedleOf(t.utf16));
    const auto expected = static_cast<qsizetype>(t.utf16.find(NeedleOf(t.utf16)));
    if (!Verified(state, a.indexOf(needle) == expected, "differs")) return;
    for (auto _ : state) benchmark::DoNotOptimize(a.indexOf(needle));
    SetInputBytes(state, t.utf8.size());
  });
#endif
}

}  // namespace

// Must run before the benchmarks start, as all registration must. An empty variable is treated
// like an unset one: a note goes to stderr and the other suites still run.
void RegisterRealTextBenchmarks() {
  const char* dir = std::getenv("VELTO_BENCH_CORPUS");
  if (dir == nullptr || *dir == '\0') {
    std::fprintf(stderr,
                 "VELTO_BENCH_CORPUS is not set: no real-text rows (scripts/bench sets it)\n");
    return;
  }
#if defined(VELTO_BENCH_HAVE_SIMDUTF)
  // Records the simdutf version and the chosen implementation in the report's context, since the
  // simdutf rows depend on both.
  benchmark::AddCustomContext("simdutf",
                              std::string(SIMDUTF_VERSION) + " " +
                                  std::string(simdutf::get_active_implementation()->name()));
#endif
  // Four sizes and nine scripts make 36 calls. Without the Qt and simdutf rows, the 18 calls at
  // the small sizes register four rows each and the 18 at the large sizes eight, 216 in all.
  for (const Size& size : kRealSizes) {
    for (const char* script : kScripts) RegisterScript(dir, script, size);
  }
}

}  // namespace velto_bench
