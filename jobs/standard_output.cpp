/*
 * Turns a finished Standard_report into an ordered JSON object and a readable text table, without
 * changing the report. Both take their quantities from Reported() and their warnings from
 * All_warnings(), so they agree on what is shown and in which order. Numbers pass through
 * Shortest; for JSON, Rounded parses that text back into a number. A quantity without a value
 * appears as null in the JSON and as a dash in the table, each time with the refusal's sentence.
 * When report.further is set, its sections follow the main ones.
 */
#include "jobs/standard_output.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "jobs/standard_further_output.h"

namespace tmet::jobs {

// The general format counts significant digits, drops trailing zeros and takes an exponent for
// large or tiny values: with 6 digits 497.0 gives "497" and 1234567 gives "1.23457e+06". A failed
// conversion gives "?".
std::string Shortest(double value, int digits) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

namespace {

using json = nlohmann::ordered_json;
using namespace tmet::standard;

// A number rounded to significant digits, or null when not finite.
json Rounded(double value, int digits = 6) {
  if (!std::isfinite(value)) return nullptr;
  // Going through decimal text gives the double nearest the rounded number, so the dump prints it
  // short: 326.11649 at 6 digits is written as 326.116.
  return std::strtod(Shortest(value, digits).c_str(), nullptr);
}

// Callers merge these two keys into an entry whose value is null, so the reason stands beside the
// value it replaces; "refused" nests them instead.
json Refusal_json(const Refusal& why) {
  return {{"code", Refusal_code_name(why.code)}, {"why", why.sentence}};
}

json Modulus_json(const Standard_report& report) {
  const Modulus_fit& m = report.result.modulus;
  // The options hold the band as fractions of Fm, so 0.1 is written as 10 percent.
  json band = {{"percent", {Rounded(report.options.band_lower * 100), Rounded(report.options.band_upper * 100)}},
               {"force_N", {Rounded(m.band_force_low_N), Rounded(m.band_force_high_N)}}};
  // Everything drawn from the fit is null until the modulus is determined, while the band, the
  // limits and quality_met are written either way. E goes from MPa to GPa: 206000 becomes 206.
  json out = {{"E", m.determined ? Rounded(m.E_MPa / 1000) : json(nullptr)},
              {"unit", "GPa"},
              {"fixed", m.fixed},
              {"rows", m.first_row >= 0 && m.last_row >= m.first_row ? json({m.first_row, m.last_row}) : json(nullptr)},
              {"n", m.rows},
              {"R2", m.determined ? Rounded(m.R2, 8) : json(nullptr)},
              {"Sm_m", m.determined ? Rounded(m.Sm_m) : json(nullptr)},
              {"quality_met", m.quality_met},
              {"limits", {{"R2", report.options.quality.R2_least}, {"Sm_m", report.options.quality.Sm_m_most}}},
              {"band", band}};
  if (m.fixed) out["through_origin"] = report.options.fixed_modulus && report.options.fixed_modulus->through_origin;
  // An object has either "line" or the refusal's "code" and "why", not both.
  if (m.determined) {
    out["line"] = {{"slope_N_per_mm", Rounded(m.slope_N_per_mm, 8)},
                   {"intercept_N", Rounded(m.intercept_N, 8)},
                   {"foot_mm", Rounded(m.foot_mm, 8)}};
  } else {
    out.update(Refusal_json(m.why));
  }
  return out;
}

json Results_json(const Standard_report& report) {
  json list = json::array();
  for (const Quantity* q : report.Reported()) {
    json entry = {{"symbol", q->symbol}, {"value", q->value ? Rounded(*q->value) : json(nullptr)}, {"unit", q->unit}};
    // A negative row means that the value belongs to no single row, so the key is left out;
    // "from_crosshead" likewise appears only when true.
    if (q->value && q->row >= 0) entry["row"] = q->row;
    if (q->value && q->from_crosshead) entry["from_crosshead"] = true;
    if (!q->value) entry.update(Refusal_json(q->why));
    list.push_back(entry);
  }
  return list;
}

json Constructions_json(const Standard_report& report) {
  json list = json::array();
  for (const Construction& k : report.result.constructions) {
    // Reported() filters quantities only, so the constructions are held against the asked symbols
    // here; without a list all of them are written.
    if (report.report && std::find(report.report->begin(), report.report->end(), k.symbol) == report.report->end())
      continue;
    json entry = {{"symbol", k.symbol},
                  {"line", k.vertical ? "vertical" : "offset"},
                  {"foot_mm", Rounded(k.offset_foot_mm, 8)},
                  {"point", {{"x_mm", Rounded(k.point_x_mm, 8)}, {"F_N", Rounded(k.point_F_N, 8)}}},
                  {"row", k.row}};
    // A vertical line has no finite slope, so the key is absent there.
    if (!k.vertical) entry["slope_N_per_mm"] = Rounded(k.slope_N_per_mm, 8);
    list.push_back(entry);
  }
  return list;
}

json Yield_json(const Standard_report& report) {
  if (!report.result.yield) return nullptr;
  const Yield_point& y = *report.result.yield;
  return {{"upper_row", y.upper_row}, {"lower_row", y.lower_row}, {"hardening_row", y.hardening_row}};
}

// The stable name of a fault of the extension channel, in the order of
// Extension_fault_kind.
const char* Fault_name(Extension_fault_kind kind) {
  // The enum value is the index, so a new kind needs its name at the same position.
  static constexpr const char* names[] = {"none", "frozen", "runs_back", "taken_off", "jumps", "removed"};
  return names[static_cast<size_t>(kind)];
}

json Extension_fault_json(const Standard_result& r) {
  const Extension_fault& f = r.extension_fault;
  if (f.kind == Extension_fault_kind::None) return nullptr;
  return {{"kind", Fault_name(f.kind)},
          {"last_row", f.last_row},
          {"continued_from_crosshead", f.continued_from_crosshead},
          {"why", f.sentence}};
}

json Outliers_json(const Standard_result& r) {
  json list = json::array();
  for (const Outlier_row& o : r.outliers)
    list.push_back({{"row", o.row},
                    {"channel", o.force ? "force" : "extension"},
                    {"recorded", Rounded(o.recorded, 8)},
                    {"read_as", Rounded(o.replaced_by, 8)}});
  return list;
}

json Loops_json(const Standard_result& r) {
  json list = json::array();
  for (const Loop_modulus& loop : r.loops) {
    // A modulus above 0 marks a fitted loop; NaN fails the comparison and counts as not fitted.
    // The JSON keeps an unfitted loop with its turning rows and nulls, whereas the table skips it.
    bool fitted = loop.E_MPa > 0;
    list.push_back({{"rows", {loop.top_row, loop.bottom_row, loop.end_row}},
                    {"fitted_rows", fitted ? json({loop.first_row, loop.last_row}) : json(nullptr)},
                    {"n", loop.rows},
                    {"E", fitted ? Rounded(loop.E_MPa / 1000) : json(nullptr)},
                    {"R2", fitted ? Rounded(loop.R2, 8) : json(nullptr)},
                    {"Sm_m", fitted ? Rounded(loop.Sm_m) : json(nullptr)},
                    {"quality_met", loop.quality_met}});
  }
  return list;
}

// Joins copies in a fixed order: the evaluation's own warnings, those about the method's answer,
// then those of the rates.
std::vector<std::string> All_warnings(const Standard_report& report) {
  std::vector<std::string> all = report.result.warnings;
  all.insert(all.end(), report.method_warnings.begin(), report.method_warnings.end());
  if (report.further) all.insert(all.end(), report.further->rates.warnings.begin(), report.further->rates.warnings.end());
  return all;
}

std::string Modulus_line(const Standard_report& report) {
  const Modulus_fit& m = report.result.modulus;
  if (!m.determined) return "—  " + m.why.sentence;
  std::string text = Standard_modulus_text(m.E_MPa / 1000);
  if (m.fixed) return text + "  fixed" + (report.options.fixed_modulus->through_origin ? ", through the origin" : "");
  // Sm_m is a fraction and is shown in percent, so 0.0035 reads "0.35 %". Missed quality limits
  // are noted but do not withhold the modulus.
  return text + "  rows " + std::to_string(m.first_row) + "–" + std::to_string(m.last_row) + " (" +
         std::to_string(m.rows) + "), R² " +
         Shortest(m.R2, 6) + ", Sm/m " + Shortest(m.Sm_m * 100, 3) + " %" +
         (m.quality_met ? "" : " (quality limits not met)");
}

}  // namespace

nlohmann::ordered_json Standard_object(const Standard_report& report) {
  const Standard_result& r = report.result;
  // Keys are written in the order given here. With a negative Fm_row the force is null, but the
  // row itself is still written.
  json out = {{"kind", r.kind == Test_kind::Compression ? "compression" : "tension"},
              {"channels", {{"load", report.load_channel}, {"deformation", report.deformation_channel}}},
              {"signs", {{"force", r.force_sign}, {"extension", r.extension_sign}}},
              {"modulus", Modulus_json(report)},
              {"Fm_N", r.Fm_row >= 0 ? Rounded(r.Fm_N) : json(nullptr)},
              {"Fm_row", r.Fm_row},
              {"end_row", r.end_row},
              {"fracture", r.fracture_detected},
              {"Fm_defined", r.Fm_defined},
              {"extension_fault", Extension_fault_json(r)},
              {"outliers", Outliers_json(r)},
              {"loops", Loops_json(r)},
              {"yield", Yield_json(report)},
              {"results", Results_json(report)},
              {"constructions", Constructions_json(report)},
              {"warnings", All_warnings(report)}};
  if (r.curve_refusal.code != Refusal_code::None) out["refused"] = Refusal_json(r.curve_refusal);
  // The further keys are merged at the top level, so one that repeats a key above would replace
  // its value.
  if (report.further) out.update(Standard_further_json(*report.further));
  return out;
}

std::string Standard_json(const Standard_report& report) {
  // The indent of -1 keeps the text on one line, and UTF-8 letters are left unescaped. Invalid
  // UTF-8 is replaced by U+FFFD, where the default handler would throw.
  return Standard_object(report).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Standard_table(const Standard_report& report) {
  const size_t width = 12;
  // Leaves at least one space, so a long label never runs into its value. In a field of 10,
  // "E(GPa)" gets four spaces, while "Rp0.2(MPa)" fills the field and gets one. Lengths are
  // counted in bytes.
  auto padded = [](const std::string& text, size_t columns) {
    return text + std::string(text.size() < columns ? columns - text.size() : 1, ' ');
  };
  std::ostringstream table;
  table << padded("standard", width) << (report.result.kind == Test_kind::Compression ? "compression" : "tension")
        << " by ISO 6892-1 / ASTM E8, band " << Shortest(report.options.band_lower * 100, 6) << "–"
        << Shortest(report.options.band_upper * 100, 6) << " % of Fm\n";
  table << "  " << padded("E(GPa)", width - 2) << Modulus_line(report) << '\n';
  for (const Loop_modulus& loop : report.result.loops) {
    if (!(loop.E_MPa > 0)) continue;
    table << "  " << padded("E loop(GPa)", width - 2) << Shortest(loop.E_MPa / 1000, 4) << "  unloading rows "
          << loop.first_row << "–" << loop.last_row << " (" << loop.rows << "), R² " << Shortest(loop.R2, 6)
          << ", Sm/m " << Shortest(loop.Sm_m * 100, 3) << " %" << (loop.quality_met ? "" : " (quality limits not met)")
          << '\n';
  }
  for (const Quantity* q : report.Reported()) {
    table << "  " << padded(q->symbol + "(" + q->unit + ")", width - 2);
    if (q->value)
      table << Standard_value_text(*q->value) << (q->from_crosshead ? "  (from the crosshead)" : "") << '\n';
    else table << "—  " << q->why.sentence << '\n';
  }
  if (report.further) table << Standard_further_table(*report.further, width);
  for (const std::string& warning : All_warnings(report)) table << padded("warning", width) << warning << '\n';
  return table.str();
}

// The helpers above have internal linkage; these wrappers let the other sections round and refuse
// in the same way.
json Rounded_json(double value, int digits) { return Rounded(value, digits); }

json Refusal_code_json(const Refusal& why) { return Refusal_json(why); }

std::string Shortest_text(double value, int digits) { return Shortest(value, digits); }

std::string Standard_value_text(double value) { return Shortest(value, 6); }

std::string Standard_modulus_text(double E_GPa) { return Shortest(E_GPa, 4); }

}  // namespace tmet::jobs

