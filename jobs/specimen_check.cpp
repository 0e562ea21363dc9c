#include "jobs/specimen_check.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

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

std::string Field(size_t slot) { return "\"specimen." + std::string(Field_names[slot]) + "\""; }

bool Given(const Specimen_value& value) { return !std::holds_alternative<std::monostate>(value); }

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

// Only the tensile and the compression method calculate, so only they use
// the sizes.
bool Uses_sizes(const Job& job) { return job.method == "拉伸试验" || job.method == "压缩试验"; }

// A size of the specimen: its problem, or that it is 0; a value the
// component could not take is emptied.
void Review_size(Specimen_review& review, size_t slot, bool zero_allowed) {
  Specimen_value& value = review.values[slot];
  if (!Given(value)) {
    review.problems[slot] = "is missing";
    return;
  }
  std::string kind = zero_allowed ? "a number of 0 or more" : "a positive number";
  std::optional<double> number = Number_of(value);
  if (!number) {
    review.problems[slot] = "must be " + kind + " (mm), not a text";
    value = std::monostate();
  } else if (!std::isfinite(*number) || std::fabs(*number) > 3.0e38) {
    review.problems[slot] = "must be a finite number (mm) within the range of a 32-bit float";
    value = std::monostate();
  } else if (*number < 0) {
    review.problems[slot] = "must be " + kind + " (mm), not " + Float_like(*number);
  } else if (*number > 0 && *number < static_cast<double>(FLT_MIN)) {
    // Below the smallest normal float the component's value is 0 or loses
    // its digits, and what divides by it means nothing.
    review.problems[slot] = "must be at least " + Float_like(static_cast<double>(FLT_MIN)) +
                            " mm (the smallest normal 32-bit float), not " + Float_like(*number);
    value = std::monostate();
  } else if (*number == 0) {
    review.zero[slot] = true;
  }
}

std::string Shape_list() { return "圆形 (round), 矩形 (rectangle) or 管形 (tube)"; }

// The shape in the component's words; any other text (or none) makes the
// component take a as the area, which the information says.
void Review_shape(Specimen_review& review) {
  Specimen_value& value = review.values[Slot_shape];
  if (!Given(value) && !Given(review.values[Slot_a])) return;
  const std::string* text = std::get_if<std::string>(&value);
  if (text != nullptr)
    for (const Shape_name& shape : Shapes) {
      if (*text == shape.chinese) return;
      if (*text == shape.english) {
        value = std::string(shape.chinese);
        return;
      }
    }
  std::string given = text != nullptr ? "\"" + *text + "\""
                      : Given(value) ? Float_like(Number_of(value).value_or(0))
                                     : std::string();
  if (text != nullptr && *text == Area_shape)
    review.information.push_back(Field(Slot_shape) + " \"area\": a is the cross-section area in mm²");
  else if (given.empty())
    review.information.push_back(Field(Slot_shape) + " is not given: a is taken as the cross-section area in mm²");
  else
    review.information.push_back(Field(Slot_shape) + " " + given + " is none of " + Shape_list() +
                                 ": a is taken as the cross-section area in mm²");
}

std::string Shape_of(const Specimen_review& review) {
  const std::string* text = std::get_if<std::string>(&review.values[Slot_shape]);
  return text != nullptr ? *text : std::string();
}

// What a rectangle's or a tube's area needs of b beside a.
void Review_width(Specimen_review& review) {
  std::string shape = Shape_of(review);
  if (shape != "矩形" && shape != "管形") return;
  if (!review.problems[Slot_b].empty()) return;
  double a = Number_of(review.values[Slot_a]).value_or(0), b = Number_of(review.values[Slot_b]).value_or(0);
  if (!(b > 0))
    review.problems[Slot_b] = shape == "矩形" ? "is needed for a rectangle: its width in mm (a is the thickness)"
                                               : "is needed for a tube: its wall thickness in mm (a is the outer diameter)";
  else if (shape == "管形" && review.problems[Slot_a].empty() && !(2 * b < a))
    review.problems[Slot_b] = "must be less than half of a: the wall of a tube is thinner than its radius";
}

bool Starts_with(std::string_view text, std::string_view key) { return text.substr(0, key.size()) == key; }

bool Is_fracture_elongation(std::string_view name) {
  std::string_view delta = "δ";
  return Starts_with(name, delta) && name.size() > delta.size() && name[delta.size()] >= '0' &&
         name[delta.size()] <= '9';
}

bool Needs_area(std::string_view name) { return Starts_with(name, "σ") || Starts_with(name, "E"); }

// Extensions are percentages of the gauge length; the modulus multiplies by it.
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

// What a size with a problem keeps from being calculated, after the result.
const std::string Area_need = "divides by the cross-section, give shape and a (mm)";
const std::string Width_need = "divides by the cross-section, give a and b (mm)";
const std::string Gauge_need = "is a percentage of the gauge length, give gauge (mm)";
const std::string Modulus_need = "is measured over the gauge length, give gauge (mm)";
const std::string Fracture_need = "is the elongation after fracture, give l0 and lu (mm)";

// The first size with a problem that the result needs: its slot and the
// words of what the result needs it for; slot 0 when none.
std::pair<size_t, const std::string*> Size_with_problem(const Specimen_review& review, std::string_view name) {
  if (Needs_area(name))
    for (size_t slot : {Slot_a, Slot_b})
      if (!review.problems[slot].empty()) return {slot, slot == Slot_a ? &Area_need : &Width_need};
  if (Needs_gauge(name) && !review.problems[Slot_gauge].empty())
    return {Slot_gauge, Starts_with(name, "E") ? &Modulus_need : &Gauge_need};
  if (Is_fracture_elongation(name))
    for (size_t slot : {Slot_l0, Slot_lu})
      if (!review.problems[slot].empty()) return {slot, &Fracture_need};
  return {0, nullptr};
}

// The first size given as 0 that the result needs; 0 when none.
size_t Zero_size(const Specimen_review& review, std::string_view name) {
  if (Needs_area(name) && review.zero[Slot_a]) return Slot_a;
  if (Needs_gauge(name) && review.zero[Slot_gauge]) return Slot_gauge;
  if (Is_fracture_elongation(name))
    for (size_t slot : {Slot_l0, Slot_lu})
      if (review.zero[slot]) return slot;
  return 0;
}

}  // namespace

Specimen_review Review_specimen(const Job& job) {
  Specimen_review review;
  review.values = job.specimen;
  Review_shape(review);
  // Only the methods that calculate say how they take the shape.
  if (!Uses_sizes(job)) review.information.clear();
  for (size_t slot : {Slot_a, Slot_gauge, Slot_l0, Slot_lu}) Review_size(review, slot, false);
  Review_size(review, Slot_b, true);
  if (review.problems[Slot_b] == "is missing") review.problems[Slot_b].clear();  // a round bar has none
  Review_width(review);
  return review;
}

std::string Size_reason(const Job& job, const Specimen_review& review, const std::string& name) {
  if (!Uses_sizes(job)) return {};
  auto [slot, need] = Size_with_problem(review, name);
  if (need == nullptr) return {};
  if (need == &Fracture_need && review.problems[Slot_l0] == "is missing" && review.problems[Slot_lu] == "is missing")
    return "not calculated: the specimen gives no l0 and lu";
  return "not calculated: " + Field(slot) + " " + review.problems[slot] + ": " + Symbol_of(name) + " " + *need;
}

std::string Zero_size_warning(const Job& job, const Specimen_review& review, const std::string& name) {
  if (!Uses_sizes(job)) return {};
  size_t slot = Zero_size(review, name);
  if (slot == 0) return {};
  return name + " is the method's value calculated with " + Field(slot) + " = 0";
}

void Explain_division_by_zero(const Job& job, const Specimen_review& review, const std::vector<std::string>& wanted) {
  if (!Uses_sizes(job)) return;
  for (const std::string& name : wanted) {
    auto [slot, need] = Size_with_problem(review, name);
    if (need != nullptr && need != &Fracture_need) Fail(job, slot, review.problems[slot] + ": " + Symbol_of(name) + " " + *need);
    size_t zero = Zero_size(review, name);
    if (zero != 0 && !Is_fracture_elongation(name))
      Fail(job, zero, "is 0: " + Symbol_of(name) + " " +
                          (zero == Slot_a ? Area_need : Starts_with(name, "E") ? Modulus_need : Gauge_need));
  }
  if (!wanted.empty()) return;
  // Without a settings block the method's stored settings chose the results;
  // a size the specimen does not give had a stand-in, so one given as 0 is
  // to blame.
  bool area = review.zero[Slot_a];
  bool gauge = review.zero[Slot_gauge];
  if (area && gauge)
    Fail(job, Slot_a, "is 0, and gauge too: the stored settings want a result that divides by the cross-section "
                      "or the gauge length, give shape, a and gauge (mm)");
  if (area) Fail(job, Slot_a, "is 0: the stored settings want a result that " + Area_need);
  if (gauge) Fail(job, Slot_gauge, "is 0: the stored settings want a result that " + Gauge_need);
}

std::string Shape_english_name(const std::string& shape) {
  for (const Shape_name& known : Shapes)
    if (shape == known.chinese) return known.english;
  return shape;
}

bool Is_fracture_elongation_name(const std::string& name) { return Is_fracture_elongation(name); }

}  // namespace tmet::jobs

