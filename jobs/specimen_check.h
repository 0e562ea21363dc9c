// The checks of a job's specimen values, made by the host before anything
// runs or is saved, so that a wrong specimen gives an error naming its field
// instead of results that look right: the shape names (Chinese, or the
// English aliases round, rectangle, tube, and "area" when a is the
// cross-section itself), positive finite sizes, and the sizes that the
// wanted results divide by.
#pragma once

#include <string>
#include <vector>

#include "jobs/job.h"

namespace tmet::jobs {

// Checks the values given and turns an English shape name into the
// component's; a Host_error names the job file and the field.
void Check_specimen_values(Job& job);

// Checks that the specimen gives what the wanted results need: a and its
// shape for stresses and moduli, gauge for extensions and the modulus, l0 and
// lu for the elongation after fracture. wanted holds output symbols ("σb",
// "δ5") or result names ("σb(Mpa)", "δ50(%)"); only the tensile and the
// compression method calculate, so other methods need nothing.
void Check_specimen_needs(const Job& job, const std::vector<std::string>& wanted);

// After a division by zero in the evaluation of a job without a settings
// block: the method's stored settings want a result that divides by a size the
// specimen does not give. A Host_error names the missing field (a when both are);
// with both given it returns and the division is reported as it is.
void Check_sizes_for_stored_outputs(const Job& job);

// The English name of a shape the component knows ("round" for "圆形"), or
// the text itself.
std::string Shape_english_name(const std::string& shape);

// Whether the job gives l0 and lu; without both the elongation after
// fracture is not calculated.
bool Gives_fracture_lengths(const Job& job);

// Whether a result name or symbol is the elongation after fracture ("δ5").
bool Is_fracture_elongation_name(const std::string& name);

}  // namespace tmet::jobs

