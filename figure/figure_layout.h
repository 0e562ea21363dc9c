// Where the parts of a figure go on its page: the plot area and its axis
// scales, the column of legend and results beside it, and a place for each
// point label where it covers neither another label nor the curve.
//
// Conventions: page units are points of a 1000 x 640 page, y downward; the
// painter scales the page to its device.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "figure/figure.h"

namespace tmet::figure {

struct Figure_box {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;

  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
  bool Overlaps(const Figure_box& other) const {
    return left < other.Right() && other.left < Right() && top < other.Bottom() && other.top < Bottom();
  }
  bool Contains(double x, double y) const { return x >= left && x <= Right() && y >= top && y <= Bottom(); }
};

// An axis from low to high with ticks every step.
struct Figure_scale {
  double low = 0;
  double high = 1;
  double step = 0.1;
};

// A label put beside the point it names, joined to it by a leader.
struct Placed_label {
  std::string text;
  double anchor_x = 0;  // the point, page units
  double anchor_y = 0;
  Figure_box box;       // the label's box, page units
  bool in_inset = false;
};

// A plotting frame: its box on the page and the value ranges it shows.
struct Figure_panel {
  Figure_box box;
  Figure_scale x;
  Figure_scale y;
  bool y_reversed = false;

  double Px(double value) const { return box.left + (value - x.low) / (x.high - x.low) * box.width; }
  double Py(double value) const {
    double share = (value - y.low) / (y.high - y.low);
    return y_reversed ? box.top + share * box.height : box.Bottom() - share * box.height;
  }
};

struct Figure_layout {
  static constexpr double Width = 1000;
  static constexpr double Height = 640;
  double width = Width;   // this page: the standard page, or a screen's
  double height = Height;
  Figure_panel main;
  Figure_box& plot = main.box;   // the plot area inside the axes
  Figure_scale& x = main.x;
  Figure_scale& y = main.y;
  bool has_inset = false;
  Figure_panel inset;  // the enlarged start, inside the plot area
  Figure_box column;   // legend, results and notes
  Figure_box banner;   // the refusal reason, inside the plot's top; empty without one
  Figure_box badge;    // the warning badge; empty without one
  std::vector<std::string> badge_lines;  // its title and short forms, wrapped to its width
  // One per point, then one per construction, then one per construction of
  // the standards evaluation, then one per point of it, then one per mark of
  // a screen; a point inside
  // the inset's range is labelled in the inset; on a screen, an empty box:
  // no label.
  std::vector<Placed_label> labels;

  Figure_layout() = default;
  Figure_layout(const Figure_layout& other) { *this = other; }
  Figure_layout& operator=(const Figure_layout& other) {
    width = other.width;
    height = other.height;
    main = other.main;
    has_inset = other.has_inset;
    inset = other.inset;
    column = other.column;
    banner = other.banner;
    badge = other.badge;
    badge_lines = other.badge_lines;
    labels = other.labels;
    return *this;
  }

  double Px(double value) const { return main.Px(value); }
  double Py(double value) const { return main.Py(value); }
  bool In_inset(const Figure_xy& p, double detail_until) const { return has_inset && std::fabs(p.x) <= detail_until; }
};

// Measures a text in page units at the label size.
using Text_width = std::function<double(const std::string&)>;

// The label height in page units.
constexpr double Figure_label_height = 18;

// The badge's text size and line height in page units.
constexpr double Figure_badge_size = 11;
constexpr double Figure_badge_line = 15;

// Extends [low, high] to whole ticks of a 1-2-2.5-5 step, about seven of them.
Figure_scale Nice_scale(double low, double high);

// The axis of data from low to high: Nice_scale's step, each end on a whole
// tick when that widens the range by 5 % at most, else the data's own end,
// so that a first sample at -0.0002 mm does not start the axis at -1 mm.
Figure_scale Data_scale(double low, double high);

// A tick value with as many decimals as the step needs.
std::string Tick_text(double value, double step);

// The inset's caption at its top left, for a caption this wide at the label
// size (it is drawn smaller).
Figure_box Inset_caption_box(const Figure_layout& layout, double caption_width);

Figure_layout Lay_out_figure(const Figure& figure, const Text_width& text_width);

}  // namespace tmet::figure

