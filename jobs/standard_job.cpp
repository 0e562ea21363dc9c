/*
 * Reads a job's "standard" JSON block into a Standard_job and refuses whatever it does not
 * recognise. Read_standard_block hands each key to a helper that checks type and range, and a
 * fault is thrown as a Host_error with the path and the field's dotted name. Keys that are absent
 * leave the defaults of Standard_job in place. Extension_of_symbol is also the test by which
 * Known_symbol accepts symbols that carry a number, such as "Rp0.2".
 */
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

// These symbols are matched whole and case-sensitively; those with an extension after them are
// left to Known_symbol.
const std::set<std::string>& Plain_symbols() {
  static const std::set<std::string> symbols = {"ReH", "ReL", "Ae", "Rm", "Ag", "Agt", "At", "A", "Rmc"};
  return symbols;
}

bool Known_symbol(const std::string& symbol) {
  if (Plain_symbols().count(symbol) != 0) return true;
  // The order of the leads does not matter: for "Rpc0.2" the lead "Rp" leaves "c0.2", which is no
  // number, so only "Rpc" matches.
  for (const char* lead : {"Rpc", "Rtc", "Rp", "Rt"})
    if (Extension_of_symbol(symbol, lead)) return true;
  return false;
}

// Checks the type before get, so that a wrong type is reported as a Host_error with the field's
// name and not as an exception of the JSON library. The range checks of the other helpers build on
// the finite result.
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
  // The bounds may touch 0 and 100 but not each other: [10, 40] passes, [40, 40] and [40, 10] are
  // refused.
  if (!(band[0] >= 0 && band[0] < band[1] && band[1] <= 100))
    throw Host_error(path, "\"standard.band\" must hold 0 <= lower < upper <= 100");
  return band;
}

// Writes straight into job, as it sets two fields. E is required once the object is given;
// through_origin keeps its default when absent.
void Modulus(const json& value, const std::string& path, Standard_job& job) {
  if (!value.is_object()) throw Host_error(path, "\"standard.modulus\" must be an object");
  // Unknown keys are looked for before E is missed, so {"e": 210} is reported as an unknown field
  // and not as a lacking E.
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

// Symbols keep the order of the list, and repeats are kept too; one unknown symbol refuses the
// whole block.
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

// A metal whose modulus band the plausibility checks know (the table of
// Material_band_of).
std::string Material(const json& value, const std::string& path) {
  static const std::set<std::string> known = {"steel", "aluminium", "titanium", "copper", "nickel"};
  // The type test stands first because get on a value that is not a string would throw the JSON
  // library's own error. Names match in lower case only.
  if (!value.is_string() || known.count(value.get<std::string>()) == 0)
    throw Host_error(path, "\"standard.material\" must be one of steel, aluminium, titanium, copper, nickel");
  return value.get<std::string>();
}

double Positive_number(const json& value, const std::string& path, const std::string& name) {
  double number = Number(value, path, name);
  if (!(number > 0)) throw Host_error(path, "\"" + name + "\" must be a positive number");
  return number;
}

tmet::standard::Hardening_range N_range(const json& value, const std::string& path) {
  if (!value.is_array() || value.size() != 2)
    throw Host_error(path, "\"standard.n_range\" must be [from, to] in percent of plastic strain, to a number or \"Ag\"");
  tmet::standard::Hardening_range range;
  // The lower end is checked before the upper one is looked at, so it must be a number of 0 or
  // more in both forms of the range.
  range.from_percent = Number(value[0], path, "standard.n_range[0]");
  if (!(range.from_percent >= 0)) throw Host_error(path, "\"standard.n_range[0]\" must be 0 or more");
  // "Ag" is expressed by leaving to_percent unset: [2, "Ag"] returns from 2 with no upper end,
  // whereas [2, 20] sets both. Any other string goes on to Number, which refuses it.
  if (value[1].is_string() && value[1].get<std::string>() == "Ag") return range;
  range.to_percent = Number(value[1], path, "standard.n_range[1]");
  if (!(*range.to_percent > range.from_percent))
    throw Host_error(path, "\"standard.n_range\" must hold from < to");
  return range;
}

// Each size is optional on its own, and an empty object gives an empty section. Several kinds may
// be given together; no choice between them is made here.
tmet::standard::Final_section Final(const json& value, const std::string& path) {
  if (!value.is_object()) throw Host_error(path, "\"standard.final\" must be an object (Su, or du, or au and bu)");
  tmet::standard::Final_section section;
  for (const auto& item : value.items()) {
    std::string name = "standard.final." + item.key();
    if (item.key() == "Su") section.Su_mm2 = Positive_number(item.value(), path, name);
    else if (item.key() == "du") section.du_mm = Positive_number(item.value(), path, name);
    else if (item.key() == "au") section.au_mm = Positive_number(item.value(), path, name);
    else if (item.key() == "bu") section.bu_mm = Positive_number(item.value(), path, name);
    else throw Host_error(path, "unknown field \"" + name + "\"");
  }
  // Thickness and width only make an area together, so one without the other is refused. This
  // waits until after the loop because the keys may come in any order.
  if (section.au_mm.has_value() != section.bu_mm.has_value())
    throw Host_error(path, "\"standard.final\" needs both au and bu (thickness and width)");
  return section;
}

// A class one of the standard names (ISO 7500-1 or ISO 9513).
double Class_of(const json& value, const std::string& path, const std::string& name,
                std::initializer_list<double> classes, const char* standard) {
  double number = Number(value, path, name);
  // Exact comparison works because the class in the list and the same decimal in the JSON convert
  // to the same double; 0.5 matches, 0.51 does not.
  for (double c : classes)
    if (number == c) return number;
  std::string names;
  for (double c : classes) {
    char text[32];
    // to_chars writes the shortest form, so the message lists "0.5, 1, 2, 3" without trailing
    // zeros. It adds no terminating null, hence the string is built up to end.
    auto end = std::to_chars(text, text + sizeof text, c).ptr;
    names += (names.empty() ? "" : ", ") + std::string(text, end);
  }
  throw Host_error(path, "\"" + name + "\" must be a class of " + standard + ": " + names);
}

// Inputs that are not named keep the defaults of Uncertainty_inputs. The two classes must come
// from their lists, while the size and length may be any positive number.
tmet::standard::Uncertainty_inputs Uncertainty(const json& value, const std::string& path) {
  if (!value.is_object()) throw Host_error(path, "\"standard.uncertainty\" must be an object");
  tmet::standard::Uncertainty_inputs in;
  for (const auto& item : value.items()) {
    std::string name = "standard.uncertainty." + item.key();
    if (item.key() == "force_class") in.force_class = Class_of(item.value(), path, name, {0.5, 1, 2, 3}, "ISO 7500-1");
    else if (item.key() == "extensometer_class")
      in.extensometer_class = Class_of(item.value(), path, name, {0.2, 0.5, 1, 2}, "ISO 9513");
    else if (item.key() == "size_mm") in.size_mm = Positive_number(item.value(), path, name);
    else if (item.key() == "length_mm") in.length_mm = Positive_number(item.value(), path, name);
    else throw Host_error(path, "unknown field \"" + name + "\"");
  }
  return in;
}

std::string Channel_name(const json& value, const std::string& path) {
  // Only the form is checked: whether the curve has a channel of that name cannot be told here, as
  // no curve is at hand.
  if (!value.is_string() || value.get<std::string>().empty())
    throw Host_error(path, "\"standard.crosshead\" must be the name of a channel of the curve");
  return value.get<std::string>();
}

}  // namespace

std::optional<double> Extension_of_symbol(const std::string& symbol, const std::string& lead) {
  // The symbol must be longer than its lead, so a bare "Rp" has no extension.
  if (symbol.size() <= lead.size() || symbol.compare(0, lead.size(), lead) != 0) return std::nullopt;
  const char* first = symbol.data() + lead.size();
  const char* last = symbol.data() + symbol.size();
  double value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  // The number must reach the end of the symbol and lie above 0 and at most 100: "Rp0.2" with lead
  // "Rp" gives 0.2, while "Rp0.2x", "Rp0" and "Rp101" give nothing. The negated comparisons also
  // turn away "nan", which from_chars accepts.
  if (error != std::errc() || end != last || !(value > 0) || !(value <= 100)) return std::nullopt;
  return value;
}

// The returned job is complete only if every key passed; the first fault met ends the reading, so
// one message is given at a time.
Standard_job Read_standard_block(const json& value, const std::string& path) {
  if (!value.is_object()) throw Host_error(path, "\"standard\" must be an object");
  Standard_job job;
  for (const auto& item : value.items()) {
    if (item.key() == "band") job.band_percent = Band(item.value(), path);
    else if (item.key() == "modulus") Modulus(item.value(), path, job);
    else if (item.key() == "report") job.report = Report(item.value(), path);
    else if (item.key() == "extensometer_removed_at_mm") job.extensometer_removed_at_mm =
        Positive_number(item.value(), path, "standard.extensometer_removed_at_mm");
    else if (item.key() == "crosshead") job.crosshead = Channel_name(item.value(), path);
    else if (item.key() == "material") job.material = Material(item.value(), path);
    else if (item.key() == "n_range") job.n_range = N_range(item.value(), path);
    else if (item.key() == "final") job.final_section = Final(item.value(), path);
    else if (item.key() == "uncertainty") job.uncertainty = Uncertainty(item.value(), path);
    else if (item.key() == "time") {
      // The empty name is refused here because Time_channel_of would take it as a given name and
      // stop looking for a column called "time".
      if (!item.value().is_string() || item.value().get<std::string>().empty())
        throw Host_error(path, "\"standard.time\" must name the curve's time column");
      job.time_channel = item.value().get<std::string>();
    } else if (item.key() == "true_curve") {
      if (!item.value().is_boolean()) throw Host_error(path, "\"standard.true_curve\" must be true or false");
      job.true_curve = item.value().get<bool>();
    }
    else throw Host_error(path, "unknown field \"standard." + item.key() + "\"");
  }
  return job;
}

}  // namespace tmet::jobs

