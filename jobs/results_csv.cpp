/*
 * Writes the outcomes of a run as one CSV table whose result columns are the union of the names
 * found in them. A first pass over the outcomes collects the names and a second fills the rows;
 * header and rows walk the same two name lists, which keeps the columns aligned. Standard_cells
 * serves both passes, first for its keys, then for its values.
 */
#include "jobs/results_csv.h"

#include <algorithm>
#include <map>

#include "jobs/output.h"
#include "jobs/standard_output.h"

namespace tmet::jobs {

std::string Csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // Doubling the quotes turns 5" bar, A into "5"" bar, A".
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

namespace {

void Add_once(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The standard quantities of an outcome by their column names.
std::map<std::string, std::string> Standard_cells(const Job_outcome& outcome) {
  std::map<std::string, std::string> cells;
  if (!outcome.standard) return cells;
  const tmet::standard::Standard_result& r = outcome.standard->result;
  if (r.modulus.determined) cells["E(GPa) standard"] = Shortest(r.modulus.E_MPa / 1000, 6);
  for (const tmet::standard::Quantity* q : outcome.standard->Reported())
    if (q->value) cells[q->symbol + "(" + q->unit + ") standard"] = Shortest(*q->value, 6);
  return cells;
}

}  // namespace

std::string Results_csv(const std::vector<Job_outcome>& outcomes) {
  std::vector<std::string> method_names, standard_names;
  for (const Job_outcome& outcome : outcomes) {
    // A result that was not computed still gets its column here; its cell stays empty in the
    // second pass.
    for (const Named_result& result : outcome.results) Add_once(method_names, result.name);
    // The map gives its keys sorted, but a name first met in a later outcome goes to the end of
    // the list.
    for (const auto& [name, value] : Standard_cells(outcome)) Add_once(standard_names, name);
  }
  std::string text = "id,job,method,status,area(mm²)";
  for (const std::string& name : method_names) text += "," + Csv_field(name);
  for (const std::string& name : standard_names) text += "," + Csv_field(name);
  text += "\n";
  for (const Job_outcome& outcome : outcomes) {
    text += Csv_field(outcome.job_read.id) + "," + Csv_field(outcome.job) + "," + Csv_field(outcome.method) + "," +
            std::to_string(outcome.status) + "," + Float_text(outcome.area);
    std::map<std::string, std::string> cells = Standard_cells(outcome);
    for (const Named_result& result : outcome.results)
      if (result.Computed()) cells[result.name] = Float_text(result.value);
    for (const std::string& name : method_names) text += "," + (cells.count(name) ? cells[name] : "");
    for (const std::string& name : standard_names) text += "," + (cells.count(name) ? cells[name] : "");
    text += "\n";
  }
  return text;
}

}  // namespace tmet::jobs
