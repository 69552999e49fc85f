// Searches made while a thread or the process ends: a static or
// thread-local object that searches a vSharedRegex, destroys one or calls
// vString's one-shot pattern members from its destructor, after or before
// the thread's clones and pattern cache are destroyed. Each scenario is one
// process, because the fault shows only at exit: it prints how many lines
// it will write, then one line per check, several of them from destructors
// that run after main() returns. A failed check aborts; RegexExitOrder.cmake
// runs it and fails unless it exits 0 with every line there.
//
// Usage: RegexExitOrder_test [statics|thread|main-thread-locals|all]
// (no argument, or any other, runs "all", so the memcheck stage runs it too).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "common/SharedRegex.h"
#include "common/String.h"

namespace {

using velto::vSharedRegex;
using velto::vString;

const char kSubject[] = "xx ab xx";
constexpr int32_t kExpectedStart = 3;
constexpr int32_t kExpectedLength = 2;

void Report(bool ok, const std::string& what) {
  // Buffered on purpose: a crash at exit loses it, which the runner sees.
  std::printf("%s %s\n", ok ? "ok" : "BAD", what.c_str());
  if (!ok) {
    // From a destructor after main() the exit status is already chosen.
    std::fflush(stdout);
    std::abort();
  }
}

void CheckShared(const vSharedRegex* regex, const std::string& what) {
  int32_t start = -1;
  uint32_t length = 0;
  const bool found = regex != nullptr && regex->find(std::string(kSubject), &start, &length, 0);
  Report(found && start == kExpectedStart && length == static_cast<uint32_t>(kExpectedLength),
         what + " find");
}

void CheckOneShot(const std::string& what) {
  int32_t start = -1;
  int32_t length = 0;
  const bool found = vString(kSubject).matches(vString("a[b]"), &start, &length, true, 0);
  Report(found && start == kExpectedStart && length == kExpectedLength, what + " matches");
}

// Searches its own shared pattern and the one-shot members when destroyed,
// then destroys the pattern.
struct Prober {
  explicit Prober(const char* label) : name(label), regex(vSharedRegex::create("a+b", true)) {}
  ~Prober() {
    CheckShared(regex.get(), name);
    CheckOneShot(name);
    regex.reset();
    Report(true, name + " destroyed");
  }
  std::string name;
  std::unique_ptr<vSharedRegex> regex;
};
constexpr int kLinesPerProber = 3;

// The usage SharedRegex.h opens with: function-local statics, each searched
// once on the main thread, destroyed after the thread's clones.
const vSharedRegex* Digits() {
  static const std::unique_ptr<vSharedRegex> kDigits(vSharedRegex::create("[0-9]+", true));
  return kDigits.get();
}
const vSharedRegex* Letters() {
  static const std::unique_ptr<vSharedRegex> kLetters(vSharedRegex::create("[a-z]+", true));
  return kLetters.get();
}

int Statics() {
  // Made before this thread's first search, and (below) after it.
  static Prober early("static prober made first");
  int32_t start = -1;
  uint32_t length = 0;
  Report(Digits()->find(std::string("ab 42"), &start, &length, 0) && start == 3,
         "static digits searched");
  Report(Letters()->find(std::string("42 ab"), &start, &length, 0) && start == 3,
         "static letters searched");
  CheckOneShot("main thread");  // the thread's cache now holds the pattern
  // Made after the patterns, so destroyed before them but after the thread's
  // clones and cache.
  static Prober prober("static prober made last");
  return 3 + 2 * kLinesPerProber;
}

// On a thread of its own: one prober made before the thread's first search
// (so destroyed after its clones and cache) and one made after it (so
// destroyed before them).
int Thread() {
  std::thread worker([] {
    thread_local Prober before("thread prober made first");
    (void)before;
    CheckShared(before.regex.get(), "thread prober made first, while running");
    CheckOneShot("thread prober made first, while running");
    thread_local Prober after("thread prober made last");
    (void)after;
  });
  worker.join();
  return 2 + 2 * kLinesPerProber;
}

int MainThreadLocals() {
  thread_local Prober before("main-thread prober made first");
  (void)before;
  CheckShared(before.regex.get(), "main-thread prober, while running");
  thread_local Prober after("main-thread prober made last");
  (void)after;
  return 1 + 2 * kLinesPerProber;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc > 1 ? argv[1] : "all";
  int lines = 0;
  // Announce the count first: the lines from destructors come after main().
  const bool all =
      scenario != "statics" && scenario != "thread" && scenario != "main-thread-locals";
  if (all || scenario == "statics") lines += 3 + 2 * kLinesPerProber;
  if (all || scenario == "thread") lines += 2 + 2 * kLinesPerProber;
  if (all || scenario == "main-thread-locals") lines += 1 + 2 * kLinesPerProber;
  std::printf("lines %d\n", lines);
  int run = 0;
  if (all || scenario == "thread") run += Thread();
  if (all || scenario == "main-thread-locals") run += MainThreadLocals();
  if (all || scenario == "statics") run += Statics();
  return run == lines ? 0 : 1;
}
