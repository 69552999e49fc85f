// One object per thread that outlives nothing it should not: made on the
// thread's first use, destroyed when the thread ends, and known to be gone
// afterwards. Internal: not installed, and may change at any time.
//
//   std::vector<Clone>* clones = ThreadSlot<std::vector<Clone>>::get();
//   if (clones == nullptr) { /* the thread is ending: work without it */ }
#ifndef VELTO_COMMON_INTERNAL_REGEX_THREAD_SLOT_H_
#define VELTO_COMMON_INTERNAL_REGEX_THREAD_SLOT_H_

namespace velto {
namespace internal {
namespace regex {

// A thread's objects and a process's statics are destroyed in an order that
// no library controls: on the main thread every thread-local object goes
// before the statics, and among thread-local objects the one made last goes
// first. A destructor that runs after the slot's object (a static pattern,
// or a thread-local made before the slot was first used) may still call in;
// get() then answers null instead of handing out freed memory. The flag
// that says so has no destructor, so it stays readable to the thread's end.
template <typename T>
class ThreadSlot {
 public:
  // The calling thread's object, or null once it has been destroyed.
  static T* get() {
    if (gone_) return nullptr;
    return &holder_.object;
  }

 private:
  struct Holder {
    T object;
    // Runs before `object` is destroyed, so no call from its members'
    // destructors can reach it either.
    ~Holder() { gone_ = true; }
  };

  static inline thread_local bool gone_ = false;
  static inline thread_local Holder holder_;
};

}  // namespace regex
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_REGEX_THREAD_SLOT_H_
