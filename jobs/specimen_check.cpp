#include "jobs/specimen_check.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "jobs/host_error.h"
#include "jobs/input_file.h"

namespace tmet::jobs {

namespace {

struct Shape_name {
  const char* english;
  const char* chinese;  // the text the component compares
};

// "area" is kept as it is: a shape text other than the three makes the
// component take a as the cross-section area.
constexpr std::array<Shape_name, 3> Shapes = {{{"round", "圆形"}, {"rectangle", "矩形"}, {"tube", "管形"}}};
constexpr const char* Area_shape = "area";

// Val1 slots of the sizes checked here.
constexpr size_t Slot_shape = 0, Slot_a = 1, Slot_b = 2, Slot_gauge = 3, Slot_l0 = 5, Slot_lu = 6;
constexpr std::array<const char*, 9> Field_names = {"shape", "a", "b", "gauge", "val4", "l0", "lu", "spare1", "spare2"};

[[noreturn]] void Fail(const Job& job, size_t slot, const std::string& what) {
  throw Host_error(job.path, "\"specimen." + std::string(Field_names[slot]) + "\" " + what);
}

bool Given(const Job& job, size_t slot) { return !std::holds_alternative<std::monostate>(job.specimen[slot]); }

// The number of a size given as a number or as a numeric text.
std::optional<double> Number_of(const Specimen_value& value) {
  if (const double* number = std::get_if<double>(&value)) return *number;
  if (const std::string* text = std::get_if<std::string>(&value)) {
    char* end = nullptr;
    double number = std::strtod(text->c_str(), &end);
    if (!text->empty() && *end == '\0') return number;
  }
  return std::nullopt;
}

std::string Float_like(double number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", number);
  return buffer;
}

double Size(const Job& job, size_t slot) { return Number_of(job.specimen[slot]).value_or(0); }

void Check_size(const Job& job, size_t slot, bool zero_allowed) {
  if (!Given(job, slot)) return;
  std::optional<double> number = Number_of(job.specimen[slot]);
  std::string kind = zero_allowed ? "a number of 0 or more" : "a positive number";
  if (!number) Fail(job, slot, "must be " + kind + " (mm), not a text");
  if (!std::isfinite(*number) || *number > 3.0e38) Fail(job, slot, "must be a finite number (mm) within the range of a 32-bit float");
  if (*number < 0 || (*number == 0 && !zero_allowed)) Fail(job, slot, "must be " + kind + " (mm), not " + Float_like(*number));
  // Below the smallest normal float the component's value is 0 or loses its
  // digits, and what divides by it means nothing.
  if (*number != 0 && *number < static_cast<double>(FLT_MIN))
    Fail(job, slot, "must be at least " + Float_like(static_cast<double>(FLT_MIN)) +
                        " mm (the smallest normal 32-bit float), not " + Float_like(*number));
}

std::string Shape_list() { return "round (圆形), rectangle (矩形), tube (管形) or area (a is the cross-section in mm²)"; }

void Check_shape(Job& job) {
  if (!Given(job, Slot_shape)) return;
  const std::string* text = std::get_if<std::string>(&job.specimen[Slot_shape]);
  if (text == nullptr) Fail(job, Slot_shape, "must be a text: " + Shape_list());
  if (*text == Area_shape) return;
  for (const Shape_name& shape : Shapes) {
    if (*text == shape.chinese) return;
    if (*text == shape.english) {
      job.specimen[Slot_shape] = std::string(shape.chinese);
      return;
    }
  }
  Fail(job, Slot_shape, "\"" + Excerpt(*text) + "\" is not a shape: use " + Shape_list());
}

std::string Shape_of(const Job& job) {
  const std::string* text = std::get_if<std::string>(&job.specimen[Slot_shape]);
  return text != nullptr ? *text : std::string();
}

bool Starts_with(std::string_view text, std::string_view key) { return text.substr(0, key.size()) == key; }

bool Is_fracture_elongation(std::string_view name) {
  std::string_view delta = "δ";
  return Starts_with(name, delta) && name.size() > delta.size() && name[delta.size()] >= '0' &&
         name[delta.size()] <= '9';
}

bool Needs_area(std::string_view name) { return Starts_with(name, "σ") || Starts_with(name, "E"); }

// Extensions are percentages of the gauge length; the modulus divides by it.
bool Needs_gauge(std::string_view name) {
  if (Is_fracture_elongation(name)) return false;
  for (std::string_view key : {"δ", "E", "Fp", "σp", "Ft", "σt"})
    if (Starts_with(name, key)) return true;
  return false;
}

std::string Symbol_of(std::string_view name) {
  size_t open = name.find('(');
  return std::string(name.substr(0, open));
}

}  // namespace

void Check_specimen_values(Job& job) {
  Check_shape(job);
  Check_size(job, Slot_a, false);
  Check_size(job, Slot_b, true);
  Check_size(job, Slot_gauge, false);
  Check_size(job, Slot_l0, false);
  Check_size(job, Slot_lu, false);
  std::string shape = Shape_of(job);
  if (Given(job, Slot_a) && !Given(job, Slot_shape))
    Fail(job, Slot_shape, "is missing: say what a and b are with " + Shape_list());
  if ((shape == "矩形" || shape == "管形") && Given(job, Slot_a) && !(Size(job, Slot_b) > 0))
    Fail(job, Slot_b, shape == "矩形" ? "is needed for a rectangle: its width in mm (a is the thickness)"
                                       : "is needed for a tube: its wall thickness in mm (a is the outer diameter)");
  if (shape == "管形" && Given(job, Slot_a) && !(2 * Size(job, Slot_b) < Size(job, Slot_a)))
    Fail(job, Slot_b, "must be less than half of a: the wall of a tube is thinner than its radius");
  // The elongation after fracture is (l0 - lu) / l0: one without the other
  // gives 100 % or a nonsense value.
  if (Given(job, Slot_l0) != Given(job, Slot_lu))
    Fail(job, Given(job, Slot_l0) ? Slot_lu : Slot_l0, "is missing: the elongation after fracture needs both l0 and lu");
}

namespace {

// Only the tensile and the compression method calculate, so only they need
// the sizes.
bool Needs_sizes(const Job& job) { return job.method == "拉伸试验" || job.method == "压缩试验"; }

// What a missing a or gauge keeps from being calculated, after the result.
const std::string Area_need = "divides by the cross-section, give shape and a (mm)";
const std::string Gauge_need = "is a percentage of the gauge length, give gauge (mm)";

}  // namespace

void Check_specimen_needs(const Job& job, const std::vector<std::string>& wanted) {
  if (!Needs_sizes(job)) return;
  for (const std::string& name : wanted) {
    std::string symbol = Symbol_of(name);
    if (Needs_area(name) && !Given(job, Slot_a)) Fail(job, Slot_a, "is missing: " + symbol + " " + Area_need);
    if (Needs_gauge(name) && !Given(job, Slot_gauge)) Fail(job, Slot_gauge, "is missing: " + symbol + " " + Gauge_need);
  }
}

void Check_sizes_for_stored_outputs(const Job& job) {
  if (!Needs_sizes(job)) return;
  bool area = Given(job, Slot_a), gauge = Given(job, Slot_gauge);
  if (!area && !gauge)
    Fail(job, Slot_a, "is missing, and gauge too: the stored settings want a result that divides by the cross-section "
                      "or the gauge length, give shape, a and gauge (mm)");
  if (!area) Fail(job, Slot_a, "is missing: the stored settings want a result that " + Area_need);
  if (!gauge) Fail(job, Slot_gauge, "is missing: the stored settings want a result that " + Gauge_need);
}

std::string Shape_english_name(const std::string& shape) {
  for (const Shape_name& known : Shapes)
    if (shape == known.chinese) return known.english;
  return shape;
}

bool Gives_fracture_lengths(const Job& job) { return Given(job, Slot_l0) && Given(job, Slot_lu); }

bool Is_fracture_elongation_name(const std::string& name) { return Is_fracture_elongation(name); }

}  // namespace tmet::jobs

