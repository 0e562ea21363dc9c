#include "job_figures/figure_of_job.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <tmet/status_meanings.h>
#include "figure/curve_decimation.h"
#include "job_figures/figure_words.h"
#include "jobs/host_error.h"
#include "jobs/output.h"
#include "jobs/specimen_check.h"
#include "jobs/standard_output.h"

namespace tmet::job_figures {

using namespace tmet::jobs;
using namespace tmet::figure;

namespace {

bool Starts_with(const std::string& text, const std::string& key) { return text.compare(0, key.size(), key) == 0; }

struct Channels {
  size_t x = 1;
  size_t y = 0;
};

Channels Channels_of(const Job_outcome& outcome, const std::string& plot_path) {
  Channels channels;
  if (outcome.menus) channels = {outcome.menus->x_channel, outcome.menus->y_channel};
  else channels = {outcome.curve->channels.size() > 1 ? 1u : 0u, 0};
  size_t count = outcome.curve->channels.size();
  if (channels.x >= count || channels.y >= count)
    throw Host_error(plot_path, "the component plots channels " + std::to_string(channels.x) + " (X) and " +
                                    std::to_string(channels.y) + " (Y), but the curve has " + std::to_string(count) +
                                    " columns");
  return channels;
}

// The curve row by row, force in kN.
struct Curve_view {
  const std::vector<float>& xs;
  const std::vector<float>& ys;

  size_t Rows() const { return std::min(xs.size(), ys.size()); }
  Figure_xy At(size_t row) const { return {xs[row], ys[row] / 1000.0}; }
  bool Has(int32_t row) const { return row > 0 && static_cast<size_t>(row) < Rows(); }
  size_t Peak_row() const {
    size_t peak = 0;
    for (size_t r = 1; r < Rows(); ++r)
      if (std::fabs(ys[r]) > std::fabs(ys[peak])) peak = r;
    return peak;
  }
};

const Named_result* Result_starting(const Job_outcome& outcome, const std::vector<std::string>& keys) {
  for (const std::string& key : keys)
    for (const Named_result& result : outcome.results)
      if (Starts_with(result.name, key) && result.Computed()) return &result;
  return nullptr;
}

std::string Value_label(const Named_result& result) {
  return Result_symbol(result.name) + " = " + Float_text(result.value) + " " + Result_unit(result.name);
}

std::string Force_label(double kN) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "F = %.3f kN", kN);
  return buffer;
}

struct Slot_naming {
  const char* chinese;
  const char* english;
  std::vector<std::string> keys;  // results that hold its value, stress first
};

// What each mark slot is for: the tensile and the compression calculation.
std::vector<Slot_naming> Slot_names(int proc_no) {
  if (proc_no == 2) return {{"屈服点", "yield point", {"σsc", "Fsc"}}};
  return {{"屈服点", "yield point", {"σs(", "Fs("}},
          {"上屈服点", "upper yield", {"σsu", "Fsu"}},
          {"下屈服点", "lower yield", {"σsL", "FsL"}},
          {"屈服结束点", "end of yield", {"δs"}}};
}

void Add_points(Figure& figure, const Job_outcome& outcome, const Curve_view& curve) {
  std::vector<Slot_naming> slots = Slot_names(outcome.proc_no);
  for (size_t k = 0; k < slots.size(); ++k) {
    const Mark_point& point = outcome.points[k];
    if (!curve.Has(point.row)) continue;
    Figure_xy at = curve.At(static_cast<size_t>(point.row));
    const Named_result* result = Result_starting(outcome, slots[k].keys);
    std::string name = Say(figure.language, slots[k].chinese, slots[k].english);
    figure.points.push_back({at, name + " " + (result ? Value_label(*result) : Force_label(at.y))});
  }
  if (curve.Rows() == 0 || (outcome.proc_no != 1 && outcome.proc_no != 2)) return;
  Figure_xy peak = curve.At(curve.Peak_row());
  const Named_result* strength = Result_starting(outcome, {"Fb", "Fbc"});
  std::string name = Say(figure.language, "最大力", "maximum force");
  figure.points.push_back({peak, name + " " + (strength ? Value_label(*strength) : Force_label(peak.y))});
}

// The elastic line as the method handed it over, in the plotted channels.
std::optional<Figure_line> Elastic_line(const Job_outcome& outcome, Channels channels, Figure_language language) {
  const Line_report& line = outcome.line;
  if (!line.Drawn() || line.x_channel != channels.x || line.y_channel != channels.y) return std::nullopt;
  return Figure_line{{line.x[0], line.y[0] / 1000.0}, {line.x[1], line.y[1] / 1000.0},
                     Say(language, "弹性直线（方法）", "elastic line (method)"), true};
}

double Gauge_of(const Job& job) {  // mm, 0 when not given
  if (const double* gauge = std::get_if<double>(&job.specimen[3])) return *gauge;
  if (const std::string* text = std::get_if<std::string>(&job.specimen[3])) return std::atof(text->c_str());
  return 0;
}

// A result of a specified extension: its symbol ("σp", "Ftc"), whether it
// is a stress, whether the extension is total, and the value text ("0.2").
struct Specified_result {
  std::string symbol;
  bool stress = false;
  bool total = false;
  std::string value_text;
};

std::optional<Specified_result> Specified_of(const std::string& name) {
  static const std::array<std::pair<const char*, bool>, 8> symbols = {{{"σpc", false}, {"σtc", true}, {"Fpc", false},
                                                                         {"Ftc", true}, {"σp", false}, {"σt", true},
                                                                         {"Fp", false}, {"Ft", true}}};
  for (const auto& [symbol, total] : symbols) {
    if (!Starts_with(name, symbol)) continue;
    std::string rest = name.substr(std::string(symbol).size());
    std::string value = rest.substr(0, rest.find('('));
    if (value.empty() || !(value[0] >= '0' && value[0] <= '9')) return std::nullopt;
    return Specified_result{symbol, symbol[0] != 'F', total, value};
  }
  return std::nullopt;
}

// Whether the stress of the same specified value is among the results, so
// that its force needs no construction of its own.
bool Stress_shown(const Job_outcome& outcome, const Specified_result& force) {
  for (const Named_result& result : outcome.results) {
    std::optional<Specified_result> other = Specified_of(result.name);
    if (other && other->stress && other->total == force.total && other->value_text == force.value_text &&
        result.Computed())
      return true;
  }
  return false;
}

// The proof (offset) and total extension constructions for the wanted
// values: a line parallel to the elastic line from the offset on the
// extension axis, or the vertical at the total extension, to where it meets
// the curve. Drawn from the method's elastic line; the values in the labels
// are the method's.
void Add_constructions(Figure& figure, const Job_outcome& outcome, const Curve_view& curve) {
  if (!figure.elastic_line || curve.Rows() < 2) return;
  const Figure_line& line = *figure.elastic_line;
  double slope = (line.b.y - line.a.y) / (line.b.x - line.a.x);  // kN/mm
  if (!std::isfinite(slope) || slope == 0) return;
  double intercept = line.a.y - slope * line.a.x;
  double foot = -intercept / slope;  // where the elastic line meets F = 0
  double gauge = Gauge_of(outcome.job_read);
  if (!(gauge > 0)) return;
  size_t peak = curve.Peak_row();
  bool legend = false;
  for (const Named_result& result : outcome.results) {
    std::optional<Specified_result> specified = Specified_of(result.name);
    if (!specified || !result.Computed()) continue;
    if (!specified->stress && Stress_shown(outcome, *specified)) continue;
    double offset = std::atof(specified->value_text.c_str()) / 100 * gauge;
    std::optional<size_t> hit;  // the first row whose extension reaches the construction
    for (size_t r = 1; r <= peak && r < curve.Rows(); ++r) {
      Figure_xy p = curve.At(r);
      // Ft is the method's force where the plastic (non-proportional)
      // extension reaches the total value: an offset line like Fp's.
      double reach = (p.y - intercept) / slope + offset;
      if (std::fabs(p.x) >= std::fabs(reach)) {
        hit = r;
        break;
      }
    }
    // The point is where the method's value lies on the curve: a
    // construction from a line the method fitted badly can meet the curve
    // elsewhere than the row the method took its value from.
    double force = specified->stress ? result.value * outcome.area / 1000.0 : result.value;  // kN
    double tolerance = 0.01 * std::fabs(force) + 0.001;
    if (!hit || std::fabs(std::fabs(curve.At(*hit).y) - std::fabs(force)) > tolerance) {
      hit.reset();
      for (size_t r = 1; r <= peak && r < curve.Rows(); ++r)
        if (std::fabs(curve.At(r).y) >= std::fabs(force) - tolerance) {
          hit = r;
          break;
        }
    }
    if (!hit) continue;
    Figure_xy meet = curve.At(*hit);
    Figure_construction construction;
    double top_x = (meet.y - intercept) / slope + offset;
    construction.line = {{foot + offset, 0}, {top_x, meet.y}, "", true};
    if (!legend)
      construction.line.label = Say(figure.language, "规定延伸的平行线", "offset lines of the specified extensions");
    legend = true;
    construction.point = {meet, Value_label(result)};
    figure.constructions.push_back(construction);
  }
}

// "ReH = 523.703 MPa": the value as the table prints it.
std::string Quantity_label(const tmet::standard::Quantity& quantity) {
  return quantity.symbol + " = " + Standard_value_text(*quantity.value) + " " + quantity.unit;
}

bool Is_reported(const Standard_report& report, const std::string& symbol) {
  return !report.report || std::find(report.report->begin(), report.report->end(), symbol) != report.report->end();
}

// The yield points of the standards evaluation on the curve, where it found
// them and the job reports them, and its yield range: from the upper yield
// point to the start of work hardening (Ae).
void Add_yield(Figure_standard& standard, const Standard_report& report, const Curve_view& curve, bool chinese) {
  const tmet::standard::Standard_result& result = report.result;
  for (const char* symbol : {"ReH", "ReL"}) {
    const tmet::standard::Quantity* quantity = tmet::standard::Find_quantity(result, symbol);
    if (quantity == nullptr || !quantity->value || !Is_reported(report, symbol)) continue;
    if (quantity->row < 0 || static_cast<size_t>(quantity->row) >= curve.Rows()) continue;
    standard.points.push_back({curve.At(static_cast<size_t>(quantity->row)), Quantity_label(*quantity)});
  }
  if (!result.yield) return;
  const tmet::standard::Yield_point& yield = *result.yield;
  if (yield.upper_row < 0 || yield.hardening_row <= yield.upper_row ||
      static_cast<size_t>(yield.hardening_row) >= curve.Rows())
    return;
  standard.yield_range = Figure_span{curve.At(static_cast<size_t>(yield.upper_row)).x,
                                     curve.At(static_cast<size_t>(yield.hardening_row)).x,
                                     chinese ? "标准评定：屈服阶段（Ae）" : "standard: yield range (Ae)"};
}

// The true curve up to Fm, when the job asks for it, in the curve's units:
// σ·So as the force, the corrected origin plus ε·Le as the extension; at most
// about 2000 of its points, evenly taken.
void Add_true_curve(Figure_standard& standard, const Standard_report& report, bool chinese) {
  if (!report.further || !report.further->print_true_curve) return;
  const tmet::standard::True_curve& t = report.further->true_curve;
  const tmet::standard::Standard_result& result = report.result;
  double foot = result.modulus.determined ? result.modulus.foot_mm : 0.0;
  auto point = [&](size_t k) {
    return Figure_xy{result.extension_sign * (foot + t.strain[k] * report.specimen.gauge_length_mm),
                     result.force_sign * t.stress_MPa[k] * report.specimen.area_mm2 / 1000.0};
  };
  size_t step = std::max<size_t>(1, t.rows.size() / 2000);
  for (size_t k = 0; k < t.rows.size(); k += step) standard.true_curve.push_back(point(k));
  if (!t.rows.empty() && (t.rows.size() - 1) % step != 0) standard.true_curve.push_back(point(t.rows.size() - 1));
  standard.true_curve_label = chinese ? "标准评定：真实曲线（至 Fm）" : "standard: true curve up to Fm";
}

// The standards evaluation, when it ran on the plotted channels: its band
// and fitted rows, its modulus line from the corrected origin up to Fm, and
// its constructions, each point labelled with its symbol and value. The
// evaluation gives magnitudes; its signs turn them back into the curve's.
void Add_standard(Figure& figure, const Job_outcome& outcome, Channels channels, const Curve_view& curve) {
  if (!outcome.standard) return;
  const Standard_report& report = *outcome.standard;
  if (report.deformation_channel != channels.x || report.load_channel != channels.y) return;
  const tmet::standard::Standard_result& result = report.result;
  if (result.curve_refusal.code != tmet::standard::Refusal_code::None) return;
  const tmet::standard::Modulus_fit& fit = result.modulus;
  auto on_curve = [&](double extension_mm, double force_N) {
    return Figure_xy{result.extension_sign * extension_mm, result.force_sign * force_N / 1000.0};
  };
  Figure_standard standard;
  bool chinese = Chinese(figure.language);
  std::string percent = Float_text(static_cast<float>(report.options.band_lower * 100)) + "–" +
                        Float_text(static_cast<float>(report.options.band_upper * 100)) + " % Fm";
  if (fit.rows > 0 && fit.first_row >= 0 && !fit.fixed) {
    standard.force_low = result.force_sign * fit.band_force_low_N / 1000.0;
    standard.force_high = result.force_sign * fit.band_force_high_N / 1000.0;
    for (int32_t r = fit.first_row; r <= fit.last_row && static_cast<size_t>(r) < curve.Rows(); ++r)
      standard.fitted_rows.push_back(curve.At(static_cast<size_t>(r)));
    standard.band_label = chinese ? "标准评定：拟合区间 " + percent : "standard: fitted band " + percent;
  }
  if (fit.determined && fit.slope_N_per_mm > 0) {
    std::string modulus = Standard_modulus_text(fit.E_MPa / 1000);
    standard.modulus_line =
        Figure_line{on_curve(fit.foot_mm, 0), on_curve(fit.foot_mm + result.Fm_N / fit.slope_N_per_mm, result.Fm_N),
                    chinese ? "标准评定：弹性模量 E = " + modulus + " GPa" : "standard: modulus E = " + modulus + " GPa",
                    true};
  }
  for (const tmet::standard::Construction& k : result.constructions) {
    if (!Is_reported(report, k.symbol)) continue;
    const tmet::standard::Quantity* quantity = tmet::standard::Find_quantity(result, k.symbol);
    if (quantity == nullptr || !quantity->value) continue;
    Figure_construction construction;
    construction.line = {on_curve(k.offset_foot_mm, 0), on_curve(k.point_x_mm, k.point_F_N), "", true};
    construction.point = {on_curve(k.point_x_mm, k.point_F_N), Quantity_label(*quantity)};
    standard.constructions.push_back(construction);
  }
  standard.construction_label = chinese ? "标准评定：Rp、Rt 作图" : "standard: Rp and Rt constructions";
  Add_yield(standard, report, curve, chinese);
  Add_true_curve(standard, report, chinese);
  figure.standard = standard;
}

std::vector<Figure_xy> Rows_between(const Curve_view& curve, int32_t first, int32_t last) {
  std::vector<Figure_xy> segment;
  if (first > last) std::swap(first, last);
  for (int32_t r = std::max(0, first); r <= last && static_cast<size_t>(r) < curve.Rows(); ++r)
    segment.push_back(curve.At(static_cast<size_t>(r)));
  return segment;
}

// The rows whose force lies in the percentage range of the maximum force.
std::vector<Figure_xy> Force_range(const Curve_view& curve, const Elastic_setting& elastic) {
  double low = std::atof(elastic.lower.c_str()), high = std::atof(elastic.upper.c_str());
  double peak = std::fabs(curve.ys[curve.Peak_row()]);
  std::vector<Figure_xy> segment;
  for (size_t r = 0; r <= curve.Peak_row(); ++r) {
    double share = std::fabs(curve.ys[r]) / peak * 100;
    if (share >= std::min(low, high) && share <= std::max(low, high)) segment.push_back(curve.At(r));
    else if (!segment.empty()) break;
  }
  return segment;
}

void Add_refusal(Figure& figure, const Job_outcome& outcome, const Curve_view& curve) {
  if (outcome.status < 1) return;
  Figure_refusal refusal;
  std::string message = outcome.messages.empty() ? std::string() : outcome.messages.front();
  std::string meaning = Status_meaning_of(static_cast<int16_t>(outcome.status));
  refusal.reason = Chinese(figure.language)
                       ? "计算未完成（状态 " + std::to_string(outcome.status) + "）" + (message.empty() ? "" : "：" + message)
                       : "evaluation refused (status " + std::to_string(outcome.status) + "): " + meaning;
  refusal.label = Say(figure.language, "被拒绝的区段", "refused segment");
  const Job& job = outcome.job_read;
  int status = outcome.status;
  if (status == 4 || status == 13) refusal.segment = Rows_between(curve, job.segment.first_row, job.segment.last_row);
  if (status == 5 && job.settings && job.settings->elastic && job.settings->elastic->mode == Elastic_setting::Mode::Range)
    refusal.segment = Force_range(curve, *job.settings->elastic);
  int slot = status == 10 ? 0 : status == 11 ? 1 : status == 12 ? 2 : status == 14 ? 3 : -1;
  if (slot >= 0) {
    int32_t row = job.points[static_cast<size_t>(slot)].row;
    refusal.segment = Rows_between(curve, row - 3, row + 3);
  }
  figure.refusal = refusal;
}

std::string Number_text(const Specimen_value& value) {
  if (const double* number = std::get_if<double>(&value)) return Float_text(static_cast<float>(*number));
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  return "";
}

std::string Specimen_line(const Job_outcome& outcome, Figure_language language) {
  const Job& job = outcome.job_read;
  std::string shape = Number_text(job.specimen[0]);
  std::string line = Chinese(language) ? shape : Shape_english_name(shape);
  auto add = [&](const char* name, size_t slot) {
    std::string value = Number_text(job.specimen[slot]);
    if (!value.empty()) line += std::string(line.empty() ? "" : ", ") + name + " = " + value + " mm";
  };
  add("a", 1);
  if (Shape_english_name(shape) != "round") add("b", 2);  // a round bar has a diameter only
  line += std::string(line.empty() ? "" : ", ") + "S0 = " + Float_text(outcome.area) + " mm²";
  add(Say(language, "标距 Le", "gauge Le"), 3);
  add("L0", 5);
  add("Lu", 6);
  return line;
}

std::vector<std::string> Notes(const Job_outcome& outcome, Figure_language language) {
  std::vector<std::string> notes;
  std::string status = std::to_string(outcome.status);
  // Bend, shear and fatigue name results that the component never calculates.
  if (!outcome.results.empty() && outcome.proc_no != 1 && outcome.proc_no != 2)
    notes.push_back(Say(language, "本方法不计算结果，仅给出结果名称",
                        "this method calculates no results, it only names them"));
  if (Chinese(language)) {
    notes.push_back("状态 " + status + (outcome.status < 1 ? "：成功" : ""));
    for (const std::string& message : outcome.messages) notes.push_back(message);
  } else {
    notes.push_back("status " + status + ": " + Status_meaning_of(static_cast<int16_t>(outcome.status)));
    for (const std::string& message : outcome.messages) notes.push_back(Message_meaning_text(message));
  }
  return notes;
}

struct Short_form_entry {
  const char* part;  // what the warning's sentence says
  const char* chinese;
  const char* english;
};

// The warnings of the standards evaluation, by what their sentences say.
const Short_form_entry Short_forms[] = {
    {"misses the quality limits", "模量拟合未达质量限值", "modulus fit misses the quality limits"},
    {"a toe region may reach into the band", "拟合区间含起始弯曲段", "a toe region in the fitted band"},
    {"the band reaches into the curved part", "拟合区间进入曲线弯曲段", "fitted band reaches the curved part"},
    {"lies in the plastic range", "方法的弹性段位于塑性区", "method's elastic segment in the plastic range"},
    {"reaches into the plastic range", "方法的弹性段进入塑性区", "method's elastic segment reaches the plastic range"},
    {"lies above the band of the standard fit", "方法的弹性段高于标准拟合区间",
     "method's elastic segment above the standard's band"},
    {"but the standard evaluation refused the modulus", "方法给出 E，标准评定无法确定模量",
     "method gives E, the standard refused it"},
    {"differs from the standard E", "方法的 E 与标准评定不符", "method's E differs from the standard's"},
    {"the start of the curve", "方法的 Fp 在曲线起点达到", "method's Fp at the start of the curve"},
    {"kN differs from the force at", "方法的 Fp 与标准评定不符", "method's Fp differs from the standard's"},
    {"the method ended with status", "方法未完成，标准评定给出 E", "method failed where the standard gives E"},
};

// The badge, when the standards evaluation warns about the method's answer
// or about itself: how many warnings, and each in a few words.
std::optional<Figure_badge> Badge(const Job_outcome& outcome, Figure_language language) {
  if (!outcome.standard) return std::nullopt;
  std::vector<std::string> warnings = outcome.standard->result.warnings;
  warnings.insert(warnings.end(), outcome.standard->method_warnings.begin(), outcome.standard->method_warnings.end());
  if (warnings.empty()) return std::nullopt;
  Figure_badge badge;
  std::string count = std::to_string(warnings.size());
  badge.title = Chinese(language)
                    ? "⚠ 标准评定的警告 " + count + " 条"
                    : "⚠ " + count + (warnings.size() == 1 ? " warning" : " warnings") + " of the standard evaluation";
  for (const std::string& warning : warnings) badge.lines.push_back(Warning_short_form(warning, language));
  return badge;
}

// The extension up to which an inset shows the start of the curve: past the
// points near the start (other than the maximum force) and past where the
// elastic lines reach the largest force; 0 when nothing lies in the first
// fifth of the curve.
double Detail_until(const Figure& figure, const Curve_view& curve) {
  if (curve.Rows() < 2) return 0;
  double x_max = 0, y_top = 0;
  for (const Figure_xy& p : figure.curve) {
    x_max = std::max(x_max, std::fabs(p.x));
    y_top = std::max(y_top, std::fabs(p.y));
  }
  // What lies near the start; anything further out (a point the method
  // found far along, a long refused segment) stays in the main plot only.
  double reach = 0.3 * x_max / 1.4;
  double limit = 0;
  auto take = [&](double x) {
    if (std::fabs(x) <= reach) limit = std::max(limit, std::fabs(x));
  };
  for (size_t k = 0; k + 1 < figure.points.size(); ++k) take(figure.points[k].at.x);
  for (const Figure_construction& c : figure.constructions) take(c.point.at.x);
  if (figure.refusal && !figure.refusal->segment.empty()) {  // the whole segment, or none of it
    double end = 0;
    for (const Figure_xy& p : figure.refusal->segment) end = std::max(end, std::fabs(p.x));
    take(end);
  }
  if (figure.standard) {
    for (const Figure_construction& c : figure.standard->constructions) take(c.point.at.x);
    for (const Figure_point& p : figure.standard->points) take(p.at.x);
    for (const Figure_xy& p : figure.standard->fitted_rows) take(p.x);
    if (figure.standard->modulus_line) take(figure.standard->modulus_line->b.x);
  }
  if (figure.elastic_line) {
    const Figure_line& line = *figure.elastic_line;
    double slope = (line.b.y - line.a.y) / (line.b.x - line.a.x);
    if (std::isfinite(slope) && slope != 0) take(line.a.x + (y_top - line.a.y) / slope);
  }
  return limit * 1.4;
}

}  // namespace

std::string Method_english_name(const std::string& method) {
  static const std::pair<const char*, const char*> names[] = {
      {"拉伸试验", "Tensile test"},        {"压缩试验", "Compression test"}, {"三点弯曲试验", "Three-point bend test"},
      {"四点弯曲试验", "Four-point bend test"}, {"剪切试验", "Shear test"},       {"低周疲劳试验", "Low-cycle fatigue test"}};
  for (const auto& [chinese, english] : names)
    if (method == chinese) return english;
  return method;
}

std::string Result_unit(const std::string& name) {
  size_t open = name.find('('), close = name.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  std::string unit = name.substr(open + 1, close - open - 1);
  return unit == "Mpa" ? "MPa" : unit;
}

std::string Result_symbol(const std::string& name) { return name.substr(0, name.find('(')); }

std::string Warning_short_form(const std::string& warning, Figure_language language) {
  for (const Short_form_entry& form : Short_forms)
    if (warning.find(form.part) != std::string::npos) return Say(language, form.chinese, form.english);
  return warning.substr(0, std::min(warning.find(" ("), warning.find(':')));
}

std::string Specimen_name(const Job_outcome& outcome) {
  // The job's own ID, else the ID of its row in a specimen table.
  const std::string& id = outcome.job_read.metadata.specimen_id;
  if (!id.empty()) return id;
  if (!outcome.job_read.id.empty()) return outcome.job_read.id;
  return std::filesystem::path(outcome.job).filename().string();
}

Figure Figure_of_series(const std::vector<Job_outcome>& outcomes, Figure_language language) {
  Figure figure;
  figure.language = language;
  figure.title = Chinese(language) ? "系列曲线  " + std::to_string(outcomes.size()) + " 个试样"
                                   : "Series  " + std::to_string(outcomes.size()) + " specimens";
  figure.x_title = Say(language, "变形 ΔL / mm", "Extension ΔL / mm");
  figure.y_title = Say(language, "力 F / kN", "Force F / kN");
  figure.results_title = Say(language, "结果", "Results");
  for (const Job_outcome& outcome : outcomes) {
    Figure_curve overlay;
    overlay.label = Specimen_name(outcome);
    try {
      Channels channels = Channels_of(outcome, outcome.job);
      Curve_view curve{outcome.curve->channels[channels.x], outcome.curve->channels[channels.y]};
      overlay.points.reserve(curve.Rows());
      for (size_t r = 0; r < curve.Rows(); ++r) overlay.points.push_back(curve.At(r));
    } catch (const Host_error&) {
      figure.notes.push_back(overlay.label +
                             Say(language, "：曲线通道不在文件中", ": its plotted channels are not in the curve"));
      continue;
    }
    figure.overlays.push_back(std::move(overlay));
  }
  return figure;
}

// The curve's points a screen draws: the rows worth drawing of those shown,
// with the enlarged start as fine as its inset needs once it is known.
std::vector<Figure_xy> Screen_points(const Curve_view& curve, const Screen_curve& screen, double detail_until) {
  std::vector<std::pair<double, double>> windows;
  if (screen.window) windows.push_back(*screen.window);
  if (detail_until > 0) windows.emplace_back(-detail_until, detail_until);
  std::vector<size_t> rows = Rows_worth_drawing(
      std::min(screen.rows, curve.Rows()), [&curve](size_t row) { return curve.At(row); }, screen.columns, windows);
  std::vector<Figure_xy> points;
  points.reserve(rows.size());
  for (size_t row : rows) points.push_back(curve.At(row));
  return points;
}

Figure Figure_of_job(const Job_outcome& outcome, Figure_language language, const std::string& plot_path,
                     const Screen_curve* screen) {
  Channels channels = Channels_of(outcome, plot_path);
  Curve_view curve{outcome.curve->channels[channels.x], outcome.curve->channels[channels.y]};
  Figure figure;
  figure.language = language;
  std::string method = Chinese(language) ? outcome.method : Method_english_name(outcome.method);
  figure.title = method + "  " + Specimen_name(outcome);
  figure.subtitle = Specimen_line(outcome, language);
  bool bend = outcome.proc_no == 3 || outcome.proc_no == 4;
  figure.x_title = bend ? Say(language, "挠度 f / mm", "Deflection f / mm") : Say(language, "变形 ΔL / mm", "Extension ΔL / mm");
  figure.y_title = Say(language, "力 F / kN", "Force F / kN");
  figure.curve_label = Say(language, "试验曲线", "test curve");
  if (screen != nullptr) {
    figure.curve = Screen_points(curve, *screen, 0);
  } else {
    figure.curve.reserve(curve.Rows());
    for (size_t r = 0; r < curve.Rows(); ++r) figure.curve.push_back(curve.At(r));
  }
  // The method expects compressive loads as positive numbers; a curve
  // recorded with negative loads is drawn on the reversed axis that the
  // component asks for, so that it rises in both cases.
  bool negative = curve.Rows() > 0 && curve.ys[curve.Peak_row()] < 0;
  figure.y_reversed = outcome.menus && outcome.menus->Y_rev && negative;
  figure.elastic_line = Elastic_line(outcome, channels, language);
  Add_points(figure, outcome, curve);
  Add_constructions(figure, outcome, curve);
  Add_refusal(figure, outcome, curve);
  Add_standard(figure, outcome, channels, curve);
  figure.results_title = Say(language, "结果", "Results");
  for (const Named_result& result : outcome.results)
    figure.results.push_back({result.name, result.Computed() ? Float_text(result.value) : "—"});
  figure.notes = Notes(outcome, language);
  figure.badge = Badge(outcome, language);
  figure.detail_until = Detail_until(figure, curve);
  // The kept rows span the curve's ranges, so the inset is the same; its
  // part of the curve is drawn as finely as the inset needs.
  if (screen != nullptr && figure.detail_until > 0) figure.curve = Screen_points(curve, *screen, figure.detail_until);
  figure.detail_label = Say(language, "起始段放大", "start of the curve, enlarged");
  return figure;
}

}  // namespace tmet::job_figures

