// velto::vSharedRegex: one compiled pattern that any number of threads may
// search at once, answering as vRegex does.
//
//   static const std::unique_ptr<velto::vSharedRegex> kDigits(
//       velto::vSharedRegex::create("[0-9]+", true));
//   // on any thread, at the same time:
//   int32_t start = -1;
//   uint32_t length = 0;
//   if (kDigits && kDigits->find(line, &start, &length, 0)) { ... }
#ifndef VELTO_COMMON_SHARED_REGEX_H_
#define VELTO_COMMON_SHARED_REGEX_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Export.h"
#include "RegularExpression.h"
#include "String.h"

namespace velto {

// The pattern is compiled once, by create(), into an expression that is
// never searched itself. Each thread searches through its own clone of it
// (ICU's clones share the compiled pattern), made on the thread's first
// search and reused by its later ones: no lock is taken on the search path.
// A thread keeps the clones of the 16 shared patterns it searched most
// recently; a 17th pushes out the oldest, which is cloned again when next
// used, and a thread's clones are freed when it ends. A search made after
// that, from the destructor of a static or thread-local object, clones the
// pattern for that call alone, and destroying the object then is safe too.
//
// Every search member answers exactly as the same member of a vRegex
// holding this pattern, limits included, and sets
// vRegex::lastStatusOnThisThread(). A clone keeps no UTF-8 subject between
// calls (unlike vRegex::find), so each UTF-8 find() decodes its subject: walk
// many matches with allMatches().
//
// The object itself must outlive every search through it and must not be
// destroyed while one runs; setLimits() may be called at any time, from any
// thread, and reaches searches that start afterwards.
class VELTO_EXPORT vSharedRegex {
 public:
  // The pattern forms, the "/i" suffix, the compile limits and the log line
  // for a pattern that does not compile are vRegex::create's; null then.
  // The caller deletes the object.
  static vSharedRegex* create(const vString& pattern, bool caseSensitive);
  static vSharedRegex* create(const unsigned int* pattern, bool caseSensitive);
  static vSharedRegex* create(const unsigned short* pattern, bool caseSensitive);
  static vSharedRegex* create(const char* pattern, bool caseSensitive);
  static vSharedRegex* create(const std::string& pattern, bool caseSensitive);

  ~vSharedRegex();
  vSharedRegex(const vSharedRegex&) = delete;
  vSharedRegex& operator=(const vSharedRegex&) = delete;

  // As vRegex::find, vRegex::matches and vRegex::allMatches.
  bool find(const vString& subject, int32_t* matchStart, uint32_t* matchLength,
            uint32_t startIndex) const;
  bool find(const unsigned short* subject, int32_t* matchStart, uint32_t* matchLength,
            uint32_t startIndex) const;
  bool find(const std::string& subject, int32_t* matchStart, uint32_t* matchLength,
            uint32_t startIndex) const;
  bool find(const char* subject, int32_t* matchStart, uint32_t* matchLength,
            uint32_t startIndex) const;
  bool find(const unsigned int* subject, uint32_t subjectLength, int32_t* matchStart,
            uint32_t* matchLength, uint32_t startIndex) const;

  // Whether the whole subject from `startIndex` matches, as vRegex::matches.
  bool matches(const vString& subject, uint32_t startIndex) const;
  bool matches(const unsigned short* subject, uint32_t startIndex) const;
  bool matches(const std::string& subject, uint32_t startIndex) const;
  bool matches(const char* subject, uint32_t startIndex) const;
  bool matches(const unsigned int* subject, uint32_t subjectLength, uint32_t startIndex) const;

  // The walk searches a clone of its own, as vRegex's does.
  vRegexMatches allMatches(const vString& subject, uint32_t startIndex = 0) const;
  vRegexMatches allMatches(vString&& subject, uint32_t startIndex = 0) const = delete;
  vRegexMatches allMatches(const unsigned short* subject, uint32_t startIndex = 0) const;
  vRegexMatches allMatches(const std::string& subject, uint32_t startIndex = 0) const;
  vRegexMatches allMatches(const char* subject, uint32_t startIndex = 0) const;
  vRegexMatches allMatches(const unsigned int* subject, uint32_t subjectLength,
                           uint32_t startIndex = 0) const;

  // Bounds every search that starts afterwards, on every thread; created
  // objects start with vRegex::defaultLimits().
  void setLimits(const vRegex::Limits& limits);
  vRegex::Limits limits() const;

 private:
  vSharedRegex(vRegex* prototype, uint64_t id);
  // The expression one call searches: the calling thread's clone, with the
  // current limits, or (from a destructor at the thread's end, after the
  // thread's clones are freed) a clone made for that call alone.
  struct Local {
    vRegex* regex = nullptr;
    std::unique_ptr<vRegex> single;
  };
  Local local() const;

  vRegex* prototype_;  // owned; never searched
  uint64_t id_;        // never reused, so a thread never takes a stale clone for this one
  std::atomic<uint32_t> matchSteps_;
  std::atomic<uint32_t> stackBytes_;
};

}  // namespace velto

#endif  // VELTO_COMMON_SHARED_REGEX_H_
