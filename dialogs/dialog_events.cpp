#include "dialogs/dialog_events.h"

#include <utility>

#include "platform/thread_storage.h"

namespace tmet {

namespace {

struct Dialog_event_hook {
  const void* owner = nullptr;
  std::function<void()> menu_data;
};

Dialog_event_hook& Hook() {
  [[gnu::tls_model("initial-exec")]] static thread_local Dialog_event_hook* hook = nullptr;
  return Thread_object(hook);
}

}  // namespace

void Install_dialog_event_hook(const void* owner, std::function<void()> menu_data) {
  Hook() = {owner, std::move(menu_data)};
}

void Remove_dialog_event_hook(const void* owner) {
  if (Hook().owner == owner) Hook() = {};
}

const void* Dialog_event_hook_owner() { return Hook().owner; }

void Raise_menu_data() {
  // A copy: the handler may install another hook.
  std::function<void()> menu_data = Hook().menu_data;
  if (menu_data) menu_data();
}

}  // namespace tmet
