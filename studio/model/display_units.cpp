/*
 * Converts results and figures from kN, mm and MPa to the chosen display units, with one factor
 * per unit. Shown picks the factor by the unit at the end of a result's name, while Scale_figure
 * goes through a figure and changes its coordinates and axis titles in place. Factors and labels
 * come from the same unit values, so a number and its unit change together. Scale_figure needs a
 * figure still in kN and mm, as a second call would scale it again.
 */
#include "studio/model/display_units.h"

namespace tmet::studio {

using namespace tmet::figure;

namespace {

// The international foot-pound definitions: 1 lbf = 4.4482216152605 N,
// 1 in = 25.4 mm, 1 ksi = 6.894757293168 MPa.
constexpr double newtons_per_lbf = 4.4482216152605;
constexpr double millimetres_per_inch = 25.4;
constexpr double megapascals_per_ksi = 6.894757293168;

bool Ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The name with its bracketed unit replaced.
std::string Renamed(const std::string& name, const std::string& unit) {
  // The name must have a bracket: "Fb(kN)" with "lbf" gives "Fb(lbf)", but without one rfind
  // returns npos and the unit is added to the whole name.
  return name.substr(0, name.rfind('(')) + "(" + unit + ")";
}

// One overload per shape that a figure holds, all coming down to the one for a single Figure_xy,
// so that scale(...) reads the same for a point, a line or a list. x carries the length factor and
// y the force factor.
struct Scale {
  double x = 1, y = 1;
  void operator()(Figure_xy& p) const { p.x *= x, p.y *= y; }
  void operator()(std::vector<Figure_xy>& points) const {
    for (Figure_xy& p : points) (*this)(p);
  }
  void operator()(Figure_line& line) const { (*this)(line.a), (*this)(line.b); }
  void operator()(std::vector<Figure_point>& points) const {
    for (Figure_point& p : points) (*this)(p.at);
  }
  void operator()(std::vector<Figure_construction>& constructions) const {
    for (Figure_construction& c : constructions) (*this)(c.line), (*this)(c.point.at);
  }
};

void Retitle(std::string& title, const std::string& from, const std::string& to) {
  // Cuts off just the unit and keeps the "/ " before it: "F / kN" becomes "F / lbf". A title with
  // another ending stays as it is.
  if (Ends_with(title, "/ " + from)) title = title.substr(0, title.size() - from.size()) + to;
}

}  // namespace

std::string Unit_name(Force_unit unit) { return unit == Force_unit::N ? "N" : unit == Force_unit::kN ? "kN" : "lbf"; }
std::string Unit_name(Length_unit unit) { return unit == Length_unit::mm ? "mm" : "in"; }
std::string Unit_name(Stress_unit unit) { return unit == Stress_unit::MPa ? "MPa" : "ksi"; }

double Per_kilonewton(Force_unit unit) {
  // 1000 N per kN over 4.448 N per lbf: 1 kN shows as about 224.8 lbf.
  return unit == Force_unit::N ? 1000 : unit == Force_unit::kN ? 1 : 1000 / newtons_per_lbf;
}
double Per_millimetre(Length_unit unit) { return unit == Length_unit::mm ? 1 : 1 / millimetres_per_inch; }
double Per_megapascal(Stress_unit unit) { return unit == Stress_unit::MPa ? 1 : 1 / megapascals_per_ksi; }

Shown_result Shown(const std::string& name, double value, const Display_units& units) {
  auto in = [&](const std::string& unit, double factor) { return Shown_result{Renamed(name, unit), value * factor, factor}; };
  if (Ends_with(name, "(kN)")) return in(Unit_name(units.force), Per_kilonewton(units.force));
  if (Ends_with(name, "(mm)")) return in(Unit_name(units.length), Per_millimetre(units.length));
  // Both spellings are taken. In MPa the name goes back untouched, so "σb(Mpa)" keeps its
  // spelling, which Renamed would turn into "σb(MPa)".
  if (Ends_with(name, "(Mpa)") || Ends_with(name, "(MPa)"))
    return units.stress == Stress_unit::MPa ? Shown_result{name, value, 1} : in("ksi", Per_megapascal(units.stress));
  return {name, value, 1};
}

void Scale_figure(Figure& figure, const Display_units& units) {
  const Scale scale{Per_millimetre(units.length), Per_kilonewton(units.force)};
  // With mm and kN both factors are exactly 1 and the titles already fit. The stress unit plays no
  // part, as the axes are a length and a force.
  if (scale.x == 1 && scale.y == 1) return;
  Retitle(figure.x_title, "mm", Unit_name(units.length));
  Retitle(figure.y_title, "kN", Unit_name(units.force));
  scale(figure.curve);
  for (Figure_curve& overlay : figure.overlays) scale(overlay.points);
  if (figure.elastic_line) scale(*figure.elastic_line);
  scale(figure.constructions);
  scale(figure.points);
  if (figure.refusal) scale(figure.refusal->segment);
  figure.detail_until *= scale.x;
  if (Figure_standard* standard = figure.standard ? &*figure.standard : nullptr) {
    standard->force_low *= scale.y;
    standard->force_high *= scale.y;
    scale(standard->fitted_rows);
    if (standard->modulus_line) scale(*standard->modulus_line);
    scale(standard->constructions);
    scale(standard->points);
    if (standard->yield_range) standard->yield_range->x_low *= scale.x, standard->yield_range->x_high *= scale.x;
    scale(standard->true_curve);
  }
  if (Figure_screen* screen = figure.screen ? &*figure.screen : nullptr) {
    if (screen->window) {
      screen->window->x_low *= scale.x, screen->window->x_high *= scale.x;
      screen->window->y_low *= scale.y, screen->window->y_high *= scale.y;
    }
    scale(screen->marks);
    scale(screen->marked_segment);
    for (Figure_line& guide : screen->guides) scale(guide);
  }
}

}  // namespace tmet::studio
