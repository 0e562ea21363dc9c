// The storing rule of the calculations: a result is computed and stored only
// when its key finds a slot; the value is narrowed to float32, rounded to 3
// (forces in kN) or 1 (stresses, percentages, moduli) decimals as
// fixed-decimal formatting rounds (half away from zero on the exact binary
// value, whatever the locale) and stored as float32 in that slot of Jg.
#pragma once

#include <functional>

#include "platform/text.h"

// The float32 value rounded to decimals as "0.000" / "0.0" formatting and
// reading back would give it.
float Round_decimals(float value, int decimals);

// Stores value() under key when the key finds a slot; the value is computed
// only then, so that a result not asked for raises no arithmetic error.
void Store_result(const Text& key, const std::function<double()>& value, int decimals);
