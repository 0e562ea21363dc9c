// What the workstation says about an evaluation's outcome: the status code,
// the component's message and the follow-up the component started.
#pragma once

#include <string>

#include "studio/model/studio_test.h"

namespace tmet::studio {

// "status 0: success" or "status 6: <meaning> — <what to do>", then the
// notes and warnings about the specimen, each message with its English
// meaning and the follow-up, one line each.
std::string Status_text(const Test_result& result);

// True when the outcome is a success (no failure returned, code below 1).
bool Evaluated_ok(const Test_result& result);

}  // namespace tmet::studio

