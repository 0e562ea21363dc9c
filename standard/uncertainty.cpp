// The uncertainty budgets: the relative terms of each quantity, combined.
#include <tmet/standard_uncertainty.h>

#include <cmath>
#include <numbers>

#include "standard/text_format.h"

namespace tmet::standard {

namespace {

const double Root3 = std::sqrt(3.0);

double Root_sum_squares(const std::vector<Uncertainty_term>& terms) {
  double sum = 0;
  for (const Uncertainty_term& t : terms) sum += t.relative * t.relative;
  return std::sqrt(sum);
}

// The relative terms shared by every quantity of a curve.
struct Shared_terms {
  double force = 0;        // the force class
  double section = 0;      // So from its sizes
  double gauge = 0;        // the extensometer's gauge length
  double noise_N = 0;      // scatter of the force from row to row
  double extensometer_class = 1;
};

double Section_term(const Specimen& sp, const Section_sizes& sizes, double u_size) {
  switch (sizes.shape) {
    case Section_sizes::Shape::Round: return 2 * u_size / sizes.a_mm;
    case Section_sizes::Shape::Rectangle: return std::hypot(u_size / sizes.a_mm, u_size / sizes.b_mm);
    case Section_sizes::Shape::Other: break;
  }
  return 2 * u_size / std::sqrt(4 * sp.area_mm2 / std::numbers::pi);
}

// The relative uncertainty of an extension read by the extensometer.
double Extension_term(const Shared_terms& s, double extension_mm) {
  if (!(extension_mm > 0)) return s.gauge;
  double bias = Extensometer_bias_limit_mm(s.extensometer_class, extension_mm) / extension_mm / Root3;
  return std::hypot(bias, s.gauge);
}

Expanded_uncertainty Entry(const Quantity& q, double U_of_value, std::vector<Uncertainty_term> terms) {
  return {q.symbol, q.unit, *q.value, U_of_value, std::move(terms)};
}

// The slope dR/de of the curve at a row, from its neighbours, MPa.
double Curve_slope(std::span<const double> F, std::span<const double> x, const Specimen& sp,
                   const Standard_result& r, int32_t row) {
  int32_t before = std::max(row - 1, 0), after = std::min(row + 2, r.end_row);
  double dx = (x[after] - x[before]) * r.extension_sign;
  if (!(dx > 0)) return 0;
  return (F[after] - F[before]) * r.force_sign / dx * sp.gauge_length_mm / sp.area_mm2;
}

struct Budget_maker {
  std::span<const double> F, x;
  const Specimen& sp;
  const Standard_result& r;
  Shared_terms s;
  double k;

  std::vector<Uncertainty_term> Stress_terms(double force_N) const {
    std::vector<Uncertainty_term> terms = {{"force", s.force}, {"section", s.section}};
    if (force_N > 0) terms.push_back({"scatter", s.noise_N / force_N});
    return terms;
  }

  Expanded_uncertainty Modulus() const {
    std::vector<Uncertainty_term> terms = {{"force", s.force}, {"section", s.section}, {"gauge length", s.gauge}};
    double rise = (r.modulus.band_force_high_N - r.modulus.band_force_low_N) / r.modulus.slope_N_per_mm;
    terms.push_back({"extensometer", Extensometer_bias_limit_mm(s.extensometer_class, rise) / rise / Root3});
    if (!r.modulus.fixed) terms.push_back({"regression", r.modulus.Sm_m});
    double E = r.modulus.E_MPa / 1000;
    return {"E", "GPa", E, k * E * Root_sum_squares(terms), terms};
  }

  // A strength read where a line meets the curve: the stress terms and the
  // strain at the point through the curve's slope there (for Rp also the
  // modulus through the offset line).
  Expanded_uncertainty Strength(const Quantity& q, const Construction* k_point, double w_E) const {
    double R = *q.value;
    std::vector<Uncertainty_term> terms = Stress_terms(R * sp.area_mm2);
    if (k_point) {
      double slope = Curve_slope(F, x, sp, r, k_point->row);
      double extension = k_point->point_x_mm - r.modulus.foot_mm;
      double u_e = extension / sp.gauge_length_mm * Extension_term(s, extension);
      double sensitivity = slope;
      if (!k_point->vertical && slope < r.modulus.E_MPa) sensitivity = slope * r.modulus.E_MPa / (r.modulus.E_MPa - slope);
      double u_modulus = k_point->vertical ? 0 : R / r.modulus.E_MPa * w_E;
      terms.push_back({"extensometer", std::abs(sensitivity) * u_e / R});
      if (u_modulus > 0) terms.push_back({"modulus", std::abs(sensitivity) * u_modulus / R});
    }
    return Entry(q, k * R * Root_sum_squares(terms), terms);
  }

  // An elongation read by the extensometer, in percent of Le.
  Expanded_uncertainty Elongation(const Quantity& q, double w_Rm, double w_E) const {
    double total = *q.value;
    if (q.symbol == "Ag") total += r.Fm_N / r.modulus.slope_N_per_mm / sp.gauge_length_mm * 100;
    double w = Extension_term(s, total / 100 * sp.gauge_length_mm);
    std::vector<Uncertainty_term> terms = {{"extensometer", w}};
    double u = total * w;
    if (q.symbol == "Ag") {
      double elastic = total - *q.value;
      double u_elastic = elastic * std::hypot(w_Rm, w_E);
      terms.push_back({"elastic part", *q.value > 0 ? u_elastic / *q.value : 0});
      u = std::hypot(u, u_elastic);
    }
    return Entry(q, k * u, terms);
  }
};

// The classes and limits as used: the job's, else the defaults, each
// default named in the budget's assumptions.
void Take_inputs(const Uncertainty_inputs& in, const Section_sizes& sizes, Uncertainty_budget& b) {
  auto take = [&b](const std::optional<double>& given, double& used, const std::string& lead, const std::string& tail) {
    if (given) used = *given;
    else b.assumed.push_back(lead + Number_text(used) + tail + " assumed");
  };
  take(in.force_class, b.force_class, "a force-measuring system of class ", " (ISO 7500-1)");
  take(in.extensometer_class, b.extensometer_class, "an extensometer of class ", " (ISO 9513)");
  take(in.size_mm, b.size_mm, "the cross-section's sizes measured within ±", " mm");
  take(in.length_mm, b.length_mm, "L0 and Lu measured within ±", " mm");
  if (sizes.shape == Section_sizes::Shape::Other)
    b.assumed.push_back("the cross-section's uncertainty taken as a round bar's of the same area");
}

// The budgets of the evaluation's own quantities with a value.
void Result_budgets(const Budget_maker& make, const Uncertainty_budget& b, double w_E,
                    std::vector<Expanded_uncertainty>& out) {
  const Standard_result& r = make.r;
  const Specimen& sp = make.sp;
  const Quantity* Rm = Find_quantity(r, "Rm");
  double w_Rm = Rm && Rm->value ? Root_sum_squares(make.Stress_terms(r.Fm_N)) : 0;
  for (const Quantity& q : r.results) {
    if (!q.value) continue;
    const Construction* point = nullptr;
    for (const Construction& k : r.constructions)
      if (k.symbol == q.symbol) point = &k;
    if (q.unit == "MPa") {
      out.push_back(make.Strength(q, point, w_E));
    } else if (q.symbol == "A") {
      double L0 = sp.L0_mm.value_or(sp.gauge_length_mm), Lu = *sp.Lu_mm, u = b.length_mm / Root3;
      double U = b.k * 100 / L0 * std::hypot(u, Lu / L0 * u);
      out.push_back(Entry(q, U, {{"lengths", U / b.k / std::max(q.value.value(), 1e-300)}}));
    } else if (r.modulus.determined || q.symbol != "Ag") {
      out.push_back(make.Elongation(q, w_Rm, w_E));
    }
  }
}

// Z: the final and the original cross-section's terms.
Expanded_uncertainty Z_budget(const Budget_maker& make, const Uncertainty_budget& b, const Quantity& Z,
                              const Final_section& f) {
  Section_sizes final_sizes;
  if (f.du_mm && !f.Su_mm2) final_sizes = {Section_sizes::Shape::Round, *f.du_mm, 0};
  else if (f.au_mm && f.bu_mm && !f.Su_mm2) final_sizes = {Section_sizes::Shape::Rectangle, *f.au_mm, *f.bu_mm};
  Specimen broken = make.sp;
  broken.area_mm2 = *Final_area(f);
  double w_Su = Section_term(broken, final_sizes, b.size_mm / Root3);
  double ratio = broken.area_mm2 / make.sp.area_mm2;
  std::vector<Uncertainty_term> terms = {{"final section", w_Su}, {"section", make.s.section}};
  return Entry(Z, b.k * 100 * ratio * Root_sum_squares(terms), terms);
}

// The work: the force class and the extension at its last row (per volume
// also the section).
void Energy_budgets(const Budget_maker& make, const Energy& energy, std::vector<Expanded_uncertainty>& out) {
  for (const Quantity* q : {&energy.to_Fm, &energy.to_fracture, &energy.to_Fm_per_volume, &energy.to_fracture_per_volume}) {
    if (!q->value) continue;
    double extension = make.x[static_cast<size_t>(q->row)] * make.r.extension_sign;
    std::vector<Uncertainty_term> terms = {{"force", make.s.force}, {"extensometer", Extension_term(make.s, extension)}};
    if (q->unit != "J") terms.push_back({"section", make.s.section});
    out.push_back(Entry(*q, make.k * *q->value * Root_sum_squares(terms), terms));
  }
}

}  // namespace

double Extensometer_bias_limit_mm(double extensometer_class, double extension_mm) {
  double absolute_um = extensometer_class * 3;  // 0.6, 1.5, 3 and 6 µm for classes 0.2 … 2
  return std::max(extensometer_class / 100 * std::abs(extension_mm), absolute_um / 1000);
}

Uncertainty_budget Expanded_uncertainties(std::span<const double> F, std::span<const double> x, const Specimen& sp,
                                          const Section_sizes& sizes, const Uncertainty_inputs& in,
                                          const Standard_result& r, const Further_quantities& further) {
  Uncertainty_budget b;
  Take_inputs(in, sizes, b);
  if (r.curve_refusal.code != Refusal_code::None) return b;
  Shared_terms s;
  s.force = b.force_class / 100 / Root3;
  s.section = Section_term(sp, sizes, b.size_mm / Root3);
  s.gauge = b.extensometer_class / 100 / Root3;
  s.extensometer_class = b.extensometer_class;
  s.noise_N = r.modulus.noise_N;
  Budget_maker make{F, x, sp, r, s, b.k};
  double w_E = 0;
  if (r.modulus.determined) {
    b.quantities.push_back(make.Modulus());
    w_E = b.quantities.back().U / b.k / b.quantities.back().value;
  }
  Result_budgets(make, b, w_E, b.quantities);
  if (further.Z && further.Z->value && further.final_section)
    b.quantities.push_back(Z_budget(make, b, *further.Z, *further.final_section));
  if (further.n && further.n->n.value)
    b.quantities.push_back(Entry(further.n->n, b.k * further.n->n_sd,
                                 {{"regression", further.n->n_sd / std::abs(*further.n->n.value)}}));
  if (further.energy) Energy_budgets(make, *further.energy, b.quantities);
  return b;
}

}  // namespace tmet::standard
