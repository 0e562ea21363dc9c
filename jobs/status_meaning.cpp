/*
 * Looks up a code's meaning; codes outside 16 bits become 0 when negative, else 15, as narrowing
 * would wrap them.
 */
#include "jobs/status_meaning.h"

#include <tmet/status_meanings.h>

namespace tmet::jobs {


const char* Status_meaning(int code) {
  if (code < -32768 || code > 32767) return Status_meaning_of(code < 0 ? int16_t{0} : int16_t{15});
  return Status_meaning_of(static_cast<int16_t>(code));
}

}  // namespace tmet::jobs
