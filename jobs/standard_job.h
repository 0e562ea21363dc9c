// The optional "standard" block of a job file: what the standards-based
// evaluation beside the method takes from the job (force band, a fixed
// modulus, the quantities to report).
//
// Conventions: the band is in percent of Fm, the fixed modulus in GPa as the
// file gives it; symbols are as the evaluation names them ("Rp0.2", "ReH").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tmet::jobs {

struct Standard_job {
  std::optional<std::array<double, 2>> band_percent;  // [lower, upper]
  std::optional<double> fixed_E_GPa;
  bool through_origin = false;
  // The quantities to report, in the evaluation's order; all when absent.
  // An "Rp…" or "Rt…" symbol also asks for that extension.
  std::optional<std::vector<std::string>> report;
};

// Reads the block; a Host_error names the file and the field that is wrong.
Standard_job Read_standard_block(const nlohmann::json& value, const std::string& path);

// The extension in percent of a symbol "Rp0.5", "Rpc1", "Rt0.5", "Rtc2"
// with the lead given ("Rp", "Rt"), or nothing.
std::optional<double> Extension_of_symbol(const std::string& symbol, const std::string& lead);

}  // namespace tmet::jobs

