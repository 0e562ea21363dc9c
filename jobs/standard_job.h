// The optional "standard" block of a job file: what the standards-based
// evaluation beside the method takes from the job (force band, a fixed
// modulus, the quantities to report, the n-value's range, the final
// cross-section, the time channel, the classes and measurement limits of the
// uncertainty, whether the true curve is printed, an extensometer taken off
// on purpose and the crosshead channel that carries the extension on).
//
// Conventions: the band is in percent of Fm, the fixed modulus in GPa as the
// file gives it; symbols are as the evaluation names them ("Rp0.2", "ReH");
// the n-value's range in percent of plastic strain, final sizes in mm.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <tmet/standard_hardening.h>
#include <tmet/standard_reduction_of_area.h>
#include <tmet/standard_uncertainty.h>

namespace tmet::jobs {

struct Standard_job {
  std::optional<std::array<double, 2>> band_percent;  // [lower, upper]
  std::optional<double> fixed_E_GPa;
  bool through_origin = false;
  // The quantities to report, in the evaluation's order; all when absent.
  // An "Rp…" or "Rt…" symbol also asks for that extension.
  std::optional<std::vector<std::string>> report;
  // The metal the specimen is of ("steel"), whose modulus band the
  // plausibility checks hold the fitted modulus against.
  std::optional<std::string> material;
  std::optional<tmet::standard::Hardening_range> n_range;  // 10 %–Ag when absent
  tmet::standard::Final_section final_section;              // for Z
  std::optional<std::string> time_channel;                  // name of the curve's time column
  tmet::standard::Uncertainty_inputs uncertainty;
  bool true_curve = false;                                   // print the true curve in the JSON output
  // The extensometer was taken off on purpose at this extension (mm); past
  // it the extension is carried on by the channel named crosshead.
  std::optional<double> extensometer_removed_at_mm;
  std::optional<std::string> crosshead;
};

// Reads the block; a Host_error names the file and the field that is wrong.
Standard_job Read_standard_block(const nlohmann::json& value, const std::string& path);

// The extension in percent of a symbol "Rp0.5", "Rpc1", "Rt0.5", "Rtc2"
// with the lead given ("Rp", "Rt"), or nothing.
std::optional<double> Extension_of_symbol(const std::string& symbol, const std::string& lead);

}  // namespace tmet::jobs

