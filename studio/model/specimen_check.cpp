#include "studio/model/specimen_check.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace tmet::studio {

using namespace tmet::jobs;

namespace {

// A plain decimal number with "." as the point, blanks around allowed.
bool Read_number(const std::string& text, double& value) {
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t");
  if (first == std::string::npos) return false;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop == end;
}

bool Needs_b(const std::string& shape) { return shape == "矩形" || shape == "管形"; }

std::string Number_text(double value) {
  std::ostringstream out;
  out.precision(15);
  out << value;
  return out.str();
}

}  // namespace

const std::vector<std::string>& Specimen_shapes() {
  static const std::vector<std::string> shapes = {"圆形", "矩形", "管形", "area"};
  return shapes;
}

std::string Meaning_of_a(const std::string& shape) {
  if (shape == "圆形") return QT_TRANSLATE_NOOP("tmet::studio::Specimen_form", "diameter, mm");
  if (shape == "矩形") return QT_TRANSLATE_NOOP("tmet::studio::Specimen_form", "thickness, mm");
  if (shape == "管形") return QT_TRANSLATE_NOOP("tmet::studio::Specimen_form", "outer diameter, mm");
  return QT_TRANSLATE_NOOP("tmet::studio::Specimen_form", "cross-section area, mm²");
}

Specimen Check_specimen(const Specimen_entry& entry, std::vector<Specimen_problem>& problems) {
  Specimen specimen;
  specimen.shape = entry.shape;
  const auto& shapes = Specimen_shapes();
  if (std::find(shapes.begin(), shapes.end(), entry.shape) == shapes.end())
    problems.push_back({"shape", "shape: \"" + entry.shape + "\" is not one of 圆形, 矩形, 管形, area"});
  // An optional field may stay empty (the method then reads 0).
  auto take = [&](const std::string& field, const std::string& meaning, const std::string& text, double& out,
                  bool optional = false) {
    double value = 0;
    if (optional && text.find_first_not_of(" \t") == std::string::npos) return;
    if (!Read_number(text, value)) {
      problems.push_back({field, field + " (" + meaning + "): \"" + text + "\" is not a number"});
    } else if (!std::isfinite(value) || value <= 0) {
      problems.push_back({field, field + " (" + meaning + "): " + text + " is not a positive finite number"});
    } else {
      out = value;
    }
  };
  take("a", Meaning_of_a(entry.shape), entry.a, specimen.a);
  if (Needs_b(entry.shape)) take("b", entry.shape == "管形" ? "wall thickness, mm" : "width, mm", entry.b, specimen.b);
  take("gauge", "extensometer gauge length, mm", entry.gauge, specimen.gauge);
  take("L0", "original gauge length, mm", entry.l0, specimen.l0, true);
  take("Lu", "gauge length after fracture, mm", entry.lu, specimen.lu, true);
  // The elongation after fracture needs both lengths.
  if ((specimen.l0 > 0) != (specimen.lu > 0) && problems.empty())
    problems.push_back(specimen.l0 > 0 ? Specimen_problem{"Lu", "Lu (gauge length after fracture, mm): is missing: the elongation after fracture needs both L0 and Lu"}
                                       : Specimen_problem{"L0", "L0 (original gauge length, mm): is missing: the elongation after fracture needs both L0 and Lu"});
  if (entry.shape == "管形" && specimen.b > 0 && specimen.a > 0 && 2 * specimen.b >= specimen.a)
    problems.push_back({"b", "b (wall thickness, mm): " + entry.b + " leaves no bore in an outer diameter of " + entry.a});
  return specimen;
}

Specimen_entry Entry_of(const Specimen& specimen) {
  auto text = [](double value) { return value == 0 ? std::string() : Number_text(value); };
  return {specimen.shape, text(specimen.a), text(specimen.b), text(specimen.gauge), text(specimen.l0), text(specimen.lu)};
}

}  // namespace tmet::studio

