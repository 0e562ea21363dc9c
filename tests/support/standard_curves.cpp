#include "standard_curves.h"

#include <cstdio>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

std::filesystem::path Real_curves_folder() { return TMET_RECORDED_DIR; }

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  return fields;
}

std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  return value;
}

std::vector<std::vector<std::string>> Lines_of(const std::string& file) {
  std::ifstream in(Real_curves_folder() / file);
  if (!in) throw std::runtime_error("cannot read " + (Real_curves_folder() / file).string());
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(Fields(line));
  }
  return lines;
}

Test_curve Gibbons(const std::string& file) {
  auto lines = Lines_of(file);
  Test_curve c{file, {}, {}, {}};
  const auto& first = lines.at(1);
  double L0 = *Number(first.at(4)), d0 = *Number(first.at(5)), Lu = *Number(first.at(6));
  c.specimen = {std::numbers::pi * d0 * d0 / 4, L0, L0, Lu};
  for (size_t k = 1; k < lines.size(); ++k) {
    if (lines[k].size() < 4) continue;
    auto load = Number(lines[k][2]), strain = Number(lines[k][3]);
    if (!load || !strain) continue;
    c.F.push_back(*load * 1000);
    c.x.push_back(*strain * L0);
  }
  return c;
}

Test_curve Bezborodow(const std::string& file, double a, double b) {
  auto lines = Lines_of(file);
  Test_curve c{file, {}, {}, {a * b, 50.0, 50.0, std::nullopt}};
  for (size_t k = 14; k < lines.size(); ++k) {
    if (lines[k].size() < 4) continue;
    auto load = Number(lines[k][2]), strain = Number(lines[k][3]);
    if (!load || !strain) continue;
    c.F.push_back(*load);
    c.x.push_back(*strain * 50.0);
  }
  return c;
}

Test_curve Matcal(const std::string& file) {
  auto lines = Lines_of(file);
  double area = std::numbers::pi * 6.35 * 6.35 / 4;
  Test_curve c{file, {}, {}, {area, 25.4, 25.4, std::nullopt}};
  for (size_t k = 2; k < lines.size(); ++k) {
    if (lines[k].size() < 2) continue;
    auto stress = Number(lines[k][0]), strain = Number(lines[k][1]);
    if (!stress || !strain) continue;
    c.F.push_back(*stress * Mpa_per_ksi * area);
    c.x.push_back(*strain * 25.4);
  }
  return c;
}

}  // namespace

Test_curve Recorded_curve(const std::string& file) {
  if (file.rfind("gibbons_", 0) == 0) return Gibbons(file);
  if (file == "bezborodow_St1594.csv") return Bezborodow(file, 2.9, 11.7);
  if (file == "bezborodow_Al5005.csv") return Bezborodow(file, 3.0, 11.9);
  if (file.rfind("matcal_", 0) == 0) return Matcal(file);
  throw std::runtime_error("no conversion known for " + file);
}

std::string Curve_csv(const Test_curve& curve) {
  std::string csv = "负荷,变形\n";
  char row[64];
  for (size_t k = 0; k < curve.F.size() && k < curve.x.size(); ++k) {
    std::snprintf(row, sizeof row, "%.9g,%.9g\n", curve.F[k], curve.x[k]);
    csv += row;
  }
  return csv;
}

std::vector<double> Recorded_stress_MPa(const std::string& file) {
  auto lines = Lines_of(file);
  std::vector<double> stress;
  for (size_t k = 14; k < lines.size(); ++k) {
    if (lines[k].size() < 5) continue;
    if (auto value = Number(lines[k][4])) stress.push_back(*value);
  }
  return stress;
}

std::vector<Published_6061> Published_6061_metrics() {
  auto lines = Lines_of("matcal_6061T6_RD_CA_metrics.csv");
  std::vector<Published_6061> metrics;
  for (size_t k = 1; k < lines.size(); ++k) {
    if (lines[k].size() < 4) continue;
    metrics.push_back({*Number(lines[k][0]), *Number(lines[k][1]), *Number(lines[k][2]), *Number(lines[k][3])});
  }
  return metrics;
}

double Bar_area() { return std::numbers::pi * 25.0; }

Test_curve Curve_of_points(const std::string& name, const std::vector<std::pair<double, double>>& stress_strain) {
  Test_curve c{name, {}, {}, {Bar_area(), Bar_gauge, Bar_gauge, std::nullopt}};
  for (const auto& [stress, strain] : stress_strain) {
    c.F.push_back(stress * Bar_area());
    c.x.push_back(strain * Bar_gauge);
  }
  return c;
}

Test_curve Ramberg_osgood_curve(double E_MPa, double Rp02_MPa, double n, double sigma_top_MPa, int rows) {
  std::vector<std::pair<double, double>> points;
  for (int k = 0; k < rows; ++k) {
    double stress = sigma_top_MPa * k / (rows - 1);
    points.emplace_back(stress, stress / E_MPa + 0.002 * std::pow(stress / Rp02_MPa, n));
  }
  return Curve_of_points("Ramberg-Osgood", points);
}

double Quantity_value(const tmet::standard::Standard_result& r, const std::string& symbol) {
  const tmet::standard::Quantity* q = tmet::standard::Find_quantity(r, symbol);
  EXPECT_NE(q, nullptr) << symbol;
  if (q == nullptr) return NAN;
  EXPECT_TRUE(q->value.has_value()) << symbol << ": " << q->why.sentence;
  return q->value.value_or(NAN);
}
