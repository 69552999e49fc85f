// What a value holds after construction: storage of about its length, per
// script, measured as the usable size of the heap block that holds its units;
// and a 400 MiB CJK text converting (on 32-bit ARM the bound of one unit per
// byte would not even fit the string's maximum size at 512 MiB).
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/String.h"

namespace velto {
namespace {

// The bytes of the heap block that holds the units of `value`, which must be
// too long for the string's inline buffer. The allocator's own figure: under
// AddressSanitizer and valgrind the size asked for, with glibc that rounded
// up to its granule (a page for large blocks).
std::size_t HeldBy(const vString& value) {
  return malloc_usable_size(const_cast<unsigned short*>(value.data()));
}

// `bytes` bytes of UTF-8 made of repetitions of `sample`, cut to whole
// repetitions.
std::string Repeated(const std::string& sample, std::size_t bytes) {
  const std::size_t wanted = bytes / sample.size() * sample.size();
  std::string text;
  text.reserve(wanted);
  text = sample;
  // Doubling: a few hundred MiB in a few copies, even under an emulator.
  while (text.size() * 2 <= wanted) text += text;
  text.append(text, 0, wanted - text.size());
  return text;
}

// The storage of a value of `units` units with nothing to spare: the units
// and the terminating zero.
std::size_t Exact(std::size_t units) { return (units + 1) * sizeof(unsigned short); }

// At most the exact storage and the allocator's rounding (a granule for small
// blocks, a page for large ones). The bound of one unit per byte that this
// replaces held up to three times the exact storage.
std::size_t Allowed(std::size_t units) { return Exact(units) + 64 + Exact(units) / 128; }

// A value decoded from UTF-8 may keep 16 spare units, or a sixteenth of its
// length, beside the allocator's rounding: storage of one unit per byte
// fits Latin-like text without a measuring pass.
std::size_t AllowedFromUtf8(std::size_t units) {
  const std::size_t spare = units / 16 > 16 ? units / 16 : 16;
  return Allowed(units) + spare * sizeof(unsigned short);
}

// Values shorter than this may live in the string's inline buffer.
constexpr uint32_t kHeapUnits = 32;

struct Script {
  const char* name;
  std::string sample;   // UTF-8
  double unitsPerByte;  // 0 where letters of several lengths mix
};

const std::vector<Script>& Scripts() {
  static const std::vector<Script> scripts = {
      {"ASCII", "plain text, ", 1.0},
      {"Latin accents", "naïve café à déjà vu, ", 0.0},
      {"Cyrillic", "съешь же ещё этих мягких, ", 0.0},
      {"CJK", "中文字符和标点。", 1.0 / 3},
      {"emoji", "😀😁😂🤣", 0.5},
  };
  return scripts;
}

TEST(Memory, AValueFromUtf8HoldsItsLengthPerScript) {
  for (const Script& script : Scripts()) {
    for (const std::size_t bytes : {std::size_t{100}, std::size_t{3000}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::string(script.name) + ", " + std::to_string(bytes) + " bytes");
      const std::string text = Repeated(script.sample, bytes);
      const vString value(text.data(), static_cast<uint32_t>(text.size()));
      const std::size_t units = value.length();
      ASSERT_GE(units, kHeapUnits);
      const std::size_t held = HeldBy(value);
      if (script.unitsPerByte != 0) {
        EXPECT_EQ(units, static_cast<std::size_t>(
                             static_cast<double>(text.size()) * script.unitsPerByte + 0.5));
      }
      EXPECT_LE(held, AllowedFromUtf8(units)) << units << " units";
      // The figures, for the record: the storage needed and the block held.
      std::printf("%-14s %8zu bytes of UTF-8: %8zu units, %8zu bytes needed, %8zu held\n",
                  script.name, text.size(), units, Exact(units), held);
    }
  }
}

TEST(Memory, IllFormedUtf8IsTrimmedToItsLength) {
  // Lone continuation bytes give more units than the estimate counts, cut
  // four-byte sequences fewer; either way the value ends near its length.
  const std::string samples[] = {Repeated("\x80\xBF", 3000),
                                 Repeated("\xF0\x9F"
                                          "a",
                                          3000),
                                 Repeated("\xF4\x90\x80\x80", 3000)};
  for (const std::string& text : samples) {
    const vString value(text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_GE(value.length(), kHeapUnits);
    EXPECT_LE(HeldBy(value), AllowedFromUtf8(value.length())) << value.length() << " units";
  }
}

TEST(Memory, EveryOtherConstructionHoldsItsLength) {
  const std::u16string units(3000, u'\x4E2D');
  std::vector<unsigned int> values(3000, 0x1F600);
  values.push_back(0);
  const vString half(units.substr(0, 1500));
  struct Case {
    const char* name;
    vString (*make)(const std::u16string&, const std::vector<unsigned int>&, const vString&);
  };
  const Case cases[] = {
      {"view", [](const std::u16string& u, const std::vector<unsigned int>&,
                  const vString&) { return vString(std::u16string_view(u)); }},
      {"utf16 array",
       [](const std::u16string& u, const std::vector<unsigned int>&, const vString&) {
         return vString(reinterpret_cast<const unsigned short*>(u.c_str()), vString::npos);
       }},
      {"utf32", [](const std::u16string&, const std::vector<unsigned int>& v,
                   const vString&) { return vString(v.data(), vString::npos); }},
      {"operator+", [](const std::u16string&, const std::vector<unsigned int>&,
                       const vString& h) { return h + h; }},
  };
  for (const Case& c : cases) {
    const vString value = c.make(units, values, half);
    ASSERT_GE(value.length(), 3000u) << c.name;
    EXPECT_LE(HeldBy(value), Allowed(value.length())) << c.name;
  }
}

TEST(Memory, A400MiBCjkTextConverts) {
  constexpr std::size_t kBytes = std::size_t{400} << 20;  // 139,810,133 ideographs and a bit
  std::string text = Repeated("\xE4\xB8\xAD", kBytes);    // 中
  const vString value(text.data(), static_cast<uint32_t>(text.size()));
  const std::size_t units = text.size() / 3;
  ASSERT_EQ(value.length(), units);
  EXPECT_LE(HeldBy(value), AllowedFromUtf8(units));
  EXPECT_EQ(value[0], 0x4E2D);
  EXPECT_EQ(value[static_cast<uint32_t>(units - 1)], 0x4E2D);
  EXPECT_EQ(value.count(uint32_t{0x4E2D}), units);
}

}  // namespace
}  // namespace velto
