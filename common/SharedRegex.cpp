// vSharedRegex: a prototype compiled once, and per thread a short list of
// clones keyed by the shared object's id.
#include "common/SharedRegex.h"

#include <unicode/uregex.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "common/internal/regex/Engine.h"
#include "common/internal/regex/Internals.h"
#include "common/internal/regex/ThreadSlot.h"

namespace velto {

namespace {

constexpr std::size_t kClonesPerThread = 16;

std::atomic<uint64_t> g_nextId{1};

struct Clone {
  uint64_t id;
  std::unique_ptr<vRegex> regex;
};

// The calling thread's clones, most recently used first.
using CloneList = std::vector<Clone>;

// The loading thread makes its list before any static of the program
// exists, so that on that thread (usually the main one) the list is gone,
// and known to be, by the time a static pattern is destroyed or searched at
// exit; a list first made from such a destructor would never be freed.
[[maybe_unused]] const bool g_loadingThreadList =
    internal::regex::ThreadSlot<CloneList>::get() != nullptr;

std::unique_ptr<vRegex> NewClone(const vRegex& prototype) {
  // Without a clone, searches find nothing, as an object without an expression.
  auto regex = std::make_unique<vRegex>(
      internal::regex::CloneExpression(internal::regex::RegexInternals::EngineOf(prototype).regex));
  internal::regex::RegexInternals::KeepNoSubjects(regex.get());
  return regex;
}

// The thread's clone for `id`, or, once the thread's list is gone (a
// destructor running at the thread's end), a clone for this call alone.
vRegex* ThreadClone(uint64_t id, const vRegex& prototype, std::unique_ptr<vRegex>* single) {
  CloneList* clones = internal::regex::ThreadSlot<CloneList>::get();
  if (clones == nullptr) {
    *single = NewClone(prototype);
    return single->get();
  }
  for (std::size_t i = 0; i < clones->size(); ++i) {
    if ((*clones)[i].id != id) continue;
    if (i != 0) {
      std::rotate(clones->begin(), clones->begin() + static_cast<std::ptrdiff_t>(i),
                  clones->begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    return clones->front().regex.get();
  }
  std::unique_ptr<vRegex> regex = NewClone(prototype);
  if (clones->size() >= kClonesPerThread) clones->pop_back();
  clones->insert(clones->begin(), Clone{id, std::move(regex)});
  return clones->front().regex.get();
}

void DropClone(uint64_t id) {
  CloneList* clones = internal::regex::ThreadSlot<CloneList>::get();
  if (clones == nullptr) return;  // already freed with the thread's list
  clones->erase(std::remove_if(clones->begin(), clones->end(),
                               [id](const Clone& clone) { return clone.id == id; }),
                clones->end());
}

}  // namespace

vSharedRegex::vSharedRegex(vRegex* prototype, uint64_t id)
    : prototype_(prototype),
      id_(id),
      matchSteps_(prototype->limits().matchSteps),
      stackBytes_(prototype->limits().stackBytes) {}

vSharedRegex::~vSharedRegex() {
  // Other threads' clones go with their lists; they share ICU's pattern,
  // which lives until the last clone closes.
  DropClone(id_);
  delete prototype_;
}

vSharedRegex* vSharedRegex::create(const vString& pattern, bool caseSensitive) {
  vRegex* prototype = vRegex::create(pattern, caseSensitive);
  if (prototype == nullptr) return nullptr;
  return new vSharedRegex(prototype, g_nextId.fetch_add(1, std::memory_order_relaxed));
}

vSharedRegex* vSharedRegex::create(const unsigned int* pattern, bool caseSensitive) {
  return create(vString(pattern, vString::npos), caseSensitive);
}

vSharedRegex* vSharedRegex::create(const unsigned short* pattern, bool caseSensitive) {
  return create(vString(pattern, vString::npos), caseSensitive);
}

vSharedRegex* vSharedRegex::create(const char* pattern, bool caseSensitive) {
  return create(vString(pattern, vString::npos), caseSensitive);
}

vSharedRegex* vSharedRegex::create(const std::string& pattern, bool caseSensitive) {
  return create(pattern.c_str(), caseSensitive);
}

vSharedRegex::Local vSharedRegex::local() const {
  Local local;
  vRegex* regex = ThreadClone(id_, *prototype_, &local.single);
  const vRegex::Limits wanted = limits();
  const vRegex::Limits held = regex->limits();
  if (held.matchSteps != wanted.matchSteps || held.stackBytes != wanted.stackBytes) {
    regex->setLimits(wanted);
  }
  local.regex = regex;
  return local;
}

void vSharedRegex::setLimits(const vRegex::Limits& limits) {
  matchSteps_.store(limits.matchSteps, std::memory_order_relaxed);
  stackBytes_.store(limits.stackBytes, std::memory_order_relaxed);
}

vRegex::Limits vSharedRegex::limits() const {
  vRegex::Limits limits;
  limits.matchSteps = matchSteps_.load(std::memory_order_relaxed);
  limits.stackBytes = stackBytes_.load(std::memory_order_relaxed);
  return limits;
}

bool vSharedRegex::find(const vString& subject, int32_t* matchStart, uint32_t* matchLength,
                        uint32_t startIndex) const {
  return local().regex->find(subject, matchStart, matchLength, startIndex);
}

bool vSharedRegex::find(const unsigned short* subject, int32_t* matchStart, uint32_t* matchLength,
                        uint32_t startIndex) const {
  return local().regex->find(subject, matchStart, matchLength, startIndex);
}

bool vSharedRegex::find(const std::string& subject, int32_t* matchStart, uint32_t* matchLength,
                        uint32_t startIndex) const {
  return local().regex->find(subject, matchStart, matchLength, startIndex);
}

bool vSharedRegex::find(const char* subject, int32_t* matchStart, uint32_t* matchLength,
                        uint32_t startIndex) const {
  return local().regex->find(subject, matchStart, matchLength, startIndex);
}

bool vSharedRegex::find(const unsigned int* subject, uint32_t subjectLength, int32_t* matchStart,
                        uint32_t* matchLength, uint32_t startIndex) const {
  return local().regex->find(subject, subjectLength, matchStart, matchLength, startIndex);
}

bool vSharedRegex::matches(const vString& subject, uint32_t startIndex) const {
  return local().regex->matches(subject, startIndex);
}

bool vSharedRegex::matches(const unsigned short* subject, uint32_t startIndex) const {
  return local().regex->matches(subject, startIndex);
}

bool vSharedRegex::matches(const std::string& subject, uint32_t startIndex) const {
  return local().regex->matches(subject, startIndex);
}

bool vSharedRegex::matches(const char* subject, uint32_t startIndex) const {
  return local().regex->matches(subject, startIndex);
}

bool vSharedRegex::matches(const unsigned int* subject, uint32_t subjectLength,
                           uint32_t startIndex) const {
  return local().regex->matches(subject, subjectLength, startIndex);
}

vRegexMatches vSharedRegex::allMatches(const vString& subject, uint32_t startIndex) const {
  return local().regex->allMatches(subject, startIndex);
}

vRegexMatches vSharedRegex::allMatches(const unsigned short* subject, uint32_t startIndex) const {
  return local().regex->allMatches(subject, startIndex);
}

vRegexMatches vSharedRegex::allMatches(const std::string& subject, uint32_t startIndex) const {
  return local().regex->allMatches(subject, startIndex);
}

vRegexMatches vSharedRegex::allMatches(const char* subject, uint32_t startIndex) const {
  return local().regex->allMatches(subject, startIndex);
}

vRegexMatches vSharedRegex::allMatches(const unsigned int* subject, uint32_t subjectLength,
                                       uint32_t startIndex) const {
  return local().regex->allMatches(subject, subjectLength, startIndex);
}

}  // namespace velto
