// The method's answer next to the standard evaluation: where its elastic
// segment lies, how far its modulus and its proof force are from the
// standard ones, and whether it succeeded or failed where the standard did
// the opposite or refused the quantity (a proof force, a maximum force, an
// elongation past a failed extensometer). Each finding is one sentence with
// the numbers.
#include <algorithm>
#include <cmath>

#include <tmet/standard_evaluation.h>
#include "standard/text_format.h"

namespace tmet::standard {

namespace {

struct Rows {
  int32_t first = -1;
  int32_t last = -1;
};

// The rows the method's line lies on, when it does not say them: the
// longest run of rows up to the end of the evaluation within 0.5 % of Fm of
// the line.
Rows Rows_on_line(const std::array<double, 4>& line, const Standard_result& s, std::span<const double> F,
                  std::span<const double> x) {
  Rows best;
  double dx = line[2] - line[0];
  if (dx == 0 || s.end_row < 0) return best;
  double slope = (line[3] - line[1]) / dx;
  double tolerance = 0.005 * s.Fm_N;
  int32_t run_first = -1;
  for (int32_t i = 0; i <= s.end_row + 1; ++i) {
    bool on = i <= s.end_row && std::abs(std::abs(F[i]) - (line[1] + slope * (std::abs(x[i]) - line[0]))) <= tolerance;
    if (on && run_first < 0) run_first = i;
    if (!on && run_first >= 0) {
      if (best.first < 0 || i - 1 - run_first > best.last - best.first) best = {run_first, i - 1};
      run_first = -1;
    }
  }
  return best;
}

std::string Percent_of_Fm(double F, double Fm) { return Number_text(std::abs(F) / Fm * 100, 3); }

std::string Signed_percent(double ratio) {
  double p = ratio * 100;
  return (p >= 0 ? "+" : "") + Number_text(p, 3) + " %";
}

struct Comparison {
  const Method_answer& m;
  const Standard_result& s;
  std::span<const double> F;
  std::span<const double> x;
  std::vector<std::string> out;

  const Quantity* Proof() const { return Find_quantity(s, s.kind == Test_kind::Compression ? "Rpc0.2" : "Rp0.2"); }

  void Segment() {
    Rows rows{m.segment_first_row, m.segment_last_row};
    bool known = rows.first >= 0 && rows.last >= rows.first && rows.last < static_cast<int32_t>(F.size());
    std::string how = "rows";
    if (!known && m.line) {
      rows = Rows_on_line(*m.line, s, F, x);
      known = rows.first >= 0 && rows.last > rows.first;
      how = "its line lies on rows";
    }
    if (!known || !s.modulus.determined) return;
    std::string where = "the method's elastic segment (" + how + " " + std::to_string(rows.first) + "–" +
                        std::to_string(rows.last) + ", " + Percent_of_Fm(F[rows.first], s.Fm_N) + "–" +
                        Percent_of_Fm(F[rows.last], s.Fm_N) + " % of Fm)";
    const Quantity* proof = Proof();
    bool past_proof = proof && proof->value;
    std::string proof_text = past_proof ? proof->symbol + " = " + Number_text(*proof->value, 4) + " MPa at row " +
                                              std::to_string(proof->row)
                                        : "";
    if (past_proof && rows.first >= proof->row) {
      out.push_back(where + " lies in the plastic range, past " + proof_text);
    } else if (past_proof && rows.last > proof->row) {
      out.push_back(where + " reaches into the plastic range, past " + proof_text);
    } else if (std::abs(F[rows.first]) > s.modulus.band_force_high_N) {
      out.push_back(where + " lies above the band of the standard fit (which ends at " +
                    Number_text(s.modulus.band_force_high_N, 5) + " N)");
    }
  }

  void Modulus() {
    if (!m.E_GPa) return;
    if (!s.modulus.determined) {
      if (m.status == 0)
        out.push_back("the method reports E = " + Number_text(*m.E_GPa, 4) +
                      " GPa, but the standard evaluation refused the modulus: " + s.modulus.why.sentence);
      return;
    }
    double standard_GPa = s.modulus.E_MPa / 1000;
    double ratio = *m.E_GPa / standard_GPa - 1;
    if (std::abs(ratio) > E_margin)
      out.push_back("the method's E = " + Number_text(*m.E_GPa, 4) + " GPa differs from the standard E = " +
                    Number_text(standard_GPa, 4) + " GPa by " + Signed_percent(ratio) + " (more than " +
                    Number_text(E_margin * 100) + " %)");
  }

  // The first row whose force reaches Fp, allowing for Fp given to the
  // nearest newton (the method reports kN to three decimals).
  int32_t First_row_reaching(double Fp) const {
    double tolerance = 0.5 + 1e-3 * std::abs(Fp);
    for (int32_t i = 0; i <= s.end_row; ++i)
      if (std::abs(F[i]) >= std::abs(Fp) - tolerance) return i;
    return -1;
  }

  void Proof_force() {
    if (!m.Fp_N) return;
    int32_t row = m.Fp_row ? *m.Fp_row : First_row_reaching(*m.Fp_N);
    if (row >= 0 && row <= 1)
      out.push_back("the method's Fp = " + Number_text(*m.Fp_N / 1000, 4) + " kN is reached at row " +
                    std::to_string(row) + ", the start of the curve (" + Percent_of_Fm(*m.Fp_N, s.Fm_N) +
                    " % of Fm)");
    const Quantity* proof = Proof();
    if (!proof || !proof->value || s.constructions.empty()) return;
    double standard_F = 0;
    for (const Construction& k : s.constructions)
      if (k.symbol == proof->symbol) standard_F = k.point_F_N;
    if (standard_F <= 0) return;
    double ratio = *m.Fp_N / standard_F - 1;
    if (std::abs(ratio) > E_margin)
      out.push_back("the method's Fp = " + Number_text(*m.Fp_N / 1000, 4) + " kN differs from the force at " +
                    proof->symbol + " = " + Number_text(standard_F / 1000, 4) + " kN by " + Signed_percent(ratio));
  }

  // A proof force where the standard refuses the proof strength.
  void Proof_refused() {
    const Quantity* proof = Proof();
    if (!m.Fp_N || !proof || proof->value) return;
    out.push_back("the method reports Fp = " + Number_text(*m.Fp_N / 1000, 4) + " kN, but the standard evaluation refuses " +
                  proof->symbol + ": " + proof->why.sentence);
  }

  // A maximum force where the standard's Fm is undefined, or where the
  // method took the curve's highest force and the standard's Fm, the highest
  // after work hardening began, lies below it (an upper yield force above
  // the later maximum).
  void Maximum_force() {
    if (!m.Fm_N || s.kind != Test_kind::Tension) return;
    const Quantity* Rm = Find_quantity(s, "Rm");
    if (!s.Fm_defined && Rm && !Rm->value) {
      out.push_back("the method reports Fb = " + Number_text(*m.Fm_N / 1000, 4) +
                    " kN, but the standard evaluation leaves Fm undefined: " + Rm->why.sentence);
      return;
    }
    if (!s.yield || s.Fm_N <= 0) return;
    double upper = std::abs(F[s.yield->upper_row]);
    bool moved = upper > s.Fm_N * (1 + 1e-9);
    bool is_upper = std::abs(*m.Fm_N - upper) <= 0.5 + 1e-3 * upper;
    if (moved && is_upper)
      out.push_back("the method's Fb = " + Number_text(*m.Fm_N / 1000, 4) + " kN is the upper yield force (row " +
                    std::to_string(s.yield->upper_row) + "); the maximum force after work hardening began is Fm = " +
                    Number_text(s.Fm_N / 1000, 4) + " kN (row " + std::to_string(s.Fm_row) + ")");
  }

  // Elongations where the extension channel fails before the maximum force.
  void Elongations() {
    const Extension_fault& f = s.extension_fault;
    if (m.elongations.empty() || f.kind == Extension_fault_kind::None || f.continued_from_crosshead) return;
    if (f.last_row >= s.Fm_row) return;
    std::string names;
    for (const std::string& name : m.elongations) names += (names.empty() ? "" : ", ") + name;
    out.push_back("the method reports " + names + " although the extension fails from row " +
                  std::to_string(f.last_row) + " on, before Fm (row " + std::to_string(s.Fm_row) + "): " + f.sentence);
  }

  // The method's yield points against the standard's: a lower one above
  // the upper or at the maximum force, one found where the standard finds
  // none or none where it finds one.
  void Yield_points() {
    const Method_answer::Counterpart* upper = Counterpart("ReH");
    const Method_answer::Counterpart* lower = Counterpart("ReL");
    if (upper && lower && lower->value > upper->value)
      out.push_back("the method's σsL = " + Number_text(lower->value, 4) + " MPa lies above its σsu = " +
                    Number_text(upper->value, 4) + " MPa: a lower yield point above the upper one");
    const Quantity* Rm = Find_quantity(s, "Rm");
    if (lower && m.Rm_MPa && Same_strength(lower->value, *m.Rm_MPa)) {
      out.push_back("the method's σsL = " + Number_text(lower->value, 4) + " MPa equals its σb = " +
                    Number_text(*m.Rm_MPa, 4) + " MPa: the lower yield point was taken at the maximum force" +
                    Standard_value_text("ReL"));
      flagged.push_back("ReL");
    }
    const Quantity* ReH = Find_quantity(s, "ReH");
    if (!ReH || s.kind != Test_kind::Tension) return;
    if (upper && !ReH->value && ReH->why.code == Refusal_code::No_yield_point) {
      out.push_back("the method reports σsu = " + Number_text(upper->value, 4) +
                    " MPa where the standard evaluation finds no upper yield point" + (Rm && Rm->value ? " (Rm = " + Number_text(*Rm->value, 4) + " MPa)" : std::string()));
      flagged.push_back("ReH");
      flagged.push_back("ReL");
    } else if (!upper && m.yield_asked && m.status == 0 && ReH->value) {
      out.push_back("the standard evaluation finds an upper yield point ReH = " + Number_text(*ReH->value, 4) +
                    " MPa at row " + std::to_string(ReH->row) + ", the method none");
    }
  }

  // Each strength or elongation of the method against the standard's of
  // the same meaning, where both have one.
  void Counterparts() {
    for (const Method_answer::Counterpart& c : m.counterparts) {
      if (std::find(flagged.begin(), flagged.end(), c.standard_symbol) != flagged.end()) continue;
      const Quantity* q = Find_quantity(s, c.standard_symbol);
      if (!q || !q->value || *q->value <= 0) continue;
      double ratio = c.value / *q->value - 1;
      if (std::abs(ratio) > E_margin)
        out.push_back("the method's " + c.method_symbol + " = " + Number_text(c.value, 4) + " " + q->unit +
                      " differs from the standard " + q->symbol + " = " + Number_text(*q->value, 4) + " " + q->unit +
                      " by " + Signed_percent(ratio) + " (more than " + Number_text(E_margin * 100) + " %)");
    }
  }

  const Method_answer::Counterpart* Counterpart(const std::string& standard_symbol) const {
    for (const Method_answer::Counterpart& c : m.counterparts)
      if (c.standard_symbol == standard_symbol) return &c;
    return nullptr;
  }

  // Equal as the method rounds its stresses (to 0.1 MPa).
  static bool Same_strength(double a, double b) { return std::abs(a - b) <= 0.05 + 1e-4 * std::abs(b); }

  std::string Standard_value_text(const std::string& symbol) const {
    const Quantity* q = Find_quantity(s, symbol);
    if (!q || !q->value) return "";
    return " (the standard " + symbol + " = " + Number_text(*q->value, 4) + " MPa)";
  }

  void Status() {
    if (m.status != 0 && s.modulus.determined)
      out.push_back("the method ended with status " + std::to_string(m.status) +
                    "; the standard evaluation gives E = " + Number_text(s.modulus.E_MPa / 1000, 4) + " GPa");
  }

  double E_margin = Method_E_margin;
  std::vector<std::string> flagged;  // standard symbols a yield warning already compared
};

}  // namespace

std::vector<std::string> Method_warnings(const Method_answer& method, const Standard_result& standard,
                                         std::span<const double> force_N, std::span<const double> extension_mm,
                                         double E_margin) {
  if (standard.curve_refusal.code != Refusal_code::None || force_N.size() != extension_mm.size()) return {};
  Comparison c{method, standard, force_N, extension_mm, {}};
  c.E_margin = E_margin;
  c.Segment();
  c.Modulus();
  c.Proof_force();
  c.Proof_refused();
  c.Maximum_force();
  c.Elongations();
  c.Yield_points();
  c.Counterparts();
  c.Status();
  return c.out;
}

}  // namespace tmet::standard
