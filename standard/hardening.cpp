// The n-value: the rows of the range between the corrected origin's plastic
// strains, their logarithms, and the line through them.
#include <tmet/standard_hardening.h>

#include <array>
#include <cmath>
#include <utility>

#include "standard/quantity_values.h"
#include "standard/text_format.h"

namespace tmet::standard {

namespace {

constexpr int32_t Least_rows = 5;

std::optional<Refusal> Check_range(double from, double to, bool to_given, double Ag) {
  auto refuse = [](std::string sentence) { return Refuse(Refusal_code::Range_not_uniform, std::move(sentence)); };
  if (to_given && to > Ag)
    return refuse("the range " + Number_text(from) + " %–" + Number_text(to) + " % reaches past the uniform "
                  "elongation Ag = " + Number_text(Ag) + " %");
  if (!(from < to))
    return refuse(to_given ? "the range " + Number_text(from) + " %–" + Number_text(to) + " % is empty"
                           : "the uniform elongation Ag = " + Number_text(Ag) +
                                 " % does not exceed the range's lower limit of " + Number_text(from) + " %");
  return std::nullopt;
}

// Most rows lie outside the range, and the three divisions that give a
// row's plastic strain took most of the time. A row whose plastic strain,
// made with multiplications by the reciprocals instead, lies outside the
// range by more than 1e-12 of the values it is made of (thousands of times
// what the roundings of either way can part them by; 1e-300 at least, for
// values so small that the roundings are not relative) is outside it by the
// divisions too; the other rows, and all when a value is not finite, are
// judged as before.
struct Clearly_outside {
  double from, to;       // the range's limits, plastic strain (not %)
  double per_slope_Le;   // 1 / slope / Le
  double per_Le;         // 1 / Le

  Clearly_outside(double from_percent, double to_percent, double slope, double Le)
      : from(from_percent / 100), to(to_percent / 100), per_slope_Le(1 / slope / Le), per_Le(1 / Le) {}

  // extension: the extension from the foot of the line (mm); F: the force (N).
  bool operator()(double extension, double F) const {
    double e = extension * per_Le, elastic = F * per_slope_Le, plastic = e - elastic;
    double margin = 1e-12 * (std::abs(e) + std::abs(elastic) + std::abs(from) + std::abs(to)) + 1e-300;
    return plastic < from - margin || plastic > to + margin;
  }
};

// The points of the line, added to its sums in order a block at a time: the
// sums then stay in registers while they are added up, where each point's
// logarithms, called between, made them go through memory.
class Log_points {
 public:
  void Add(double x, double y) {
    block_[filled_++] = {x, y};
    if (filled_ == block_.size()) Flush();
  }
  const Line_sums& Sums() {
    Flush();
    return sums_;
  }

 private:
  void Flush() {
    Line_sums sums = sums_;
    for (size_t k = 0; k < filled_; ++k) sums.Add(block_[k].first, block_[k].second);
    sums_ = sums;
    filled_ = 0;
  }
  std::array<std::pair<double, double>, 64> block_;
  size_t filled_ = 0;
  Line_sums sums_;
};

}  // namespace

Hardening_fit Strain_hardening_exponent(std::span<const double> force_N, std::span<const double> extension_mm,
                                        const Specimen& specimen, const Standard_result& r,
                                        const Hardening_range& range) {
  Hardening_fit h;
  h.n = Refused("n", "", r.curve_refusal);
  if (r.curve_refusal.code != Refusal_code::None) return h;
  const Quantity* Ag = Find_quantity(r, "Ag");
  if (!r.modulus.determined || !Ag || !Ag->value) {
    h.n.why = Refuse(Refusal_code::Modulus_unknown,
                         "needs the modulus and Ag, which were refused: " + r.modulus.why.sentence);
    return h;
  }
  h.from_percent = range.from_percent;
  h.to_percent = range.to_percent.value_or(*Ag->value);
  if (auto bad = Check_range(h.from_percent, h.to_percent, range.to_percent.has_value(), *Ag->value)) {
    h.n.why = *bad;
    return h;
  }
  double Le = specimen.gauge_length_mm, So = specimen.area_mm2;
  Clearly_outside outside_range(h.from_percent, h.to_percent, r.modulus.slope_N_per_mm, Le);
  Log_points points;
  for (int32_t i = r.modulus.first_row < 0 ? 0 : r.modulus.first_row; i <= r.Fm_row; ++i) {
    double F = force_N[i] * r.force_sign, x = extension_mm[i] * r.extension_sign;
    if (outside_range(x - r.modulus.foot_mm, F)) continue;
    double e = (x - r.modulus.foot_mm) / Le;
    double e_plastic = e - F / r.modulus.slope_N_per_mm / Le;
    bool outside = e_plastic * 100 < h.from_percent || e_plastic * 100 > h.to_percent;
    if (outside || !(e_plastic > 0) || !(F > 0)) continue;  // ln εp needs εp > 0
    if (h.first_row < 0) h.first_row = i;
    h.last_row = i;
    points.Add(std::log(std::log1p(e_plastic)), std::log(F / So * (1 + e)));
  }
  const Line_sums& logs = points.Sums();
  if (logs.Points() < Least_rows) {
    h.n.why = Refuse(Refusal_code::Range_not_uniform,
                         "only " + std::to_string(logs.Points()) + " rows lie in the range " +
                             Number_text(h.from_percent) + " %–" + Number_text(h.to_percent) +
                             " % of plastic strain; the fit needs at least " + std::to_string(Least_rows));
    return h;
  }
  Line_fit line = logs.Fit();
  h.n = Valued("n", "", line.slope, h.first_row);
  h.K_MPa = std::exp(line.intercept);
  h.R2 = line.R2;
  h.n_sd = line.slope_sd;
  return h;
}

}  // namespace tmet::standard
