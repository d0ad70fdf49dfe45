#include "idlehook/IdleHook.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "idlehook/IdleSource.h"
#include "idlehook/TickCount.h"

namespace {

using horalux::MonotonicTickCount;
using horalux::idle::IdleSource;

// The library's state, one for the process. The two times are each read
// and written as one atomic 32-bit value; the source is used under the
// lock, so that a call from another thread cannot see it half gone.
std::atomic<std::uint32_t> lastEventTime{0};
std::atomic<std::uint32_t> installTime{0};
std::mutex sourceLock;
bool watching = false;
std::unique_ptr<IdleSource> source;

}  // namespace

extern "C" {

std::uint32_t GETLASTEVENTTIME() {
  std::lock_guard lock(sourceLock);
  if (!watching) return lastEventTime.load();
  const std::uint32_t now = MonotonicTickCount();
  std::uint32_t last = now;
  // Without a source, or when it cannot tell now, the user counts as busy.
  if (const auto idle = source ? source->IdleMilliseconds() : std::nullopt) {
    // The later of the install time and the last input, taken on the
    // distance back from now, so that it holds across the 2^32 wrap.
    const std::uint32_t install = installTime.load();
    const std::uint32_t sinceInstall = now - install;
    last = *idle >= sinceInstall ? install : now - static_cast<std::uint32_t>(*idle);
  }
  lastEventTime.store(last);
  return last;
}

void INSTALLHOOK() {
  std::lock_guard lock(sourceLock);
  try {
    source = horalux::idle::ChooseIdleSource(horalux::idle::CurrentSessionEnvironment());
  } catch (...) {
    // Out of memory: watch without a source, which never starts the saver.
    source.reset();
  }
  watching = true;
  const std::uint32_t now = MonotonicTickCount();
  installTime.store(now);
  lastEventTime.store(now);
}

void REMOVEHOOK() {
  std::lock_guard lock(sourceLock);
  watching = false;
  source.reset();
}

std::int16_t WEP(std::int16_t) {
  REMOVEHOOK();
  return 1;
}
}
