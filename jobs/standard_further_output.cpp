/*
 * Renders a finished Standard_further as JSON, as lines of a readable table and as CSV, without
 * evaluating anything itself. The JSON and table paths both start from a Quantity, which holds
 * either a value or the reason for its refusal, and both join it to its expanded uncertainty by
 * symbol through Uncertainty_of. A refusal is printed in place of the number, so a quantity that
 * could not be found still has its entry. Rounding is chosen separately for each output, so the
 * same quantity can show different digits in JSON and in the table.
 */
#include "jobs/standard_further_output.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "jobs/standard_output.h"

namespace tmet::jobs {

namespace {

using json = nlohmann::ordered_json;
using namespace tmet::standard;

// A quantity with its value, unit and U, or its refusal.
json Quantity_json(const Standard_further& f, const Quantity& q) {
  // "value" is present even on refusal, as null, so a reader can test one key; the refusal's own
  // keys are then merged into the same entry.
  json entry = {{"symbol", q.symbol}, {"value", q.value ? Rounded_json(*q.value) : json(nullptr)}, {"unit", q.unit}};
  if (!q.value) {
    entry.update(Refusal_code_json(q.why));
    return entry;
  }
  if (const Expanded_uncertainty* u = Uncertainty_of(f, q.symbol)) entry["U"] = Rounded_json(u->U, 3);
  return entry;
}

// The range, rows, K and R2 describe a fit, so they are added only when n has a value; a refused n
// keeps just the common entry.
json N_json(const Standard_further& f) {
  json entry = Quantity_json(f, f.n.n);
  if (!f.n.n.value) return entry;
  entry["range_percent"] = {Rounded_json(f.n.from_percent), Rounded_json(f.n.to_percent)};
  entry["rows"] = {f.n.first_row, f.n.last_row};
  entry["K_MPa"] = Rounded_json(f.n.K_MPa);
  entry["R2"] = Rounded_json(f.n.R2, 8);
  return entry;
}

json Rates_json(const Standard_further& f) {
  // With no ranges, the result is the refusal object alone, without "time" or "ranges".
  if (f.rates.ranges.empty()) return Refusal_code_json(f.rates.why);
  json ranges = json::array();
  for (const Rate_range& r : f.rates.ranges) {
    // One flag selects both the quantity's name and its unit, which must stay in step: true gives
    // "stress rate" with MPa/s, false gives "strain rate" with 1/s.
    json method_B = {{"quantity", r.method_B_stress_rate ? "stress rate" : "strain rate"},
                     {"low", Rounded_json(r.method_B_low)}, {"high", Rounded_json(r.method_B_high)},
                     {"unit", r.method_B_stress_rate ? "MPa/s" : "1/s"}, {"met", r.method_B_met}};
    ranges.push_back({{"range", r.name},
                      {"rows", {r.first_row, r.last_row}},
                      {"strain_rate_per_s", Rounded_json(r.strain_rate_per_s, 4)},
                      {"stress_rate_MPa_per_s", Rounded_json(r.stress_rate_MPa_per_s, 4)},
                      {"method_A", {{"permitted", r.method_A_permitted}, {"met", r.method_A_met}}},
                      {"method_B", method_B}});
  }
  return {{"time", f.time_channel}, {"ranges", ranges}};
}

json Uncertainty_json(const Standard_further& f) {
  const Uncertainty_budget& b = f.uncertainty;
  json list = json::array();
  for (const Expanded_uncertainty& u : b.quantities) {
    // Terms are keyed by name, so two terms of the same name within one quantity would leave only
    // the later one.
    json terms = json::object();
    for (const Uncertainty_term& t : u.terms) terms[t.name] = Rounded_json(t.relative, 4);
    list.push_back({{"symbol", u.symbol}, {"U", Rounded_json(u.U, 3)}, {"unit", u.unit}, {"terms", terms}});
  }
  return {{"k", b.k},
          {"inputs",
           {{"force_class", b.force_class}, {"extensometer_class", b.extensometer_class},
            {"size_mm", b.size_mm}, {"length_mm", b.length_mm}}},
          {"assumed", b.assumed},
          {"quantities", list}};
}

json True_curve_json(const True_curve& t) {
  json rows = json::array();
  // The loop runs over rows and indexes strain and stress_MPa with the same k, so those two must
  // be at least as long as rows.
  for (size_t k = 0; k < t.rows.size(); ++k)
    rows.push_back({t.rows[k], Rounded_json(t.strain[k], 8), Rounded_json(t.stress_MPa[k], 8)});
  return {{"columns", {"row", "true_strain", "true_stress_MPa"}}, {"rows", rows}};
}

std::string Value_text(const Standard_further& f, const Quantity& q) {
  // A refused quantity shows a dash and its sentence, and no uncertainty is looked up for it.
  if (!q.value) return "—  " + q.why.sentence;
  std::string text = Shortest_text(*q.value, 6);
  if (const Expanded_uncertainty* u = Uncertainty_of(f, q.symbol)) text += " ± " + Shortest_text(u->U, 2);
  return text;
}

}  // namespace

// The first entry with the symbol wins. The pointer leads into f itself, so it must not be used
// after f is destroyed or its list of quantities changes.
const Expanded_uncertainty* Uncertainty_of(const Standard_further& f, const std::string& symbol) {
  for (const Expanded_uncertainty& u : f.uncertainty.quantities)
    if (u.symbol == symbol) return &u;
  return nullptr;
}

std::string Rate_text(const Rate_range& r) {
  std::string A;
  // Joins the range numbers with commas: 2 and 3 give "2, 3", while an empty list leaves A empty
  // and is worded "no range" below.
  for (int k : r.method_A_met) A += (A.empty() ? "" : ", ") + std::to_string(k);
  return Shortest_text(r.strain_rate_per_s, 3) + " 1/s, " + Shortest_text(r.stress_rate_MPa_per_s, 3) +
         " MPa/s, rows " + std::to_string(r.first_row) + "–" + std::to_string(r.last_row) + "; method A " +
         (A.empty() ? "no range" : "range " + A) + ", method B " + (r.method_B_met ? "met" : "not met");
}

json Standard_further_json(const Standard_further& f) {
  json out = {{"n", N_json(f)},
              {"Z", Quantity_json(f, f.Z)},
              {"energy", json::array({Quantity_json(f, f.energy.to_Fm), Quantity_json(f, f.energy.to_fracture),
                                      Quantity_json(f, f.energy.to_Fm_per_volume),
                                      Quantity_json(f, f.energy.to_fracture_per_volume)})},
              {"rates", Rates_json(f)},
              {"uncertainty", Uncertainty_json(f)}};
  // The key is left out altogether when the job did not ask for the curve, rather than written as
  // an empty one.
  if (f.print_true_curve) out["true_curve"] = True_curve_json(f.true_curve);
  return {{"further", out}};
}

std::string Standard_further_table(const Standard_further& f, size_t width) {
  std::ostringstream table;
  auto line = [&](const std::string& label, const std::string& text) {
    std::string padded = "  " + label;
    // With a width of 10, the label "n" is indented to 3 characters and gets 7 blanks. A label
    // that reaches the width still gets one, so it never runs into its text. Sizes are in bytes.
    padded += std::string(padded.size() < width ? width - padded.size() : 1, ' ');
    table << padded << text << '\n';
  };
  std::string n = Value_text(f, f.n.n);
  if (f.n.n.value)
    n += "  " + Shortest_text(f.n.from_percent, 4) + "–" + Shortest_text(f.n.to_percent, 4) + " %, R² " +
         Shortest_text(f.n.R2, 6) + ", K " + Shortest_text(f.n.K_MPa, 5) + " MPa";
  line("n", n);
  line("Z(%)", Value_text(f, f.Z));
  for (const Quantity* q : {&f.energy.to_Fm, &f.energy.to_fracture, &f.energy.to_Fm_per_volume,
                            &f.energy.to_fracture_per_volume})
    line(q->symbol + "(" + q->unit + ")", Value_text(f, *q));
  for (const Rate_range& r : f.rates.ranges) line("rate " + r.name, Rate_text(r));
  // Gathers the uncertainties into one line as well, including symbols that have no line of their
  // own above; without entries the line is not printed.
  std::string U;
  for (const Expanded_uncertainty& u : f.uncertainty.quantities)
    U += (U.empty() ? "" : ", ") + u.symbol + " ± " + Shortest_text(u.U, 2) + (u.unit.empty() ? "" : " " + u.unit);
  if (!U.empty()) line("U (k = 2)", U);
  for (const std::string& assumed : f.uncertainty.assumed) line("assumed", assumed);
  return table.str();
}

std::string True_curve_csv(const True_curve& t) {
  std::ostringstream csv;
  csv << "row,true_strain,true_stress_MPa\n";
  for (size_t k = 0; k < t.rows.size(); ++k)
    csv << t.rows[k] << ',' << Shortest_text(t.strain[k], 10) << ',' << Shortest_text(t.stress_MPa[k], 10) << '\n';
  return csv.str();
}

}  // namespace tmet::jobs
