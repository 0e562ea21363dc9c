// The English meaning of a calculation status code, for the bindings: the
// component's table of meanings (<tmet/status_meanings.h>), the same texts as
// tmet run's "status_meaning" and docs/status-codes.md.
#pragma once

#include <cstdint>

namespace tmet::jobs {

// "success: every wanted result was calculated", "upper yield point not
// found automatically", ... for any code (below 1 is success).
const char* Status_meaning(int code);

}  // namespace tmet::jobs
