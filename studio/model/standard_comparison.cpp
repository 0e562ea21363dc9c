#include "studio/model/standard_comparison.h"

#include <cmath>
#include <cstdio>

#include "jobs/output.h"
#include "jobs/standard_further_output.h"
#include "jobs/standard_output.h"
#include "studio/model/test_report.h"

namespace tmet::studio {

using namespace tmet::jobs;
using namespace tmet::figure;

namespace ts = tmet::standard;

std::optional<Standard_comparison> Compare_with_standard(const Studio_test& test, const std::optional<Menu_report>& menus) {
  if (!test.result) return std::nullopt;
  // The standards evaluation as tmet run makes it of the same job.
  Job_outcome outcome = Outcome_of(test, menus);
  if (!outcome.standard) return std::nullopt;
  return Standard_comparison{outcome.standard->result, outcome.standard->method_warnings, outcome.standard->further};
}

std::optional<Named_result> Method_counterpart(const Test_result& result, const std::string& symbol, bool compression) {
  auto tail = [&](const char* lead) { return symbol.substr(std::string(lead).size()); };
  auto starts = [&](const char* lead) { return symbol.rfind(lead, 0) == 0; };
  std::string method;
  if (symbol == "E") method = compression ? "Ec(" : "E(";
  else if (starts("Rpc")) method = "σpc" + tail("Rpc") + "(";
  else if (starts("Rtc")) method = "σtc" + tail("Rtc") + "(";
  else if (symbol == "Rmc") method = "σbc(";
  else if (starts("Rp")) method = "σp" + tail("Rp") + "(";
  else if (starts("Rt")) method = "σt" + tail("Rt") + "(";
  else if (symbol == "ReH") method = "σsu(";
  else if (symbol == "ReL") method = "σsL(";
  else if (symbol == "Rm") method = "σb(";
  else if (symbol == "Ag") method = "δg(";
  else if (symbol == "Agt") method = "δgt(";
  else if (symbol == "A") method = "δ";  // the elongation after fracture, "δ50(%)"
  if (method.empty()) return std::nullopt;
  for (const Named_result& item : result.results) {
    if (item.name.rfind(method, 0) != 0) continue;
    bool digit_follows = item.name.size() > method.size() && item.name[method.size()] >= '0' && item.name[method.size()] <= '9';
    if (method == "δ" && !digit_follows) continue;
    return item;
  }
  return std::nullopt;
}

namespace {

std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string Method_text(const std::optional<Named_result>& method) {
  return method && method->Computed() ? Float_text(method->value) : std::string();
}

Standard_row Modulus_row(const ts::Modulus_fit& fit, const std::string& method) {
  if (!fit.determined) return {"E (GPa)", "—", "", method, fit.why.sentence, Standard_row::Look::Refused};
  std::string quality = fit.fixed ? std::string("fixed modulus")
                                  : "R² " + Fixed(fit.R2, 5) + " · Sm/m " + Fixed(fit.Sm_m * 100, 2) + " % · rows " +
                                        std::to_string(fit.first_row) + "–" + std::to_string(fit.last_row) + " · " +
                                        (fit.quality_met ? "quality limits met" : "quality limits NOT met");
  Standard_row::Look look = fit.quality_met || fit.fixed ? Standard_row::Look::Plain : Standard_row::Look::Warned;
  return {"E (GPa)", Fixed(fit.E_MPa / 1000, 1), "", method, quality, look};
}

// Where the method's value differs from the standard's by more than the
// margin of the plausibility warnings, the row is marked and says by how
// much ("σsL 737.1 beside ReL 494.9").
void Mark_disagreement(Standard_row& row, double standard, const std::optional<Named_result>& method) {
  if (!method || !method->Computed() || standard == 0) return;
  double ratio = method->value / standard - 1;
  if (!(std::fabs(ratio) > ts::Method_E_margin)) return;
  char difference[96];
  std::snprintf(difference, sizeof difference, "the method's value differs by %+.1f %%", ratio * 100);
  row.note = row.note.empty() ? difference : row.note + " · " + difference;
  row.look = Standard_row::Look::Warned;
}

std::string Uncertainty_text(const Standard_comparison& comparison, const std::string& symbol) {
  if (!comparison.further) return {};
  const ts::Expanded_uncertainty* u = Uncertainty_of(*comparison.further, symbol);
  return u ? "± " + Shortest_text(u->U, 2) : std::string();
}

// A quantity's row: its value with the decimals given, row and U, or why it was refused.
Standard_row Quantity_row(const Standard_comparison& comparison, const ts::Quantity& quantity, int decimals) {
  Standard_row row;
  row.quantity = quantity.symbol + (quantity.unit.empty() ? "" : " (" + quantity.unit + ")");
  if (!quantity.value) return {row.quantity, "—", "", "", quantity.why.sentence, Standard_row::Look::Refused};
  row.standard = Fixed(*quantity.value, decimals);
  row.uncertainty = Uncertainty_text(comparison, quantity.symbol);
  if (quantity.row >= 0) row.note = "row " + std::to_string(quantity.row);
  return row;
}

void Add_further_rows(const Standard_comparison& comparison, std::vector<Standard_row>& rows) {
  const jobs::Standard_further& f = *comparison.further;
  Standard_row n = Quantity_row(comparison, f.n.n, 3);
  if (f.n.n.value)
    n.note = Shortest_text(f.n.from_percent, 4) + "–" + Shortest_text(f.n.to_percent, 4) + " % · R² " +
             Fixed(f.n.R2, 5) + " · K " + Fixed(f.n.K_MPa, 1) + " MPa · rows " + std::to_string(f.n.first_row) + "–" +
             std::to_string(f.n.last_row);
  rows.push_back(n);
  rows.push_back(Quantity_row(comparison, f.Z, 1));
  rows.push_back(Quantity_row(comparison, f.energy.to_Fm, 2));
  rows.push_back(Quantity_row(comparison, f.energy.to_fracture, 2));
  rows.push_back(Quantity_row(comparison, f.energy.to_Fm_per_volume, 2));
  rows.push_back(Quantity_row(comparison, f.energy.to_fracture_per_volume, 2));
}

}  // namespace

std::vector<Standard_row> Standard_rows(const Standard_comparison& comparison, const Test_result& result) {
  const ts::Standard_result& standard = comparison.standard;
  bool compression = standard.kind == ts::Test_kind::Compression;
  std::optional<Named_result> method_E = Method_counterpart(result, "E", compression);
  std::vector<Standard_row> rows = {Modulus_row(standard.modulus, Method_text(method_E))};
  if (standard.modulus.determined) Mark_disagreement(rows.front(), standard.modulus.E_MPa / 1000, method_E);
  rows.front().uncertainty = Uncertainty_text(comparison, "E");
  for (const ts::Quantity& quantity : standard.results) {
    std::optional<Named_result> method = Method_counterpart(result, quantity.symbol, compression);
    Standard_row row = Quantity_row(comparison, quantity, 1);
    row.method = Method_text(method);
    if (quantity.value) Mark_disagreement(row, *quantity.value, method);
    rows.push_back(row);
  }
  if (comparison.further) Add_further_rows(comparison, rows);
  return rows;
}

std::vector<std::string> Standard_further_lines(const Standard_comparison& comparison) {
  if (!comparison.further) return {};
  const jobs::Standard_further& f = *comparison.further;
  std::vector<std::string> lines;
  if (f.rates.ranges.empty()) lines.push_back("testing rates: — " + f.rates.why.sentence);
  for (const ts::Rate_range& range : f.rates.ranges)
    lines.push_back("testing rate " + range.name + " (" + f.time_channel + "): " + Rate_text(range));
  const ts::Uncertainty_budget& b = f.uncertainty;
  lines.push_back("U (k = " + Shortest_text(b.k, 2) + ") with a force-measuring system of class " +
                  Shortest_text(b.force_class, 3) + ", an extensometer of class " + Shortest_text(b.extensometer_class, 3) +
                  ", sizes within ±" + Shortest_text(b.size_mm, 3) + " mm, lengths within ±" +
                  Shortest_text(b.length_mm, 3) + " mm");
  for (const std::string& assumed : b.assumed) lines.push_back(assumed);
  lines.insert(lines.end(), f.rates.warnings.begin(), f.rates.warnings.end());
  return lines;
}

}  // namespace tmet::studio

