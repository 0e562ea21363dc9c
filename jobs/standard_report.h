// What the standards-based evaluation of a job's curve gave, beside the
// method's answer: the options it ran with, its result, the quantities the
// job asked to report and the warnings about the method's answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <tmet/standard_evaluation.h>

#include "jobs/standard_further.h"

namespace tmet::jobs {

struct Standard_report {
  tmet::standard::Options options;
  tmet::standard::Standard_result result;
  std::optional<std::vector<std::string>> report;  // symbols asked for; all when absent
  std::vector<std::string> method_warnings;
  uint8_t load_channel = 0;
  uint8_t deformation_channel = 0;
  tmet::standard::Specimen specimen;        // as evaluated
  std::optional<Standard_further> further;  // tensile jobs: n, Z, work, true curve, rates, uncertainty

  // The quantities to print, in the evaluation's order.
  std::vector<const tmet::standard::Quantity*> Reported() const;
};

}  // namespace tmet::jobs

