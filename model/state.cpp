#include "model/state.h"

#include "platform/thread_storage.h"

namespace tmet {

Tmet_state::Tmet_state() = default;
Tmet_state::~Tmet_state() = default;

Tmet_state& State() {
  [[gnu::tls_model("initial-exec")]] static thread_local Tmet_state* state = nullptr;
  return Thread_object(state);
}

}  // namespace tmet
