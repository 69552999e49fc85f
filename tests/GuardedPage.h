// Memory that ends where the caller's text ends: the bytes are placed at the
// very end of a readable page, and the page after it is mapped without any
// access, so a read one element too far faults at once.
#ifndef VELTO_TESTS_GUARDED_PAGE_H_
#define VELTO_TESTS_GUARDED_PAGE_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace velto {
namespace testing {

class GuardedPage {
 public:
  GuardedPage() {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* address =
        mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) return;
    base_ = static_cast<unsigned char*>(address);
    if (mprotect(base_ + page_, page_, PROT_NONE) != 0) {
      munmap(base_, 2 * page_);
      base_ = nullptr;
    }
  }
  ~GuardedPage() {
    if (base_ != nullptr) munmap(base_, 2 * page_);
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  bool ok() const { return base_ != nullptr; }
  std::size_t capacity() const { return page_; }

  // Copies `count` elements so that the last one ends the readable page and
  // returns where they start. `count * sizeof(T)` must fit in one page.
  template <typename T>
  const T* Place(const T* elements, std::size_t count) {
    unsigned char* at = base_ + page_ - count * sizeof(T);
    if (count != 0) std::memcpy(at, elements, count * sizeof(T));
    return reinterpret_cast<const T*>(at);
  }

 private:
  std::size_t page_ = 0;
  unsigned char* base_ = nullptr;
};

}  // namespace testing
}  // namespace velto

#endif  // VELTO_TESTS_GUARDED_PAGE_H_
