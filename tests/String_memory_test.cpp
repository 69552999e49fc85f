// What a value holds after construction: storage of about its length, per
// script, measured by the bytes this program's operator new hands out and
// gets back; and a 400 MiB CJK text converting (on 32-bit ARM the bound of
// one unit per byte would not even fit the string's maximum size at 512 MiB).
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/String.h"

namespace {

// The bytes now allocated through operator new, each block's size kept in
// front of it.
std::atomic<std::size_t> g_liveBytes{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t bytes) {
  void* block = std::malloc(bytes + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = bytes;
  g_liveBytes += bytes;
  return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  g_liveBytes -= *static_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

namespace velto {
namespace {

// The bytes that `make` leaves allocated: what the value it returns holds.
template <typename Make>
std::size_t HeldBy(Make make, vString* value) {
  const std::size_t before = g_liveBytes.load();
  *value = make();
  return g_liveBytes.load() - before;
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
// and the terminating zero. Allocators round blocks up a little; more than
// this slack would be the worst-case bound left behind.
std::size_t Exact(std::size_t units) { return (units + 1) * sizeof(unsigned short); }
constexpr std::size_t kSlackBytes = 32;

struct Script {
  const char* name;
  std::string sample;  // UTF-8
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
      vString value;
      const std::size_t held = HeldBy(
          [&] { return vString(text.data(), static_cast<uint32_t>(text.size())); }, &value);
      const std::size_t units = value.length();
      if (script.unitsPerByte != 0) {
        EXPECT_EQ(units, static_cast<std::size_t>(static_cast<double>(text.size()) * script.unitsPerByte + 0.5));
      }
      EXPECT_LE(held, Exact(units) + kSlackBytes) << units << " units";
      // The figures, for the record: bytes held against bytes of text.
      std::printf("%-14s %8zu bytes of UTF-8: %8zu units, %8zu bytes held\n", script.name,
                  text.size(), units, held);
    }
  }
}

TEST(Memory, IllFormedUtf8IsTrimmedToItsLength) {
  // Lone continuation bytes give more units than the estimate counts, cut
  // four-byte sequences fewer; either way the value ends near its length.
  const std::string samples[] = {Repeated("\x80\xBF", 3000), Repeated("\xF0\x9F" "a", 3000),
                                 Repeated("\xF4\x90\x80\x80", 3000)};
  for (const std::string& text : samples) {
    vString value;
    const std::size_t held = HeldBy(
        [&] { return vString(text.data(), static_cast<uint32_t>(text.size())); }, &value);
    EXPECT_LE(held, Exact(value.length()) + kSlackBytes) << value.length() << " units";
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
      {"utf16 array", [](const std::u16string& u, const std::vector<unsigned int>&,
                         const vString&) {
         return vString(reinterpret_cast<const unsigned short*>(u.c_str()), vString::npos);
       }},
      {"utf32", [](const std::u16string&, const std::vector<unsigned int>& v,
                   const vString&) { return vString(v.data(), vString::npos); }},
      {"operator+", [](const std::u16string&, const std::vector<unsigned int>&,
                       const vString& h) { return h + h; }},
  };
  for (const Case& c : cases) {
    vString value;
    const std::size_t held = HeldBy([&] { return c.make(units, values, half); }, &value);
    EXPECT_LE(held, Exact(value.length()) + kSlackBytes) << c.name;
    EXPECT_GE(value.length(), 3000u) << c.name;
  }
}

TEST(Memory, A400MiBCjkTextConverts) {
  constexpr std::size_t kBytes = std::size_t{400} << 20;  // 139,810,133 ideographs and a bit
  std::string text = Repeated("\xE4\xB8\xAD", kBytes);  // 中
  vString value;
  const std::size_t held = HeldBy(
      [&] { return vString(text.data(), static_cast<uint32_t>(text.size())); }, &value);
  const std::size_t units = text.size() / 3;
  ASSERT_EQ(value.length(), units);
  EXPECT_LE(held, Exact(units) + kSlackBytes);
  EXPECT_EQ(value[0], 0x4E2D);
  EXPECT_EQ(value[static_cast<uint32_t>(units - 1)], 0x4E2D);
  EXPECT_EQ(value.count(uint32_t{0x4E2D}), units);
}

}  // namespace
}  // namespace velto
