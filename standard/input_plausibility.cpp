// Whether the curve and the specimen a standard evaluation was given can be
// what they claim: a modulus and a strength within the range of metals (and
// of the metal named), a fixed modulus in GPa, a compression curve with
// positive loads. A value outside names the factor that brings it back and
// what that factor says about the units. The loads and the area scale the
// modulus and the strength alike, the deformation the modulus alone: a
// modulus out of its band beside a strength out of its own by the same
// factor has the strength's cause.
#include <cmath>

#include <tmet/standard_evaluation.h>
#include "standard/text_format.h"

namespace tmet::standard {

namespace {

const Material_band Material_bands[] = {
    {"steel", 180, 230}, {"aluminium", 62, 80}, {"titanium", 95, 130}, {"copper", 100, 140}, {"nickel", 180, 230}};

// Typical values of metals, which a factor that explains a value brings it
// nearest: a modulus of 150 GPa, a strength of 500 MPa.
constexpr double Typical_E_GPa = 150, Typical_Rm_MPa = 500;

// A factor that would bring a value into its band, and what it says.
struct Cause {
  double factor;
  std::string text;
};

// The cause whose factor brings value into [least, most] nearest typical
// (on a log scale), or nothing.
std::optional<Cause> Likely_cause(double value, double least, double most, double typical,
                                  const std::vector<Cause>& causes) {
  const Cause* best = nullptr;
  double best_distance = 0;
  for (const Cause& cause : causes) {
    double moved = value * cause.factor;
    if (moved < least || moved > most) continue;
    double distance = std::abs(std::log(moved / typical));
    if (!best || distance < best_distance) {
      best = &cause;
      best_distance = distance;
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

// "× 1000 gives 184.2 GPa: are the loads in kN but taken as N?"
std::string Cause_text(const Cause& cause, double value, const std::string& unit) {
  std::string times = cause.factor >= 1 ? "× " + Number_text(cause.factor, 4) : "÷ " + Number_text(1 / cause.factor, 4);
  return times + " gives " + Number_text(value * cause.factor, 4) + " " + unit + ": " + cause.text;
}

std::string Band_text(double least, double most, const std::string& unit) {
  return Number_text(least, 4) + "–" + Number_text(most, 4) + " " + unit;
}

const std::vector<Cause> Strength_causes = {
    {1000, "are the loads in kN but taken as N?"},
    {1e-3, "are the loads in N but taken as kN?"},
    {1e-2, "are the specimen's sizes in cm but taken as mm (the area 100 times too small)?"}};

struct Checks {
  const Standard_result& r;
  const Specimen& specimen;
  std::vector<std::string> out;
  std::optional<Cause> strength_cause;  // of a strength out of its band

  void Strength() {
    if (r.Fm_N <= 0 || specimen.area_mm2 <= 0) return;
    double Rm = r.Fm_N / specimen.area_mm2;
    if (Rm >= Metal_Rm_least_MPa && Rm <= Metal_Rm_most_MPa) return;
    std::optional<Cause> cause =
        Likely_cause(Rm, Metal_Rm_least_MPa, Metal_Rm_most_MPa, Typical_Rm_MPa, Strength_causes);
    strength_cause = cause;
    std::string fallback = Rm < Metal_Rm_least_MPa ? "are the loads or the specimen's sizes in other units than N and mm?"
                                                   : "check the specimen's area and the unit of the loads";
    out.push_back("Fm/So = " + Number_text(Rm, 5) + " MPa (Fm " + Number_text(r.Fm_N / 1000, 5) + " kN over So " +
                  Number_text(specimen.area_mm2, 5) + " mm²) lies outside " +
                  Band_text(Metal_Rm_least_MPa, Metal_Rm_most_MPa, "MPa") + ", the strengths of metals; " +
                  (cause ? Cause_text(*cause, Rm, "MPa") : fallback));
  }

  // Whether the modulus lies outside the band (and a warning says so).
  bool Modulus(const Material_band* material) {
    if (!r.modulus.determined || r.modulus.fixed) return false;
    double E = r.modulus.E_MPa / 1000;
    double least = material ? material->least_GPa : Metal_E_least_GPa;
    double most = material ? material->most_GPa : Metal_E_most_GPa;
    if (E >= least && E <= most) return false;
    double typical = material ? std::sqrt(least * most) : Typical_E_GPa;
    std::vector<Cause> causes;
    std::string fallback;
    if (E < least) {
      causes.push_back({100, "is the strain in % but taken as a fraction?"});
      if (material && specimen.gauge_length_mm > 0)
        causes.push_back({100 / specimen.gauge_length_mm, "is the deformation in % of the gauge length but taken as mm?"});
      fallback = "far below: is the extension the crosshead's, with the machine's compliance in it, rather than an "
                 "extensometer's?";
    } else {
      causes.push_back({1e-2, "is the strain a fraction but taken as %?"});
      causes.push_back({1 / 25.4, "is the extension in inches but taken as mm?"});
      fallback = "check the specimen's area and the gauge length the extension was taken over";
    }
    // The strength's cause first: it explains both values.
    bool as_strength = strength_cause && E * strength_cause->factor >= least && E * strength_cause->factor <= most;
    std::optional<Cause> cause = as_strength ? strength_cause : Likely_cause(E, least, most, typical, causes);
    std::string whose = material ? std::string("the modulus of ") + material->name : "the moduli of metals";
    out.push_back("the standard E = " + Number_text(E, 4) + " GPa lies outside " + Band_text(least, most, "GPa") +
                  ", " + whose + "; " + (cause ? Cause_text(*cause, E, "GPa") : fallback));
    return true;
  }

  void Fixed_modulus() {
    if (!r.modulus.fixed || r.modulus.E_MPa / 1000 <= Fixed_E_most_GPa) return;
    double E = r.modulus.E_MPa / 1000;
    out.push_back("the fixed modulus of " + Number_text(E, 6) + " GPa is above " + Number_text(Fixed_E_most_GPa) +
                  " GPa, more than any material's: was it given in MPa (" + Number_text(E / 1000, 6) +
                  " GPa)? Rp and Rt are constructed with it as given");
  }

  void Compression_sign() {
    if (r.kind != Test_kind::Compression || r.force_sign >= 0) return;
    out.push_back("the compression loads are recorded negative (Fm = −" + Number_text(r.Fm_N / 1000, 5) +
                  " kN): the method takes the loads as magnitudes and cannot find its elastic line on a falling "
                  "curve, while the standard evaluation takes them by their sign; record them positive or turn "
                  "their sign");
  }
};

}  // namespace

const Material_band* Material_band_of(const std::string& material) {
  for (const Material_band& band : Material_bands)
    if (material == band.name) return &band;
  return nullptr;
}

std::vector<std::string> Plausibility_warnings(const Standard_result& result, const Specimen& specimen,
                                               const std::optional<std::string>& material) {
  if (result.curve_refusal.code != Refusal_code::None) return {};
  Checks checks{result, specimen, {}, std::nullopt};
  checks.Compression_sign();
  checks.Fixed_modulus();
  checks.Strength();
  const Material_band* band = material ? Material_band_of(*material) : nullptr;
  if (!checks.Modulus(nullptr) && band) checks.Modulus(band);
  return checks.out;
}

}  // namespace tmet::standard
