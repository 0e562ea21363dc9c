#include "studio/model/standard_comparison.h"

#include <cmath>
#include <cstdio>

#include "jobs/output.h"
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
  return Standard_comparison{outcome.standard->result, outcome.standard->method_warnings};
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
  if (!fit.determined) return {"E (GPa)", "—", method, fit.why.sentence, Standard_row::Look::Refused};
  std::string quality = fit.fixed ? std::string("fixed modulus")
                                  : "R² " + Fixed(fit.R2, 5) + " · Sm/m " + Fixed(fit.Sm_m * 100, 2) + " % · rows " +
                                        std::to_string(fit.first_row) + "–" + std::to_string(fit.last_row) + " · " +
                                        (fit.quality_met ? "quality limits met" : "quality limits NOT met");
  Standard_row::Look look = fit.quality_met || fit.fixed ? Standard_row::Look::Plain : Standard_row::Look::Warned;
  return {"E (GPa)", Fixed(fit.E_MPa / 1000, 1), method, quality, look};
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

}  // namespace

std::vector<Standard_row> Standard_rows(const Standard_comparison& comparison, const Test_result& result) {
  const ts::Standard_result& standard = comparison.standard;
  bool compression = standard.kind == ts::Test_kind::Compression;
  std::optional<Named_result> method_E = Method_counterpart(result, "E", compression);
  std::vector<Standard_row> rows = {Modulus_row(standard.modulus, Method_text(method_E))};
  if (standard.modulus.determined) Mark_disagreement(rows.front(), standard.modulus.E_MPa / 1000, method_E);
  for (const ts::Quantity& quantity : standard.results) {
    Standard_row row;
    row.quantity = quantity.symbol + " (" + quantity.unit + ")";
    row.method = Method_text(Method_counterpart(result, quantity.symbol, compression));
    if (quantity.value) {
      row.standard = Fixed(*quantity.value, 1);
      if (quantity.row >= 0) row.note = "row " + std::to_string(quantity.row);
      Mark_disagreement(row, *quantity.value, Method_counterpart(result, quantity.symbol, compression));
    } else {
      row.standard = "—";
      row.note = quantity.why.sentence;
      row.look = Standard_row::Look::Refused;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace tmet::studio

