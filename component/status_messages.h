// The calculation status codes: the operator message of each (method, code)
// and the follow-up that Set_Data attaches to a failed calculation.
#pragma once

#include <cstdint>

#include "platform/text.h"

enum class Status_follow_up { None, Dialog, Menus };

// The message shown for a status code of a method (1 tensile, 2 compression),
// or nullptr when that code has no message for that method.
const char16_t* Status_message(int16_t proc_no, int16_t code);

// Codes below 1 need nothing; 1 to 9 open the method's dialog on its
// settings tab; 10 and above raise MenuData.
Status_follow_up Follow_up_of(int16_t code);
