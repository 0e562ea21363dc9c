#include <tmet/thread_state.h>

#include <memory>
#include <new>

#include <tmet/message_box.h>
#include <tmet/search_kind.h>
#include "dialogs/dialog_events.h"
#include "dialogs/dialog_objects.h"
#include "model/state.h"

namespace tmet {

Tmet_status Reset_thread_state() {
  try {
    // The instance that called Init last owns the dialogs' event hook until it is released.
    if (Dialog_event_hook_owner() != nullptr)
      return {Tmet_error_kind::Internal, "Reset_thread_state: a Tmet_Class of this thread is still in use"};
    Discard_dialog_objects();
    // The state's default construction allocates nothing and cannot throw;
    // the thread's objects themselves are made on first use.
    Tmet_state& state = State();
    std::destroy_at(&state);
    std::construct_at(&state);
    Clear_recorded_message_boxes();
    Set_search_kind(Search_kind::Fast);
  } catch (const std::bad_alloc&) {
    return {Tmet_error_kind::Out_of_memory, "out of memory"};  // short: kept in the string itself
  }
  return Tmet_status::Success();
}

}  // namespace tmet
