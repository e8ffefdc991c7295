// Taking a mutex that its holders keep for a few instructions only, as the
// threads of a run do at every file: a thread that finds it held tries
// again for a moment before it sleeps, since going to sleep and being woken
// cost more than the wait, and the thread that wakes another pays a system
// call for it too.
#ifndef TOVU_TOOL_BRIEF_LOCK_H
#define TOVU_TOOL_BRIEF_LOCK_H

#include <mutex>

namespace tovu_tool {

// Tries before sleeping: a few microseconds, more than a holder keeps the
// mutex unless it was preempted, when sleeping is right.
constexpr int kBriefLockTries = 200;

// Tells the core that this thread waits on another, which lets the core's
// other work go first.
inline void waitAMoment() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
  asm volatile("yield");
#endif
}

inline std::unique_lock<std::mutex> lockBriefHeld(std::mutex& mutex) {
  for (int i = 0; i < kBriefLockTries; ++i) {
    if (mutex.try_lock()) {
      return std::unique_lock<std::mutex>(mutex, std::adopt_lock);
    }
    waitAMoment();
  }
  return std::unique_lock<std::mutex>(mutex);
}

// Locks again a lock that was unlocked.
inline void relockBriefHeld(std::unique_lock<std::mutex>& lock) {
  std::mutex& mutex = *lock.mutex();
  lock = lockBriefHeld(mutex);
}

}  // namespace tovu_tool

#endif
