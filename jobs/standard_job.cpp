#include "jobs/standard_job.h"

#include <charconv>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "jobs/host_error.h"
#include "jobs/input_file.h"

namespace tmet::jobs {

namespace {

using nlohmann::json;

const std::set<std::string>& Plain_symbols() {
  static const std::set<std::string> symbols = {"ReH", "ReL", "Ae", "Rm", "Ag", "Agt", "At", "A", "Rmc"};
  return symbols;
}

bool Known_symbol(const std::string& symbol) {
  if (Plain_symbols().count(symbol) != 0) return true;
  for (const char* lead : {"Rpc", "Rtc", "Rp", "Rt"})
    if (Extension_of_symbol(symbol, lead)) return true;
  return false;
}

double Number(const json& value, const std::string& path, const std::string& name) {
  if (!value.is_number()) throw Host_error(path, "\"" + name + "\" must be a number");
  double number = value.get<double>();
  if (!std::isfinite(number)) throw Host_error(path, "\"" + name + "\" must be a finite number");
  return number;
}

std::array<double, 2> Band(const json& value, const std::string& path) {
  if (!value.is_array() || value.size() != 2)
    throw Host_error(path, "\"standard.band\" must be [lower, upper] in percent of Fm");
  std::array<double, 2> band = {Number(value[0], path, "standard.band[0]"), Number(value[1], path, "standard.band[1]")};
  if (!(band[0] >= 0 && band[0] < band[1] && band[1] <= 100))
    throw Host_error(path, "\"standard.band\" must hold 0 <= lower < upper <= 100");
  return band;
}

void Modulus(const json& value, const std::string& path, Standard_job& job) {
  if (!value.is_object()) throw Host_error(path, "\"standard.modulus\" must be an object");
  for (const auto& item : value.items())
    if (item.key() != "E" && item.key() != "through_origin")
      throw Host_error(path, "unknown field \"standard.modulus." + item.key() + "\"");
  if (!value.contains("E")) throw Host_error(path, "\"standard.modulus\" needs \"E\" (GPa)");
  double E = Number(value["E"], path, "standard.modulus.E");
  if (!(E > 0)) throw Host_error(path, "\"standard.modulus.E\" must be a positive number (GPa)");
  job.fixed_E_GPa = E;
  if (value.contains("through_origin")) {
    if (!value["through_origin"].is_boolean())
      throw Host_error(path, "\"standard.modulus.through_origin\" must be true or false");
    job.through_origin = value["through_origin"].get<bool>();
  }
}

std::vector<std::string> Report(const json& value, const std::string& path) {
  if (!value.is_array()) throw Host_error(path, "\"standard.report\" must be a list of symbols");
  std::vector<std::string> symbols;
  for (const json& entry : value) {
    if (!entry.is_string()) throw Host_error(path, "\"standard.report\" must be a list of symbols");
    std::string symbol = entry.get<std::string>();
    if (!Known_symbol(symbol))
      throw Host_error(path, "\"standard.report\" names an unknown quantity \"" + Excerpt(symbol) +
                                 "\" (Rp, Rt, Rpc and Rtc take an extension in percent, above 0 and at most 100)");
    symbols.push_back(symbol);
  }
  return symbols;
}

}  // namespace

std::optional<double> Extension_of_symbol(const std::string& symbol, const std::string& lead) {
  if (symbol.size() <= lead.size() || symbol.compare(0, lead.size(), lead) != 0) return std::nullopt;
  const char* first = symbol.data() + lead.size();
  const char* last = symbol.data() + symbol.size();
  double value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || !(value > 0) || !(value <= 100)) return std::nullopt;
  return value;
}

Standard_job Read_standard_block(const json& value, const std::string& path) {
  if (!value.is_object()) throw Host_error(path, "\"standard\" must be an object");
  Standard_job job;
  for (const auto& item : value.items()) {
    if (item.key() == "band") job.band_percent = Band(item.value(), path);
    else if (item.key() == "modulus") Modulus(item.value(), path, job);
    else if (item.key() == "report") job.report = Report(item.value(), path);
    else throw Host_error(path, "unknown field \"standard." + item.key() + "\"");
  }
  return job;
}

}  // namespace tmet::jobs

