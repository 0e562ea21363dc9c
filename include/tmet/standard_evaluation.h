// The standards-based evaluation of a tensile or compression curve: modulus
// by regression over a force band with its quality figures, proof and total
// extension strengths, upper and lower yield strength, tensile strength and
// the elongations, each refused with a reason where the curve cannot give it.
//
// Conventions: double precision throughout; forces in N, extensions in mm
// (the curve as the machine recorded it, row by row), the specimen in mm² and
// mm; stresses come out in MPa, the modulus in MPa (E_MPa) and elongations in
// percent of the gauge length. Rows count from 0. The curve is read, never
// kept; nothing here depends on the component's state. A compression curve
// may be recorded with negative signs: forces and extensions are taken by
// their magnitude when most of the curve is negative.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <tmet/export.h>

namespace tmet::standard {

enum class Test_kind { Tension, Compression };

// Why a quantity could not be determined. Every refusal carries one of these
// and an English sentence with the numbers.
enum class Refusal_code {
  None,
  Bad_curve,           // too few rows, unequal lengths, a value that is not finite
  Bad_specimen,        // area or gauge length missing or not positive
  No_force,            // the curve never carries a positive force
  Band_too_few_rows,   // fewer rows inside the force band than the fit needs
  Modulus_not_positive, // the fitted slope is zero or negative
  Band_in_plastic_range, // the band reaches past Rp0.2: the fit would take part of the plastic range
  Modulus_unknown,     // the quantity needs the modulus, which was refused
  No_intersection,     // the offset or extension line never meets the curve before fracture
  No_yield_point,      // the curve shows no upper yield point with a force drop
  No_fracture,         // the curve ends without a detected fracture
  No_final_length,     // L0 or Lu not given
  Bad_final_length,    // Lu shorter than L0
  No_maximum,          // compression: the force rises to the end, no failure
  Extension_fault,     // the extension channel cannot be trusted where the quantity is read
  No_work_hardening,   // discontinuous yielding without work hardening: Fm is not defined
  Range_not_uniform,   // n: the strain range reaches past Ag or holds too few rows
  No_final_section,    // Z: neither Su nor the final sizes given
  Bad_final_section,   // Z: Su not positive or larger than So
  No_time              // rates: the curve has no time channel, or it does not advance
};

// The stable text of a code, as written into output files ("no_yield_point").
TMET_API const char* Refusal_code_name(Refusal_code code);

struct Refusal {
  Refusal_code code = Refusal_code::None;
  std::string sentence;  // English, with the numbers; empty for None
};

struct Specimen {
  double area_mm2 = 0;         // original cross-section So
  double gauge_length_mm = 0;  // extensometer gauge length Le: extension / Le is the strain
  std::optional<double> L0_mm; // original gauge length for A (Le when absent)
  std::optional<double> Lu_mm; // final gauge length after fracture
};

// A modulus given by the job in place of the fit, e.g. to reproduce values
// published with a fixed modulus.
struct Fixed_modulus {
  double E_MPa = 0;
  bool through_origin = false;  // the line passes (0, 0); else its foot is fitted over the band
};

// The quality limits a fit is judged against (ISO 6892-1 Annex G).
struct Quality_limits {
  double R2_least = 0.9995;
  double Sm_m_most = 0.01;
};

struct Options {
  Test_kind kind = Test_kind::Tension;
  double band_lower = 0.10;  // force band of the modulus fit, fractions of Fm
  double band_upper = 0.40;
  std::optional<Fixed_modulus> fixed_modulus;
  std::vector<double> plastic_extensions_percent = {0.2};  // Rp for each (Rpc in compression)
  std::vector<double> total_extensions_percent;            // Rt for each (Rtc in compression)
  Quality_limits quality;
  int32_t least_band_rows = 3;  // of a regression (3 at least); its quality is judged by R² and Sm/m
  // A fall of the force by more than this fraction of Fm within
  // fracture_extension (a fraction of the gauge length, or one row where the
  // rows lie farther apart), after the maximum and never made good again, is
  // taken as fracture; the row where the fall begins ends the test. In
  // compression, a fall by this fraction after the maximum defines Rmc.
  double fracture_drop = 0.05;
  double fracture_extension = 0.002;
  // The extensometer was taken off on purpose once its extension reached
  // this value (mm): from there on the extension is continued from the
  // crosshead (when the curve has one), by the offset between the two at the
  // row of removal, and every quantity read there says so; without a
  // crosshead those quantities are refused.
  std::optional<double> extensometer_removed_at_mm;
};

// The modulus: the fit over the band, or the fixed value. The line is
// F = slope * x + intercept in the curve's units (N over mm).
struct Modulus_fit {
  bool determined = false;
  Refusal why;
  bool fixed = false;           // the job's value, not a fit
  double E_MPa = 0;
  double slope_N_per_mm = 0;
  double intercept_N = 0;
  double foot_mm = 0;           // extension where the line meets F = 0: the corrected origin
  double R2 = 0;                // of the line over the band (a fixed modulus too)
  double Sm_m = 0;              // relative standard deviation of the slope; NaN when fixed
  bool quality_met = false;     // R2 and Sm_m within the limits; false when fixed (not judged)
  // The band: its force limits and the rows fitted (first..last, inclusive).
  double band_force_low_N = 0;
  double band_force_high_N = 0;
  int32_t first_row = -1;
  int32_t last_row = -1;
  int32_t rows = 0;
  double noise_N = 0;           // scatter of the force from row to row over the band
};

// The construction of an offset or total extension strength, for drawing:
// the offset line (parallel to the modulus line, from (offset_foot_mm, 0))
// or the vertical at a total extension, and where it meets the curve,
// interpolated between rows row and row + 1.
struct Construction {
  std::string symbol;          // "Rp0.2", "Rt0.5", "Rpc0.2"
  bool vertical = false;       // Rt: the line x = foot + extension
  double offset_foot_mm = 0;   // where the constructed line crosses F = 0
  double slope_N_per_mm = 0;   // of the offset line (0 for a vertical)
  double point_x_mm = 0;
  double point_F_N = 0;
  int32_t row = -1;
};

// One quantity: a value with its unit, or the reason it is missing.
struct Quantity {
  std::string symbol;   // "Rp0.2", "ReH", "Rm", "Ag", "A", ...
  std::string unit;     // "MPa" or "%"
  std::optional<double> value;
  Refusal why;          // set when value is empty
  int32_t row = -1;     // the row it was read at, where it has one
  bool from_crosshead = false;  // read where the extension is continued from the crosshead
};

// What is wrong with the extension channel, from its last trusted row on.
enum class Extension_fault_kind {
  None,
  Frozen,     // it stands still while the force changes
  Runs_back,  // it runs back while the force does not fall with it (slipping)
  Taken_off,  // it falls to about nothing while the specimen carries its force
  Jumps,      // it jumps forward in one row (a clip or knife edge slipping)
  Removed     // taken off on purpose at the extension the job gives
};

struct Extension_fault {
  Extension_fault_kind kind = Extension_fault_kind::None;
  int32_t last_row = -1;         // the last row whose extension is trusted
  bool continued_from_crosshead = false;  // past last_row the crosshead carries the extension on
  std::string sentence;          // English, with the rows and numbers
};

// A single row whose force or extension stands out from both its neighbours
// by far more than the curve's scatter from row to row; it is read as the
// mean of its neighbours.
struct Outlier_row {
  int32_t row = -1;
  bool force = true;       // the force (else the extension)
  double recorded = 0;     // the value in the record
  double replaced_by = 0;  // the mean of its neighbours
};

// The modulus of an unload–reload loop: the regression over the middle of
// its unloading branch (between 10 % and 90 % of the loop's fall).
struct Loop_modulus {
  int32_t top_row = -1;      // where the unloading begins
  int32_t bottom_row = -1;   // its lowest force
  int32_t end_row = -1;      // where the reloading regains the force at the top
  int32_t first_row = -1;    // the rows fitted
  int32_t last_row = -1;
  int32_t rows = 0;
  double E_MPa = 0;
  double R2 = 0;
  double Sm_m = 0;
  bool quality_met = false;
};

// The upper yield point, the plateau and the start of work hardening.
struct Yield_point {
  int32_t upper_row = -1;
  int32_t lower_row = -1;
  int32_t hardening_row = -1;  // start of uniform work hardening, end of Ae
  // False when the plateau runs straight into necking: then Fm is not
  // defined, and hardening_row is where the force leaves the plateau.
  bool work_hardening = true;
};

struct Standard_result {
  Test_kind kind = Test_kind::Tension;
  Refusal curve_refusal;         // set when the curve or specimen cannot be evaluated at all
  double Fm_N = 0;
  int32_t Fm_row = -1;
  int32_t end_row = -1;          // the last row evaluated: fracture or the last row
  bool fracture_detected = false;
  // The signs that turn the evaluation's values (magnitudes) back into the
  // curve's: -1 for a column of a compression curve recorded negative. The
  // modulus line, the constructions and Fm are given as magnitudes.
  double force_sign = 1;
  double extension_sign = 1;
  Modulus_fit modulus;
  std::optional<Yield_point> yield;
  std::vector<Quantity> results;
  std::vector<Construction> constructions;
  std::vector<std::string> warnings;  // about the standard evaluation itself
  bool Fm_defined = true;        // false for discontinuous yielding without work hardening
  Extension_fault extension_fault;
  std::vector<Outlier_row> outliers;
  std::vector<Loop_modulus> loops;
};

// Evaluates one curve. Never throws for a bad curve: a curve that cannot be
// evaluated gives a result whose curve_refusal and every quantity say why.
//
//   std::vector<double> F = ..., x = ...;
//   Standard_result r = Evaluate_curve(F, x, {.area_mm2 = 78.54, .gauge_length_mm = 50}, {});
//   if (r.modulus.determined) std::cout << r.modulus.E_MPa / 1000 << " GPa\n";
TMET_API Standard_result Evaluate_curve(std::span<const double> force_N,
                                                 std::span<const double> extension_mm,
                                                 const Specimen& specimen, const Options& options);

// The same with the crosshead's travel (mm, as many rows as the force), which
// carries the extension on where the extensometer was taken off on purpose
// (Options::extensometer_removed_at_mm).
TMET_API Standard_result Evaluate_curve(std::span<const double> force_N, std::span<const double> extension_mm,
                                        std::span<const double> crosshead_mm, const Specimen& specimen,
                                        const Options& options);

// The last row whose recorded extension holds: the end of the evaluation,
// or the last trusted row of a failed (or removed) extensometer before it.
// What reads the recorded extension itself stops there.
TMET_API int32_t Last_recorded_extension_row(const Standard_result& result);

// The quantity of a symbol in a result, or nullptr.
TMET_API const Quantity* Find_quantity(const Standard_result& result, const std::string& symbol);

// What the method itself answered, as plain values, for comparing it with
// the standard evaluation.
struct Method_answer {
  std::optional<double> E_GPa;      // the method's modulus, when it gave one
  int32_t segment_first_row = -1;   // the rows of its elastic segment, when known
  int32_t segment_last_row = -1;
  // Its elastic line from (x0, F0) to (x1, F1), N and mm, when it drew one.
  std::optional<std::array<double, 4>> line;
  std::optional<double> Fp_N;       // its proof force, when it gave one
  std::optional<int32_t> Fp_row;    // the row at which it took Fp, when known
  std::optional<double> Fm_N;       // its maximum force (Fb), when it gave one
  std::vector<std::string> elongations;  // the names of the elongations it gave ("δg", "δ5")
  int status = 0;                   // its status code (0 success)
  // Its strengths and elongations beside the standard's quantity of the same
  // meaning: σsu and ReH, σsL and ReL, σp0.2 and Rp0.2, σt0.5 and Rt0.5, δgt
  // and Agt (MPa or %).
  struct Counterpart {
    std::string method_symbol;    // "σsu", "σp0.2"
    std::string standard_symbol;  // "ReH", "Rp0.2"
    double value = 0;
  };
  std::vector<Counterpart> counterparts;
  std::optional<double> Rm_MPa;     // its σb, when it gave one
  bool yield_asked = false;         // its outputs hold σsu or σsL
};

// The margin by which the method's modulus may differ from the standard one
// before a warning is given.
constexpr double Method_E_margin = 0.10;

// Warnings, each one English sentence with the numbers, where the method's
// answer is implausible next to the standard evaluation: its elastic segment
// lies above the band or past Rp0.2, its modulus differs by more than the
// margin, its Fp was reached at the first row, it succeeded where the
// standard refused the modulus, it gives a proof force where the standard
// refuses Rp, a maximum force where Fm is undefined or moved past a higher
// upper yield force, elongations past a failed extensometer, and so on. The
// curve is needed to place the segment's rows.
TMET_API std::vector<std::string> Method_warnings(const Method_answer& method, const Standard_result& standard,
                                         std::span<const double> force_N, std::span<const double> extension_mm,
                                         double E_margin = Method_E_margin);

// The band of the modulus of a metal the job may name (GPa).
struct Material_band {
  const char* name;  // "steel", "aluminium", "titanium", "copper", "nickel"
  double least_GPa;
  double most_GPa;
};

// The materials the plausibility checks know, or nullptr for another name.
TMET_API const Material_band* Material_band_of(const std::string& material);

// The bands of every metal: the modulus of a metal lies in 10–450 GPa, its
// tensile strength in 1–3,500 MPa, a fixed modulus below 1,000 GPa.
constexpr double Metal_E_least_GPa = 10, Metal_E_most_GPa = 450;
constexpr double Metal_Rm_least_MPa = 1, Metal_Rm_most_MPa = 3500;
constexpr double Fixed_E_most_GPa = 1000;

// Warnings, each one English sentence with the numbers and the likely
// cause, where the standard evaluation's values are implausible for a
// metal (or for the material named): units given wrong (kN taken as N, %
// taken as a fraction, sizes in cm), the crosshead's extension in place of
// an extensometer's, a fixed modulus in MPa, a compression curve recorded
// with negative loads. Nothing is changed. specimen gives the gauge length
// the extension was taken over.
TMET_API std::vector<std::string> Plausibility_warnings(const Standard_result& result, const Specimen& specimen,
                                                        const std::optional<std::string>& material);

}  // namespace tmet::standard
