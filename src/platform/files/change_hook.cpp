#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "platform/files/files.h"

namespace tv::files {

namespace {

std::mutex hook_mutex;
// Read without the mutex at every change, so that a program without a hook
// pays one load per write.
std::atomic<bool> hooked{false};
ChangeHook& hook() {
  static ChangeHook h;
  return h;
}

}  // namespace

void set_change_hook(ChangeHook h) {
  std::lock_guard<std::mutex> g(hook_mutex);
  hooked = static_cast<bool>(h);
  hook() = std::move(h);
}

bool change_allowed(const fs::path& what, Change change, std::string* error) {
  if (!hooked.load(std::memory_order_relaxed)) return true;
  ChangeHook h;
  {
    std::lock_guard<std::mutex> g(hook_mutex);
    if (!hook()) return true;
    h = hook();
  }
  if (h(what, change)) return true;
  if (error) *error = "cannot change " + what.string() + ": no space left on device (injected)";
  return false;
}

namespace {
std::atomic<bool> observed{false};
FileObserver& observer() {
  static FileObserver o;
  return o;
}
}  // namespace

void set_file_observer(FileObserver o) {
  std::lock_guard<std::mutex> g(hook_mutex);
  observer() = std::move(o);
  observed = static_cast<bool>(observer());
}

void tell_file_event(const std::string& path, const FileEvent& event) {
  if (observed.load(std::memory_order_relaxed) && observer()) observer()(path, event);
}

bool change_allowed(const std::string& what, Change change) {
  return !hooked.load(std::memory_order_relaxed) || change_allowed(fs::path(what), change);
}

}  // namespace tv::files
