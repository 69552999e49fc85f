// Regular expressions at volume: every match of a UTF-8 text through the
// walk, against the same walk over the text held as a vString and against
// the find() loop; the one-shot vString::matches against a precompiled
// find(); one shared pattern searched from 1, 4 and 16 threads.
//
// The text is a generated Cyrillic log (two bytes a letter), one number in
// about every 100 bytes, so a MiB holds some 10,000 matches of [0-9]+.
#include <unicode/uregex.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/Suites.h"
#include "common/RegularExpression.h"
#include "common/SharedRegex.h"

namespace velto_bench {

namespace {

const char kDigits[] = "[0-9]+";

// A log of `bytes` bytes (cut at a line), the same on every run.
const std::string& CyrillicLog(std::size_t bytes) {
  static std::map<std::size_t, std::string> made;
  std::string& text = made[bytes];
  if (!text.empty()) return text;
  static const char* const kWords[] = {
      "\xD1\x81\xD0\xBE\xD0\xB1\xD1\x8B\xD1\x82\xD0\xB8\xD0\xB5",  // событие
      "\xD0\xBE\xD0\xB1\xD1\x80\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBE",
      "\xD1\x83\xD1\x81\xD0\xBF\xD0\xB5\xD1\x88\xD0\xBD\xD0\xBE",  // успешно
      "\xD0\xB7\xD0\xB0\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81",          // запрос
      "\xD0\xBE\xD1\x82\xD0\xB2\xD0\xB5\xD1\x82",                  // ответ
      "\xD1\x81\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80",          // сервер
  };
  uint32_t state = 12345;
  std::string line;
  while (text.size() < bytes) {
    line.clear();
    for (int w = 0; w < 6; ++w) {
      state = state * 1103515245u + 12345u;
      line += kWords[(state >> 16) % 6];
      line += ' ';
      if (w == 2) line += std::to_string((state >> 8) % 100000) + ' ';
    }
    line += '\n';
    if (text.size() + line.size() > bytes) break;
    text += line;
  }
  return text;
}

const Size kWalkSizes[] = {
    {"64K", 64 << 10}, {"256K", 256 << 10}, {"1M", 1 << 20}, {"4M", 4 << 20}};

// Number of matches and a sum over their positions: the answer to compare.
struct Walked {
  uint64_t count = 0;
  uint64_t sum = 0;
  bool operator==(const Walked& o) const { return count == o.count && sum == o.sum; }
};

template <typename Subject>
Walked WalkAll(const velto::vRegex& regex, const Subject& subject) {
  Walked w;
  for (const velto::vRegexMatch& m : regex.allMatches(subject)) {
    ++w.count;
    w.sum += static_cast<uint64_t>(m.start()) * 3 + m.length();
  }
  return w;
}

// The loop a caller writes with find(): bytes of the UTF-8 subject.
Walked FindLoop(const velto::vRegex& regex, const std::string& subject) {
  Walked w;
  int32_t start = -1;
  uint32_t length = 0;
  for (uint32_t at = 0; regex.find(subject, &start, &length, at);) {
    ++w.count;
    w.sum += static_cast<uint64_t>(start) * 3 + length;
    at = static_cast<uint32_t>(start) + (length == 0 ? 1 : length);
  }
  return w;
}

// The vString walk counts units, the others bytes: compare counts and
// the UTF-8 walk's answer against the find loop's.
void RegisterAllMatches(const Size& size) {
  Register(BenchName("RegexAllMatches", kOurs, "cyrillic-log", size.label),
           [size](benchmark::State& state) {
             const std::string& text = CyrillicLog(size.bytes);
             std::unique_ptr<velto::vRegex> regex(velto::vRegex::create(kDigits, true));
             const velto::vString value(text.data(), Length32(text.size()));
             const Walked ours = WalkAll(*regex, text);
             if (!Verified(state, ours.count == WalkAll(*regex, value).count && ours.count > 0,
                           "the walk over UTF-8 and over a vString differ")) {
               return;
             }
             for (auto _ : state) benchmark::DoNotOptimize(WalkAll(*regex, text));
             SetInputBytes(state, text.size());
             state.counters["matches"] = static_cast<double>(ours.count);
           });
  Register(BenchName("RegexAllMatches", "vstring", "cyrillic-log", size.label),
           [size](benchmark::State& state) {
             const std::string& text = CyrillicLog(size.bytes);
             std::unique_ptr<velto::vRegex> regex(velto::vRegex::create(kDigits, true));
             const velto::vString value(text.data(), Length32(text.size()));
             for (auto _ : state) benchmark::DoNotOptimize(WalkAll(*regex, value));
             SetInputBytes(state, text.size());
           });
  if (size.bytes > (1 << 20)) return;  // k finds of n bytes each: too long to repeat
  Register(BenchName("RegexAllMatches", "findloop", "cyrillic-log", size.label),
           [size](benchmark::State& state) {
             const std::string& text = CyrillicLog(size.bytes);
             std::unique_ptr<velto::vRegex> regex(velto::vRegex::create(kDigits, true));
             if (!Verified(state, FindLoop(*regex, text) == WalkAll(*regex, text),
                           "the find loop and the walk differ")) {
               return;
             }
             for (auto _ : state) benchmark::DoNotOptimize(FindLoop(*regex, text));
             SetInputBytes(state, text.size());
           });
}

// ---- The one-shot members -----------------------------------------------------------

struct OneShot {
  const char* name;
  const char* pattern;
};

const OneShot kOneShots[] = {
    {"email", "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"},
    {"phone", "\\d{3}-\\d{4}"},
    {"word", "\\bpriority\\b/i"},
};

// A 70-byte subject with one match of each pattern.
const char kShortSubject[] = "Ticket 42 from jane.doe@example.org, call 555-0199, Priority high";

struct Found {
  bool found = false;
  int32_t start = -1;
  int32_t length = 0;
  bool operator==(const Found& o) const {
    return found == o.found && start == o.start && length == o.length;
  }
};

Found OneShotMatch(const velto::vString& text, const velto::vString& pattern) {
  Found f;
  f.found = text.matches(pattern, &f.start, &f.length, true, 0);
  return f;
}

Found PrecompiledFind(const velto::vRegex& regex, const velto::vString& text) {
  Found f;
  uint32_t length = 0;
  f.found = regex.find(text, &f.start, &length, 0);
  f.length = static_cast<int32_t>(length);
  return f;
}

Found CompileEachCall(const velto::vString& pattern, const velto::vString& text) {
  std::unique_ptr<velto::vRegex> regex(velto::vRegex::create(pattern, true));
  return regex ? PrecompiledFind(*regex, text) : Found();
}

// The one-shot member with UTF-8 positions (a UTF-8 pattern) and the find()
// it answers as: the same precompiled expression over the subject's UTF-8.
Found OneShotMatchUtf8(const velto::vString& text, const char* pattern) {
  Found f;
  f.found = text.matches(pattern, &f.start, &f.length, true, 0);
  return f;
}

Found PrecompiledFindUtf8(const velto::vRegex& regex, const std::string& utf8) {
  Found f;
  uint32_t length = 0;
  f.found = regex.find(utf8, &f.start, &length, 0);
  f.length = static_cast<int32_t>(length);
  return f;
}

void RegisterOneShotUtf8(const OneShot& shot) {
  Register(BenchName("RegexOneShot", kOurs, std::string(shot.name) + "-utf8", "70B"),
           [shot](benchmark::State& state) {
             const velto::vString text(kShortSubject, velto::vString::npos);
             std::unique_ptr<velto::vRegex> regex(velto::vRegex::create(shot.pattern, true));
             const Found ours = OneShotMatchUtf8(text, shot.pattern);
             if (!Verified(state, ours.found && ours == PrecompiledFindUtf8(*regex, text.toUTF8()),
                           "vString::matches differs from vRegex::find over UTF-8")) {
               return;
             }
             for (auto _ : state) benchmark::DoNotOptimize(OneShotMatchUtf8(text, shot.pattern));
           });
  Register(BenchName("RegexOneShot", "precompiled", std::string(shot.name) + "-utf8", "70B"),
           [shot](benchmark::State& state) {
             const std::string utf8 = velto::vString(kShortSubject, velto::vString::npos).toUTF8();
             std::unique_ptr<velto::vRegex> regex(velto::vRegex::create(shot.pattern, true));
             for (auto _ : state) benchmark::DoNotOptimize(PrecompiledFindUtf8(*regex, utf8));
           });
}

void RegisterOneShot(const OneShot& shot) {
  Register(BenchName("RegexOneShot", kOurs, shot.name, "70B"), [shot](benchmark::State& state) {
    const velto::vString text(kShortSubject, velto::vString::npos);
    const velto::vString pattern(shot.pattern, velto::vString::npos);
    std::unique_ptr<velto::vRegex> regex(velto::vRegex::create(pattern, true));
    const Found ours = OneShotMatch(text, pattern);
    if (!Verified(state, ours.found && ours == PrecompiledFind(*regex, text),
                  "vString::matches differs from vRegex::find")) {
      return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(OneShotMatch(text, pattern));
  });
  Register(BenchName("RegexOneShot", "precompiled", shot.name, "70B"),
           [shot](benchmark::State& state) {
             const velto::vString text(kShortSubject, velto::vString::npos);
             std::unique_ptr<velto::vRegex> regex(velto::vRegex::create(shot.pattern, true));
             for (auto _ : state) benchmark::DoNotOptimize(PrecompiledFind(*regex, text));
           });
  Register(BenchName("RegexOneShot", "compile-each-call", shot.name, "70B"),
           [shot](benchmark::State& state) {
             const velto::vString text(kShortSubject, velto::vString::npos);
             const velto::vString pattern(shot.pattern, velto::vString::npos);
             for (auto _ : state) benchmark::DoNotOptimize(CompileEachCall(pattern, text));
           });
}

// ---- One pattern, many threads ---------------------------------------------------------

const std::string& SharedSubject() {
  static const std::string& subject = CyrillicLog(4 << 10);
  return subject;
}

// The matches of the 4 KiB log, found one find() after another.
template <typename Regex>
uint64_t CountMatches(const Regex& regex, const velto::vString& text) {
  int32_t start = -1;
  uint32_t length = 0;
  uint64_t count = 0;
  for (uint32_t at = 0; regex.find(text, &start, &length, at);
       at = static_cast<uint32_t>(start) + length) {
    ++count;
  }
  return count;
}

// `regexOfThread` gives the expression each thread searches with.
template <typename RegexOfThread>
void RegisterThreaded(const std::string& implementation, int threads, RegexOfThread regexOfThread) {
  benchmark::RegisterBenchmark(
      BenchName("RegexShared", implementation, "cyrillic-log-4K", "t" + std::to_string(threads))
          .c_str(),
      [regexOfThread](benchmark::State& state) {
        const auto& regex = regexOfThread();
        const std::string& bytes = SharedSubject();
        const velto::vString text(bytes.data(), Length32(bytes.size()));
        for (auto _ : state) benchmark::DoNotOptimize(CountMatches(*regex, text));
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
      })
      ->Threads(threads)
      ->UseRealTime();
}

void RegisterShared(int threads) {
  RegisterThreaded(kOurs, threads, [] {
    static const std::unique_ptr<velto::vSharedRegex> shared(
        velto::vSharedRegex::create(kDigits, true));
    return shared.get();
  });
  RegisterThreaded("vregex-per-thread", threads, [] {
    return std::unique_ptr<velto::vRegex>(velto::vRegex::create(kDigits, true));
  });
}

}  // namespace

void RegisterRegexWalkBenchmarks() {
  for (const Size& size : kWalkSizes) RegisterAllMatches(size);
  for (const OneShot& shot : kOneShots) {
    RegisterOneShot(shot);
    RegisterOneShotUtf8(shot);
  }
  // Built here, before any thread runs, as a program would at start-up.
  SharedSubject();
  for (int threads : {1, 4, 16}) RegisterShared(threads);
}

}  // namespace velto_bench
