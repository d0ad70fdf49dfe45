#include "platform/qt/QtBeep.h"

#include <dlfcn.h>

#include <QApplication>
#include <QMetaObject>
#include <cstdint>

namespace horalux {
namespace {

// The few entry points of libcanberra that a beep needs, declared here so
// that neither its header nor the library itself is needed to build.
struct ca_context;
using ContextCreate = int (*)(ca_context**);
using ContextDestroy = int (*)(ca_context*);
using ContextChangeProps = int (*)(ca_context*, ...);
using ContextPlay = int (*)(ca_context*, std::uint32_t, ...);
using ContextCancel = int (*)(ca_context*, std::uint32_t);

constexpr std::uint32_t kBeepSound = 1;
// After this many beeps in a row that found no sound, the machine is taken
// to have none, and the rest of the run rings the bell straight away.
constexpr int kFailuresBeforeGivingUp = 2;
// More beeps than this waiting for the sound server are dropped: an alarm
// that rings faster than the sounds can start gains nothing by a backlog.
constexpr int kMaximumPending = 4;

class Canberra {
 public:
  Canberra() {
    library_ = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library_) return;
    create_ = reinterpret_cast<ContextCreate>(dlsym(library_, "ca_context_create"));
    destroy_ = reinterpret_cast<ContextDestroy>(dlsym(library_, "ca_context_destroy"));
    changeProps_ = reinterpret_cast<ContextChangeProps>(dlsym(library_, "ca_context_change_props"));
    play_ = reinterpret_cast<ContextPlay>(dlsym(library_, "ca_context_play"));
    cancel_ = reinterpret_cast<ContextCancel>(dlsym(library_, "ca_context_cancel"));
    if (!create_ || !destroy_ || !changeProps_ || !play_ || !cancel_ || create_(&context_) != 0) {
      context_ = nullptr;
      return;
    }
    changeProps_(context_, "application.name", "HORALUX", "application.id", "horalux",
                 static_cast<const char*>(nullptr));
  }
  // The library stays loaded until the process ends: it loads a backend
  // of its own, and the sound server's client library keeps memory and
  // threads that must not lose their code under them.
  ~Canberra() {
    if (context_) destroy_(context_);
  }
  Canberra(const Canberra&) = delete;
  Canberra& operator=(const Canberra&) = delete;

  // Plays a short event of the sound theme, its bell or else its message
  // sound; false when neither could be started. The theme's alarm sound is
  // not one: it lasts seconds, and an alarm's beeps come a second or less
  // apart.
  bool Play() {
    if (!context_) return false;
    // One beep at a time: a new beep cuts the sound of the previous one, so
    // that the beeps of an alarm stay apart as their interval says.
    cancel_(context_, kBeepSound);
    for (const char* sound : {"bell", "message"}) {
      if (play_(context_, kBeepSound, "event.id", sound, "event.description", "Alarm",
                "canberra.cache-control", "permanent", static_cast<const char*>(nullptr)) == 0) {
        return true;
      }
    }
    return false;
  }

 private:
  void* library_ = nullptr;
  ca_context* context_ = nullptr;
  ContextCreate create_ = nullptr;
  ContextDestroy destroy_ = nullptr;
  ContextChangeProps changeProps_ = nullptr;
  ContextPlay play_ = nullptr;
  ContextCancel cancel_ = nullptr;
};

// The display's bell, rung from the thread of the window system.
void RingBell() {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(
        app, [] { QApplication::beep(); }, Qt::QueuedConnection);
  }
}

}  // namespace

QtBeep::~QtBeep() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void QtBeep::Beep() {
  {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    if (pending_ < kMaximumPending) ++pending_;
  }
  wake_.notify_one();
}

void QtBeep::Run() {
  Canberra canberra;
  int failures = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || pending_ > 0; });
    if (stopping_) return;
    --pending_;
    lock.unlock();
    if (failures < kFailuresBeforeGivingUp && canberra.Play()) {
      failures = 0;
    } else {
      ++failures;
      RingBell();
    }
    lock.lock();
  }
}

}  // namespace horalux
