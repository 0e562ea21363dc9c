// The review of a job's specimen values before it runs, so that the method's
// results say which of them a size could not give, instead of the job being
// refused or of results that look right: the shape names (Chinese, or the
// English aliases round, rectangle, tube; any other text is the component's
// area form, a being the cross-section itself), and for every size whether
// it is given, usable or 0. A size is looked at only where a wanted result
// uses it: a result that needs a size the specimen does not give, or gives
// wrong, is not calculated (with the reason), one calculated from a size
// given as 0 keeps the method's value with a warning, and the job runs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "jobs/job.h"

namespace tmet::jobs {

struct Specimen_review {
  // The values as Set_Data takes them: the shape in the component's words,
  // a size it could not take (a text that is no number, beyond the float
  // range) left empty.
  std::array<Specimen_value, 9> values;
  // Per Val1 slot, what is wrong with the size ("" when nothing): "is
  // missing", "must be a positive number (mm), not -3".
  std::array<std::string, 9> problems;
  std::array<bool, 9> zero{};  // sizes given as 0
  // What the host says about the specimen beside the results (the area form).
  std::vector<std::string> information;
};

// Reviews the specimen of a job: every size, whatever the method (a value
// the component could not take is left empty for all of them); the
// information about the shape for the methods that calculate (the tensile
// and the compression method), which alone use the sizes.
Specimen_review Review_specimen(const Job& job);

// Why a result of the method is not one of this specimen: a size it needs
// has a problem ("" when none). name: a result name ("σb(Mpa)") or symbol.
std::string Size_reason(const Job& job, const Specimen_review& review, const std::string& name);

// The warning for a result calculated from a size given as 0 ("" when none).
std::string Zero_size_warning(const Job& job, const Specimen_review& review, const std::string& name);

// After the method divided by zero, with a stand-in for each size the
// specimen does not give: a Host_error naming the size, given as 0, that a
// wanted result divides by (wanted: output symbols or result names; the
// stored settings' when the job has no settings block); returns when no
// size is to blame.
void Explain_division_by_zero(const Job& job, const Specimen_review& review, const std::vector<std::string>& wanted);

// The English name of a shape the component knows ("round" for "圆形"), or
// the text itself.
std::string Shape_english_name(const std::string& shape);

// Whether a result name or symbol is the elongation after fracture ("δ5").
bool Is_fracture_elongation_name(const std::string& name);

}  // namespace tmet::jobs
