// The figure of one evaluation: what it shows, in the units it shows them
// (force in kN, extension in mm), independent of the device it is painted
// on. One drawing code paints it on the screen, into SVG, PNG and PDF, so the
// workstation and the tmet program show the same figure.
//
// Conventions: texts are UTF-8 and in the figure's one language; the host
// that fills this record chooses the language and writes the texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tmet::figure {

enum class Figure_language { Chinese, English };

struct Figure_xy {
  double x = 0;  // extension, mm
  double y = 0;  // force, kN
};

// A straight line from a to b, drawn dashed when dashed.
struct Figure_line {
  Figure_xy a;
  Figure_xy b;
  std::string label;  // for the legend; empty: none
  bool dashed = true;
};

// A point on the curve with its label: symbol and value ("σsu = 289.3 MPa").
struct Figure_point {
  Figure_xy at;
  std::string label;
};

// An offset (proof) or total extension construction: the line parallel to
// the elastic line, or the vertical, and the point where it meets the curve.
struct Figure_construction {
  Figure_line line;
  Figure_point point;
};

// A range of extension marked across the plot, from x_low to x_high (mm).
struct Figure_span {
  double x_low = 0;
  double x_high = 0;
  std::string label;  // for the legend
};

// The standards evaluation drawn beside the method's: the force band of its
// modulus fit with the rows it fitted, its modulus line from the corrected
// origin up to the maximum force, its constructions (the line parallel to
// the modulus line for Rp, the vertical at the total extension for Rt) with
// the points where they meet the curve, its yield points (ReH, ReL) and its
// yield range (from the upper yield point to the start of work hardening);
// when asked, the true stress–true strain curve up to Fm in the figure's
// units (σ·So over the corrected origin plus ε·Le).
struct Figure_standard {
  double force_low = 0;  // kN, the band of the fit; equal bounds: no band
  double force_high = 0;
  std::vector<Figure_xy> fitted_rows;
  std::string band_label;                  // legend of the band and its rows
  std::optional<Figure_line> modulus_line;  // its label is its legend
  std::vector<Figure_construction> constructions;
  std::string construction_label;  // legend of the constructions
  std::vector<Figure_point> points;  // on the curve, labelled "ReH = 523.703 MPa"
  std::optional<Figure_span> yield_range;
  std::vector<Figure_xy> true_curve;  // empty: not drawn
  std::string true_curve_label;
};

// The warning badge: shown whenever the standards evaluation warns about the
// method's answer or about itself; a title ("⚠ 6 warnings") and the
// warnings' short forms, one each.
struct Figure_badge {
  std::string title;
  std::vector<std::string> lines;
};

// The part of the curve a failed evaluation refused, and why.
struct Figure_refusal {
  std::vector<Figure_xy> segment;  // the curve between the refused marks; may be empty
  std::string reason;
  std::string label;  // legend of the segment
};

// One row of the results box: a name and its value text ("—" when missing).
struct Figure_result_row {
  std::string name;
  std::string value;
};

// The data window a screen shows after the operator zoomed or panned.
struct Figure_window {
  double x_low = 0;
  double x_high = 1;
  double y_low = 0;  // kN
  double y_high = 1;
};

// What a screen adds for an operator who marks the curve: a page of the
// screen's size (page units are its pixels) with the plot alone, no results
// column; the window shown; the operator's marks (rings, labelled when the
// label is not empty), the segment marked or being marked, guide lines.
struct Figure_screen {
  double width = 1000;
  double height = 640;
  std::optional<Figure_window> window;  // none: the whole curve
  std::vector<Figure_point> marks;
  std::vector<Figure_xy> marked_segment;
  std::vector<Figure_line> guides;
};

// A further curve drawn over the figure's own, in a colour of its own with
// its legend: the curves of a series, one per specimen.
struct Figure_curve {
  std::vector<Figure_xy> points;
  std::string label;
};

struct Figure {
  Figure_language language = Figure_language::Chinese;
  std::string title;
  std::string subtitle;
  std::string x_title;  // with its unit, "变形 ΔL / mm"
  std::string y_title;  // "力 F / kN"
  std::string curve_label;
  std::vector<Figure_xy> curve;  // may be empty when overlays carry the curves
  std::vector<Figure_curve> overlays;
  bool y_reversed = false;  // force axis downward
  std::optional<Figure_line> elastic_line;
  std::vector<Figure_construction> constructions;
  std::optional<Figure_standard> standard;
  std::vector<Figure_point> points;
  std::optional<Figure_refusal> refusal;
  std::string results_title;
  std::vector<Figure_result_row> results;
  std::vector<std::string> notes;  // under the results box: status and messages
  std::optional<Figure_badge> badge;  // at the top of the results column; on a screen in the plot
  // An inset enlarges the start of the curve up to this extension (mm, either
  // way from the origin: a curve recorded negative runs to the left), with
  // the labels of the points in it; 0: no inset.
  double detail_until = 0;
  std::string detail_label;  // the inset's caption
  std::optional<Figure_screen> screen;  // none: a page with the results column
};

}  // namespace tmet::figure

