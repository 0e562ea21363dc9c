/*
 * Runs the jobs listed in each folder's references.json and sets what the standard evaluation
 * gives beside the expected values. Validate_folders reads the reference files of all folders
 * before it runs the first case, so a malformed file throws before any job is evaluated. Run_case
 * then gives each check a result or the reason it has none, or gives the whole case an error. No
 * verdict is stored: the Passed methods work it out from those fields on each call, and
 * Validation_table calls them while it prints.
 */
#include "jobs/validation.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>
#include <tmet/version.h>

#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/job_file.h"
#include "jobs/run_job.h"
#include "jobs/standard_output.h"

namespace tmet::jobs {

namespace {

using nlohmann::json;
using namespace tmet::standard;

constexpr uint64_t Most_reference_bytes = 16u << 20;

std::optional<double> Value_of(const Quantity& q) { return q.value; }

// Names are matched exactly, upper and lower case included. The composed ones are matched by
// building the text from each entry: a range named "yield" answers to "rate yield", an uncertainty
// with the symbol "Rm" to "U(Rm)". Nothing comes back both for an unknown name and for a known
// quantity without a value.
std::optional<double> Further_quantity(const Standard_further& f, const std::string& quantity) {
  if (quantity == "n") return Value_of(f.n.n);
  if (quantity == "Z") return Value_of(f.Z);
  for (const Quantity* q : {&f.energy.to_Fm, &f.energy.to_fracture, &f.energy.to_Fm_per_volume,
                            &f.energy.to_fracture_per_volume})
    if (q->symbol == quantity) return Value_of(*q);
  for (const Rate_range& r : f.rates.ranges)
    if (quantity == "rate " + r.name) return r.strain_rate_per_s;
  for (const Expanded_uncertainty& u : f.uncertainty.quantities)
    if (quantity == "U(" + u.symbol + ")") return u.U;
  return std::nullopt;
}

double Field_number(const json& entry, const char* name, const std::string& path, const std::string& where) {
  // The test for presence must come first: operator[] on a const json object requires that the key
  // exists.
  if (!entry.contains(name) || !entry[name].is_number() || !std::isfinite(entry[name].get<double>()))
    throw Host_error(path, where + ": \"" + name + "\" must be a number");
  return entry[name].get<double>();
}

std::string Field_text(const json& entry, const char* name, const std::string& path, const std::string& where) {
  if (!entry.contains(name) || !entry[name].is_string() || entry[name].get<std::string>().empty())
    throw Host_error(path, where + ": \"" + name + "\" must be a text");
  return entry[name].get<std::string>();
}

Reference_check Check_of(const json& entry, const std::string& path, const std::string& where) {
  if (!entry.is_object()) throw Host_error(path, where + " must be an object");
  Reference_check check;
  check.quantity = Field_text(entry, "quantity", path, where);
  check.reference = Field_number(entry, "value", path, where);
  check.tolerance = Field_number(entry, "tolerance", path, where);
  if (!(check.tolerance >= 0)) throw Host_error(path, where + ": \"tolerance\" must be 0 or more");
  // Without this field the tolerance stays absolute, the default of Reference_check.
  if (entry.contains("relative")) {
    if (!entry["relative"].is_boolean()) throw Host_error(path, where + ": \"relative\" must be true or false");
    check.relative = entry["relative"].get<bool>();
  }
  return check;
}

std::vector<Reference_case> Cases_of(const std::string& folder) {
  std::string path = (std::filesystem::path(folder) / "references.json").string();
  // The last argument turns parse exceptions off, so bad JSON comes back as a discarded value and
  // can be reported as a Host_error with the path.
  json file = json::parse(Read_input_file(path, "reference file", Most_reference_bytes), nullptr, false);
  if (file.is_discarded()) throw Host_error(path, "is not valid JSON");
  if (!file.is_object() || !file.contains("cases") || !file["cases"].is_array())
    throw Host_error(path, "\"cases\" must be a list of cases");
  std::vector<Reference_case> cases;
  for (size_t k = 0; k < file["cases"].size(); ++k) {
    const json& entry = file["cases"][k];
    std::string where = "cases[" + std::to_string(k) + "]";
    if (!entry.is_object()) throw Host_error(path, where + " must be an object");
    Reference_case c;
    c.folder = folder;
    c.name = Field_text(entry, "case", path, where);
    // A relative job name is taken from the folder of references.json, not from the working
    // directory; an absolute one replaces the folder, as the path operator / does.
    c.job = (std::filesystem::path(folder) / Field_text(entry, "job", path, where)).string();
    if (entry.contains("about") && entry["about"].is_string()) c.about = entry["about"].get<std::string>();
    // An empty list is refused because Reference_case::Passed only looks for a failing check, so a
    // case without checks would pass.
    if (!entry.contains("expect") || !entry["expect"].is_array() || entry["expect"].empty())
      throw Host_error(path, where + ": \"expect\" must be a list of expected values");
    for (size_t i = 0; i < entry["expect"].size(); ++i)
      c.checks.push_back(Check_of(entry["expect"][i], path, where + ".expect[" + std::to_string(i) + "]"));
    cases.push_back(std::move(c));
  }
  return cases;
}

// A Host_error ends this case alone: its line is kept as the case's error and the checks stay
// without results. Any other exception passes on to the caller and ends the run.
void Run_case(Reference_case& c) {
  Job_outcome outcome;
  try {
    outcome = Run_job(Read_job_file(c.job), Run_checks{}, Curve_keeping::Released, {}, Component_thread::Calling);
  } catch (const Host_error& error) {
    c.error = error.Line();
    return;
  }
  for (Reference_check& check : c.checks) {
    // The condition below stores the result and asks whether a value is there, not whether it
    // differs from zero, so a result of 0 counts as given.
    if (!outcome.standard) check.why = "the job has no standard evaluation (not a tensile or compression job)";
    else if (!(check.result = Reference_quantity(*outcome.standard, check.quantity))) {
      // A quantity the evaluation lists without a value carries its own reason, which is quoted;
      // one it does not list gets the general sentence.
      const Quantity* refused = Find_quantity(outcome.standard->result, check.quantity);
      check.why = refused ? check.quantity + " refused: " + refused->why.sentence
                          : "the evaluation does not give " + check.quantity;
    }
  }
}

std::string Utc_now() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The formatted time takes 20 characters and a closing zero, so 32 bytes are enough.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Padded to a number of characters (UTF-8: the bytes that start one).
std::string Padded(const std::string& text, size_t columns) {
  size_t characters = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "±0.5 %" is 7 bytes but 6
  // characters, so a column of 12 gets 6 spaces. Text as wide as its column or wider still gets
  // one space, which keeps it apart from the next.
  for (unsigned char byte : text) characters += (byte & 0xC0) != 0x80;
  return text + std::string(characters < columns ? columns - characters : 1, ' ');
}

}  // namespace

bool Reference_check::Passed() const {
  if (!result) return false;
  // With a reference of 208.333 and a relative tolerance of 1e-4, a deviation of up to about
  // 0.0208 passes. The absolute value keeps the allowance positive for a negative reference; for a
  // reference of 0 a relative tolerance allows no deviation at all.
  double allowed = relative ? tolerance * std::abs(reference) : tolerance;
  return std::abs(*result - reference) <= allowed;
}

bool Reference_case::Passed() const {
  if (!error.empty()) return false;
  for (const Reference_check& check : checks)
    if (!check.Passed()) return false;
  return true;
}

bool Validation_run::Passed() const {
  for (const Reference_case& c : cases)
    if (!c.Passed()) return false;
  // A run without cases has shown nothing and does not pass.
  return !cases.empty();
}

std::optional<double> Reference_quantity(const Standard_report& report, const std::string& quantity) {
  const Standard_result& r = report.result;
  // The modulus is held in MPa but compared in GPa, so 210000 becomes 210.
  if (quantity == "E") return r.modulus.determined ? std::optional<double>(r.modulus.E_MPa / 1000) : std::nullopt;
  // The main results come first: a symbol found there is answered even when its value is empty,
  // and the further quantities are not searched.
  if (const Quantity* q = Find_quantity(r, quantity)) return q->value;
  if (report.further) return Further_quantity(*report.further, quantity);
  return std::nullopt;
}

Validation_run Validate_folders(const std::vector<std::string>& folders) {
  Validation_run run;
  run.version = TMET_VERSION;
  run.build = TMET_BUILD;
  run.date = Utc_now();
  run.folders = folders;
  for (const std::string& folder : folders)
    for (Reference_case& c : Cases_of(folder)) run.cases.push_back(std::move(c));
  for (Reference_case& c : run.cases) Run_case(c);
  return run;
}

std::string Validation_table(const Validation_run& run) {
  std::ostringstream table;
  table << "tmet validation of the standard evaluation\n"
        << Padded("version", 12) << run.version << '\n'
        << Padded("build", 12) << run.build << '\n'
        << Padded("date", 12) << run.date << '\n';
  for (const std::string& folder : run.folders) table << Padded("references", 12) << folder << '\n';
  table << '\n' << Padded("case", 26) << Padded("quantity", 14) << Padded("reference", 14) << Padded("result", 14)
        << Padded("deviation", 12) << Padded("tolerance", 12) << "verdict\n";
  size_t checks = 0, failed = 0;
  for (const Reference_case& c : run.cases) {
    if (!c.error.empty()) {
      // A case that could not be run counts as one failure but adds nothing to the number of
      // checks.
      ++failed;
      table << Padded(c.name, 26) << "FAIL  " << c.error << '\n';
      continue;
    }
    for (const Reference_check& check : c.checks) {
      ++checks;
      if (!check.Passed()) ++failed;
      // A relative tolerance is printed as a percentage, so 1e-4 appears as 0.01 %.
      std::string tolerance = (check.relative ? "±" + Shortest_text(check.tolerance * 100, 3) + " %"
                                              : "±" + Shortest_text(check.tolerance, 3));
      table << Padded(c.name, 26) << Padded(check.quantity, 14) << Padded(Shortest_text(check.reference, 8), 14)
            << Padded(check.result ? Shortest_text(*check.result, 8) : "—", 14)
            << Padded(check.result ? Shortest_text(check.Deviation(), 3) : "—", 12) << Padded(tolerance, 12)
            << (check.Passed() ? "pass" : "FAIL") << (check.why.empty() ? "" : "  " + check.why) << '\n';
    }
  }
  table << '\n' << Padded("verdict", 12)
        << (run.Passed() ? "PASS" : "FAIL") << ": " << run.cases.size() << " cases, " << checks << " checks, "
        << failed << " failed\n";
  return table.str();
}

}  // namespace tmet::jobs
