// Curves for the tests of the standard evaluation: the recorded tensile tests
// of tests/data/recorded converted to N and mm at their recorded
// specimen sizes, and constructed curves whose modulus, proof strength and
// yield points are known in closed form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <tmet/standard_evaluation.h>

struct Test_curve {
  std::string name;
  std::vector<double> F;  // N
  std::vector<double> x;  // mm
  tmet::standard::Specimen specimen;
};

// The value of the quantity symbol in r; a test failure (and NaN) when the
// evaluation does not give it or refuses it, with the refusal's sentence.
double Quantity_value(const tmet::standard::Standard_result& r, const std::string& symbol);

// The recorded curve of a file in real-curves: gibbons_1045N_1.csv … 3
// (extensometer strain × L0 = 25.4 mm, loads kN → N, Lu from row 1),
// bezborodow_St1594.csv and bezborodow_Al5005.csv (extensometer strain ×
// 50 mm, loads in N), matcal_6061T6_CA-RD-01.csv … 04 (stress ksi × area of
// d = 6.35 mm, strain × L0 = 25.4 mm). Throws std::runtime_error when the
// file cannot be read.
Test_curve Recorded_curve(const std::string& file);

// A curve as the text of a job's curve file: the header "负荷,变形", then
// load (N) and deformation (mm) with 9 significant digits, one row a line.
std::string Curve_csv(const Test_curve& curve);

// The stress column (MPa) that the testing machine's software wrote beside
// the load in bezborodow_St1594.csv or bezborodow_Al5005.csv.
std::vector<double> Recorded_stress_MPa(const std::string& file);

// The published values of the Al 6061-T6 curves, in ksi and strain (file
// order CA-RD-01 … 04): yield (0.2 % offset with E = 10,000 ksi through the
// origin), max strain, ultimate stress, strain at ultimate.
struct Published_6061 {
  double yield_ksi, max_strain, ultimate_ksi, strain_at_ultimate;
};
std::vector<Published_6061> Published_6061_metrics();

constexpr double Mpa_per_ksi = 6.894757293168361;

// A Ramberg–Osgood curve: strain = σ/E + 0.002 (σ/Rp0.2)^n, so that E and
// Rp0.2 are exact; rows evenly spaced in stress up to sigma_top, then a
// drop to fracture is not added. Specimen 10 mm round (area π·25), Le 50 mm.
Test_curve Ramberg_osgood_curve(double E_MPa, double Rp02_MPa, double n, double sigma_top_MPa, int rows);

// Building blocks of constructed curves: stress-strain points turned into
// forces and extensions of a 10 mm round bar with Le = 50 mm.
Test_curve Curve_of_points(const std::string& name, const std::vector<std::pair<double, double>>& stress_strain);

double Bar_area();  // mm², of the constructed curves
constexpr double Bar_gauge = 50.0;
