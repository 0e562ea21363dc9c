// What the standards-based evaluation of a tensile job gives beside the
// strengths and elongations: the n-value, Z, the work to Fm and to
// fracture, the true curve up to Fm, the testing rates (with a time
// channel) and the expanded uncertainty of each quantity.
#pragma once

#include <optional>
#include <string>

#include <tmet/standard_energy.h>
#include <tmet/standard_hardening.h>
#include <tmet/standard_reduction_of_area.h>
#include <tmet/standard_test_rate.h>
#include <tmet/standard_true_curve.h>
#include <tmet/standard_uncertainty.h>

namespace tmet::jobs {

struct Standard_further {
  tmet::standard::Hardening_fit n;
  tmet::standard::Quantity Z;
  tmet::standard::Final_section final_section;
  tmet::standard::Energy energy;
  tmet::standard::True_curve true_curve;  // made only when the job asks for it
  bool print_true_curve = false;          // the job asked for it (JSON output, figure)
  tmet::standard::Test_rates rates;     // No_time without a time channel
  std::string time_channel;             // the column the rates were read from, when one
  tmet::standard::Uncertainty_budget uncertainty;
};

}  // namespace tmet::jobs
