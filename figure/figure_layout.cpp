#include "figure/figure_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "figure/curve_decimation.h"

namespace tmet::figure {

namespace {

constexpr double Page_left = 78;     // room for the force ticks and title
constexpr double Page_top = 62;      // title and subtitle
constexpr double Plot_right = 735;
constexpr double Page_bottom = 64;   // extension ticks and title
constexpr double Column_left = 755;
constexpr double Column_right = 985;
constexpr double Screen_top = 16;     // a screen's plot without titles
constexpr double Screen_right = 18;   // room right of a screen's plot

struct Extent {
  double x_low = 0, x_high = 0, y_low = 0, y_high = 0;

  void Add(const Figure_xy& p) {
    x_low = std::min(x_low, p.x);
    x_high = std::max(x_high, p.x);
    y_low = std::min(y_low, p.y);
    y_high = std::max(y_high, p.y);
  }
};

// The curve and the points fix the ranges; lines that run past them are
// clipped, so they do not shrink the curve.
Extent Extent_of(const Figure& figure) {
  Extent extent;
  for (const Figure_xy& p : figure.curve) extent.Add(p);
  for (const Figure_curve& overlay : figure.overlays)
    for (const Figure_xy& p : overlay.points) extent.Add(p);
  for (const Figure_point& point : figure.points) extent.Add(point.at);
  for (const Figure_construction& construction : figure.constructions) extent.Add(construction.point.at);
  if (figure.standard) {
    for (const Figure_construction& construction : figure.standard->constructions) extent.Add(construction.point.at);
    for (const Figure_point& point : figure.standard->points) extent.Add(point.at);
    for (const Figure_xy& p : figure.standard->true_curve) extent.Add(p);
  }
  // Headroom above the curve for labels.
  double span = extent.y_high - extent.y_low;
  if (extent.y_high > 0) extent.y_high += 0.12 * span;
  if (extent.y_low < 0) extent.y_low -= 0.12 * span;
  return extent;
}

// How many curve segments pass through a box (each segment sampled).
int Curve_hits(const std::vector<std::pair<double, double>>& curve, const Figure_box& box) {
  int hits = 0;
  for (size_t i = 0; i + 1 < curve.size(); ++i) {
    auto [x0, y0] = curve[i];
    auto [x1, y1] = curve[i + 1];
    if (std::max(x0, x1) < box.left || std::min(x0, x1) > box.Right() || std::max(y0, y1) < box.top ||
        std::min(y0, y1) > box.Bottom())
      continue;  // the segment's own box is apart
    double length = std::hypot(x1 - x0, y1 - y0);
    int steps = std::max(1, static_cast<int>(length / 3));
    for (int s = 0; s <= steps; ++s) {
      double t = static_cast<double>(s) / steps;
      if (box.Contains(x0 + t * (x1 - x0), y0 + t * (y1 - y0))) {
        ++hits;
        break;
      }
    }
  }
  return hits;
}

// Curve vertices in page units, for the label placement: reduced to
// columns of half a page unit, finer than any label needs.
std::vector<std::pair<double, double>> Curve_on_page(const Figure& figure, const Figure_panel& panel, double x_limit) {
  return Decimated_on_page(figure.curve, panel, x_limit, 0.5);
}

// The inset: where the curve crosses it least, in the lower right of the plot.
Figure_panel Inset_of(const Figure& figure, const Figure_layout& layout) {
  Figure_panel inset;
  Extent extent;
  for (const Figure_xy& p : figure.curve)
    if (std::fabs(p.x) <= figure.detail_until) extent.Add(p);
  // The start of the curve from the origin, on the side the curve runs to.
  if (extent.x_high + extent.x_low >= 0)
    inset.x = Data_scale(std::min(0.0, extent.x_low), figure.detail_until);
  else
    inset.x = Data_scale(-figure.detail_until, std::max(0.0, extent.x_high));
  // More room when more than three labels go into it.
  size_t labels = 0;
  auto count = [&](const Figure_xy& at) { labels += std::fabs(at.x) <= figure.detail_until ? 1 : 0; };
  for (const Figure_point& point : figure.points) count(point.at);
  for (const Figure_construction& construction : figure.constructions) count(construction.point.at);
  if (figure.standard) {
    for (const Figure_construction& construction : figure.standard->constructions) count(construction.point.at);
    for (const Figure_point& point : figure.standard->points) count(point.at);
  }
  bool crowded = labels > 3;
  // Room for labels above the curve: a row of them, or two when crowded.
  double headroom = crowded ? 1.6 : 1.35;
  if (extent.y_high > 0) inset.y = Nice_scale(extent.y_low, extent.y_high * headroom);
  else inset.y = Nice_scale(extent.y_low * headroom, extent.y_high);
  inset.y_reversed = figure.y_reversed;
  std::vector<std::pair<double, double>> curve = Curve_on_page(figure, layout.main, 1e300);
  const Figure_box& plot = layout.plot;
  double width_share = crowded ? 0.60 : 0.52, height_share = crowded ? 0.58 : 0.50;
  double best = std::numeric_limits<double>::infinity();
  for (double right_share : {0.97, 0.85, 0.75})
    for (double bottom_share : {0.90, 0.80, 0.70, 0.60}) {
      Figure_box box = {plot.left + (right_share - width_share) * plot.width,
                        plot.top + (bottom_share - height_share) * plot.height, width_share * plot.width - 46,
                        height_share * plot.height - 40};
      Figure_box outer = {box.left - 52, box.top - 8, box.width + 60, box.height + 48};
      if (outer.left < plot.left || outer.Right() > plot.Right() || outer.Bottom() > plot.Bottom()) continue;
      double cost = Curve_hits(curve, outer) + (1 - bottom_share) + (1 - right_share);
      if (cost < best) {
        best = cost;
        inset.box = box;
      }
    }
  return inset;
}

// Whether the segment from (ax, ay) to (bx, by) passes through the box
// (Liang-Barsky clipping).
bool Segment_meets_box(double ax, double ay, double bx, double by, const Figure_box& box) {
  double t0 = 0, t1 = 1, dx = bx - ax, dy = by - ay;
  auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  return clip(-dx, ax - box.left) && clip(dx, box.Right() - ax) && clip(-dy, ay - box.top) &&
         clip(dy, box.Bottom() - ay) && t0 <= t1;
}

bool Segments_cross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
    return (qx - px) * (ry - py) - (qy - py) * (rx - px);
  };
  double d1 = side(cx, cy, dx, dy, ax, ay), d2 = side(cx, cy, dx, dy, bx, by);
  double d3 = side(ax, ay, bx, by, cx, cy), d4 = side(ax, ay, bx, by, dx, dy);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// The end of the leader on the label box: its point nearest the anchor.
std::pair<double, double> Leader_end(const Placed_label& label) {
  return {std::clamp(label.anchor_x, label.box.left, label.box.Right()),
          std::clamp(label.anchor_y, label.box.top, label.box.Bottom())};
}

// How many curve segments the leader from (x, y) to (ex, ey) crosses, away
// from its own point.
int Leader_crossings(double x, double y, double ex, double ey, const std::vector<std::pair<double, double>>& curve) {
  double length = std::hypot(ex - x, ey - y);
  if (length < 8) return 0;
  // Start the leader a little off its point, where the curve passes anyway.
  double sx = x + (ex - x) * 6 / length, sy = y + (ey - y) * 6 / length;
  int crossings = 0;
  for (size_t i = 0; i + 1 < curve.size(); ++i)
    if (Segments_cross(sx, sy, ex, ey, curve[i].first, curve[i].second, curve[i + 1].first, curve[i + 1].second))
      ++crossings;
  return crossings;
}

// What a label must keep clear of besides the other labels.
struct Label_obstacles {
  std::vector<Figure_box> boxes;                      // banner, inset, caption
  std::vector<std::pair<double, double>> curve;       // page units
  std::vector<std::pair<double, double>> anchors;     // the other points
  std::vector<std::array<double, 4>> lines;           // elastic, offset and fitted lines
};

// Tries places around the point, nearest first, and keeps the one that
// covers the least: other labels and the banner weigh most, then the other
// points, the curve, the straight lines and leaders crossing labels, then
// leaders crossing each other or the curve; a place outside the plot is out.
Placed_label Place_label(const std::string& text, double x, double y, double width, const Figure_box& bounds,
                         const Label_obstacles& around, const std::vector<Placed_label>& placed) {
  const std::vector<Figure_box>& obstacles = around.boxes;
  const std::vector<std::pair<double, double>>& curve = around.curve;
  const std::vector<std::pair<double, double>>& anchors = around.anchors;
  Placed_label best;
  best.text = text;
  best.anchor_x = x;
  best.anchor_y = y;
  double best_cost = std::numeric_limits<double>::infinity();
  const double h = Figure_label_height;
  for (double distance : {26.0, 46.0, 72.0, 105.0, 145.0, 190.0, 240.0}) {
    for (int direction = 0; direction < 16; ++direction)
      for (int shift = 0; shift < 5; ++shift) {
        double angle = -M_PI / 4 + direction * M_PI / 8;  // up-right first
        double cx = x + distance * std::cos(angle) * 1.6, cy = y - distance * std::sin(angle);
        Placed_label candidate = best;
        candidate.box = {cx - width / 2, cy - h / 2, width, h};
        // Keep the box clear of its own point; above and below it, the box
        // may also reach out to either side, or lie against a side of the
        // panel.
        if (std::cos(angle) > 0.3)
          candidate.box.left = cx - 4;
        else if (std::cos(angle) < -0.3)
          candidate.box.left = cx - width + 4;
        else if (shift == 1)
          candidate.box.left = cx - 4;
        else if (shift == 2)
          candidate.box.left = cx - width + 4;
        else if (shift == 3)  // against the left or the right of the panel
          candidate.box.left = bounds.left + 3;
        else if (shift == 4)
          candidate.box.left = bounds.Right() - width - 3;
        if (shift > 0 && std::fabs(std::cos(angle)) > 0.3) continue;  // the same box again
        const Figure_box& box = candidate.box;
        if (box.left < bounds.left + 2 || box.Right() > bounds.Right() - 2 || box.top < bounds.top + 2 ||
            box.Bottom() > bounds.Bottom() - 2)
          continue;
        double cost = distance * 0.05 + direction * 0.01 + shift * 0.02;
        for (const Figure_box& obstacle : obstacles)
          if (obstacle.width > 0 && box.Overlaps(obstacle)) cost += 1000;
        auto [ex, ey] = Leader_end(candidate);
        for (const Placed_label& other : placed) {
          if (other.box.width == 0) continue;
          Figure_box margin = {other.box.left - 4, other.box.top - 3, other.box.width + 8, other.box.height + 6};
          if (box.Overlaps(margin)) cost += 1000;
          if (margin.Contains(x, y) || box.Contains(other.anchor_x, other.anchor_y)) cost += 200;
          auto [ox, oy] = Leader_end(other);
          if (Segments_cross(x, y, ex, ey, other.anchor_x, other.anchor_y, ox, oy)) cost += 50;
          if (Segment_meets_box(x, y, ex, ey, margin)) cost += 200;
          if (Segment_meets_box(other.anchor_x, other.anchor_y, ox, oy, box)) cost += 200;
        }
        for (auto [ax, ay] : anchors)
          if ((ax != x || ay != y) &&
              Figure_box{box.left - 6, box.top - 6, box.width + 12, box.height + 12}.Contains(ax, ay))
            cost += 300;
        Figure_box padded = {box.left - 2, box.top - 2, box.width + 4, box.height + 4};
        cost += 100.0 * Curve_hits(curve, padded);
        for (const auto& line : around.lines)
          if (Segment_meets_box(line[0], line[1], line[2], line[3], padded)) cost += 100;
        cost += 20.0 * Leader_crossings(x, y, ex, ey, curve);
        double leader = std::hypot(ex - x, ey - y);
        if (leader > 8) {
          double sx = x + (ex - x) * 6 / leader, sy = y + (ey - y) * 6 / leader;
          for (const auto& line : around.lines)
            if (Segments_cross(sx, sy, ex, ey, line[0], line[1], line[2], line[3])) cost += 2.5;
        }
        if (cost < best_cost) {
          best_cost = cost;
          best = candidate;
        }
      }
  }
  if (!std::isfinite(best_cost)) best.box = {x + 6, y - h - 6, width, h};
  return best;
}

// The length of the first UTF-8 character of text from at.
size_t Character_length(const std::string& text, size_t at) {
  unsigned char c = static_cast<unsigned char>(text[at]);
  size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return std::min(length, text.size() - at);
}

// A text broken into lines no wider than width: between words, and inside
// a word (or a run of Chinese, which has no blanks) where it is wider alone.
std::vector<std::string> Wrapped_text(const std::string& text, double width, const Text_width& measure) {
  std::vector<std::string> lines;
  std::string line;
  auto fits = [&](const std::string& candidate) { return measure(candidate) <= width; };
  size_t at = 0;
  while (at < text.size()) {
    size_t blank = text.find(' ', at);
    std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    at = blank == std::string::npos ? text.size() : blank + 1;
    std::string joined = line.empty() ? word : line + " " + word;
    if (fits(joined)) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    for (size_t k = 0; k < word.size();) {
      std::string character = word.substr(k, Character_length(word, k));
      k += character.size();
      if (!line.empty() && !fits(line + character)) {
        lines.push_back(line);
        line.clear();
      }
      line += character;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The badge's lines and box: at the top of the results column on a page,
// in the plot's top right on a screen (below the refusal banner).
void Lay_out_badge(const Figure_badge& badge, const Text_width& text_width, Figure_layout& layout, bool screen) {
  // text_width measures at the label size, 13.
  auto measure = [&](const std::string& text) { return text_width(text) * Figure_badge_size / 13; };
  double most = screen ? 0.45 * layout.plot.width : layout.column.width;
  double inner = most - 16;
  layout.badge_lines = Wrapped_text(badge.title, inner, measure);
  for (const std::string& line : badge.lines) {
    std::vector<std::string> parts = Wrapped_text("• " + line, inner - 10, measure);
    for (size_t k = 0; k < parts.size(); ++k) layout.badge_lines.push_back((k == 0 ? "" : "   ") + parts[k]);
  }
  double width = 0;
  for (const std::string& line : layout.badge_lines) width = std::max(width, measure(line));
  double height = 8 + Figure_badge_line * static_cast<double>(layout.badge_lines.size());
  if (!screen) {
    layout.badge = {layout.column.left, layout.column.top, layout.column.width, height};
    return;
  }
  width = std::min(most, width + 16);
  double top = layout.plot.top + 8 + (layout.banner.height > 0 ? layout.banner.height + 6 : 0);
  layout.badge = {layout.plot.Right() - 8 - width, top, width, height};
}

// The straight lines drawn in a panel, in page units.
std::vector<std::array<double, 4>> Lines_on_page(const Figure& figure, const Figure_panel& panel) {
  std::vector<const Figure_line*> lines;
  if (figure.elastic_line) lines.push_back(&*figure.elastic_line);
  for (const Figure_construction& construction : figure.constructions) lines.push_back(&construction.line);
  if (figure.standard) {
    if (figure.standard->modulus_line) lines.push_back(&*figure.standard->modulus_line);
    for (const Figure_construction& construction : figure.standard->constructions) lines.push_back(&construction.line);
  }
  std::vector<std::array<double, 4>> page;
  for (const Figure_line* line : lines)
    page.push_back({panel.Px(line->a.x), panel.Py(line->a.y), panel.Px(line->b.x), panel.Py(line->b.y)});
  return page;
}

}  // namespace

Figure_scale Nice_scale(double low, double high) {
  if (!(high > low)) {
    double pad = low == 0 ? 1 : std::fabs(low) * 0.1;
    low -= pad;
    high += pad;
  }
  double raw = (high - low) / 7;
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * magnitude;
  for (double factor : {1.0, 2.0, 2.5, 5.0})
    if (raw <= factor * magnitude) {
      step = factor * magnitude;
      break;
    }
  return {std::floor(low / step + 1e-9) * step, std::ceil(high / step - 1e-9) * step, step};
}

Figure_scale Data_scale(double low, double high) {
  Figure_scale nice = Nice_scale(low, high);
  if (!(high > low)) return nice;
  double room = 0.05 * (high - low);
  if (low - nice.low > room) nice.low = low;
  if (nice.high - high > room) nice.high = high;
  return nice;
}

std::string Tick_text(double value, double step) {
  int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  while (decimals < 9 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6)
    ++decimals;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value) < step * 1e-6 ? 0.0 : value);
  return buffer;
}

Figure_layout Lay_out_figure(const Figure& figure, const Text_width& text_width) {
  Figure_layout layout;
  if (figure.screen) {
    // The screen's page: the plot alone, below the titles when there are any.
    const Figure_screen& screen = *figure.screen;
    layout.width = screen.width;
    layout.height = screen.height;
    double top = figure.title.empty() && figure.subtitle.empty() ? Screen_top : Page_top;
    layout.plot = {Page_left, top, std::max(10.0, screen.width - Screen_right - Page_left),
                   std::max(10.0, screen.height - top - Page_bottom)};
  } else {
    layout.plot = {Page_left, Page_top, Plot_right - Page_left, Figure_layout::Height - Page_top - Page_bottom};
    layout.column = {Column_left, Page_top, Column_right - Column_left, layout.plot.height};
  }
  Extent extent = Extent_of(figure);
  layout.x = Data_scale(extent.x_low, extent.x_high);
  layout.y = Data_scale(extent.y_low, extent.y_high);
  if (figure.screen && figure.screen->window) {
    // The operator's window as it is, with ticks of a nice step inside it.
    const Figure_window& window = *figure.screen->window;
    layout.x = {window.x_low, window.x_high, Nice_scale(window.x_low, window.x_high).step};
    layout.y = {window.y_low, window.y_high, Nice_scale(window.y_low, window.y_high).step};
  }
  layout.main.y_reversed = figure.y_reversed;
  if (figure.detail_until > 0) {
    layout.inset = Inset_of(figure, layout);
    layout.has_inset = layout.inset.box.width > 0;
  }
  // Room beside each labelled point of the inset for its label, on one side
  // at least: the extension axis runs on past the curve's start if need be.
  if (layout.has_inset) {
    Figure_panel& inset = layout.inset;
    bool rightward = inset.x.high + inset.x.low >= 0;
    for (int step = 0; step < 3; ++step) {
      bool cramped = false;
      auto check = [&](const Figure_point& point) {
        if (!layout.In_inset(point.at, figure.detail_until)) return;
        double px = inset.Px(point.at.x), need = text_width(point.label) + 50;
        if (px - inset.box.left < need && inset.box.Right() - px < need) cramped = true;
      };
      for (const Figure_point& point : figure.points) check(point);
      for (const Figure_construction& construction : figure.constructions) check(construction.point);
      if (figure.standard) {
        for (const Figure_construction& construction : figure.standard->constructions) check(construction.point);
        for (const Figure_point& point : figure.standard->points) check(point);
      }
      if (!cramped) break;
      if (rightward) inset.x.high += inset.x.step;
      else inset.x.low -= inset.x.step;
    }
    // No more ticks than the scale had to begin with, about seven.
    if ((inset.x.high - inset.x.low) / inset.x.step > 8.5) {
      inset.x.step *= 2;
      inset.x.low = std::floor(inset.x.low / inset.x.step + 1e-9) * inset.x.step;
      inset.x.high = std::ceil(inset.x.high / inset.x.step - 1e-9) * inset.x.step;
    }
  }
  if (figure.refusal)
    layout.banner = {layout.plot.left + 8, layout.plot.top + 8,
                     std::min(layout.plot.width - 16, text_width(figure.refusal->reason) + 16), Figure_label_height + 6};
  if (figure.badge) Lay_out_badge(*figure.badge, text_width, layout, figure.screen.has_value());
  std::vector<std::pair<double, double>> main_curve = Curve_on_page(figure, layout.main, 1e300);
  std::vector<std::pair<double, double>> inset_curve =
      layout.has_inset ? Curve_on_page(figure, layout.inset, figure.detail_until) : main_curve;
  Figure_box inset_outer = layout.has_inset ? Figure_box{layout.inset.box.left - 52, layout.inset.box.top - 8,
                                                         layout.inset.box.width + 60, layout.inset.box.height + 48}
                                            : Figure_box{};
  std::vector<const Figure_point*> points;
  for (const Figure_point& point : figure.points) points.push_back(&point);
  for (const Figure_construction& construction : figure.constructions) points.push_back(&construction.point);
  if (figure.standard) {
    for (const Figure_construction& construction : figure.standard->constructions) points.push_back(&construction.point);
    for (const Figure_point& point : figure.standard->points) points.push_back(&point);
  }
  if (figure.screen)
    for (const Figure_point& mark : figure.screen->marks) points.push_back(&mark);
  std::vector<std::pair<double, double>> main_anchors, inset_anchors;
  for (const Figure_point* point : points) {
    bool inset = layout.In_inset(point->at, figure.detail_until);
    if (inset) inset_anchors.emplace_back(layout.inset.Px(point->at.x), layout.inset.Py(point->at.y));
    else main_anchors.emplace_back(layout.Px(point->at.x), layout.Py(point->at.y));
  }
  struct Label_place {
    const Figure_point* point;
    double width;
    bool inset;
    Label_obstacles around;
    bool none = false;  // no label
  };
  std::vector<Label_place> places;
  for (const Figure_point* point : points) {
    Label_place place{point, text_width(point->label) + 10, layout.In_inset(point->at, figure.detail_until), {}};
    const Figure_panel& panel = place.inset ? layout.inset : layout.main;
    // On a screen, an unlabelled mark or a point outside the window shown
    // has no label.
    place.none = figure.screen && (point->label.empty() ||
                                   !panel.box.Contains(panel.Px(point->at.x), panel.Py(point->at.y)));
    place.around.boxes = {layout.banner, layout.badge};
    if (!place.inset) place.around.boxes.push_back(inset_outer);
    // The inset's caption at its top left.
    if (place.inset) place.around.boxes.push_back(Inset_caption_box(layout, text_width(figure.detail_label)));
    place.around.curve = place.inset ? inset_curve : main_curve;
    place.around.anchors = place.inset ? inset_anchors : main_anchors;
    place.around.lines = Lines_on_page(figure, panel);
    places.push_back(std::move(place));
  }
  auto place_one = [&](size_t k, const std::vector<Placed_label>& others) {
    const Label_place& place = places[k];
    const Figure_panel& panel = place.inset ? layout.inset : layout.main;
    if (place.none) {
      Placed_label none;
      none.in_inset = place.inset;
      return none;
    }
    Placed_label label = Place_label(place.point->label, panel.Px(place.point->at.x), panel.Py(place.point->at.y),
                                     place.width, panel.box, place.around, others);
    label.in_inset = place.inset;
    return label;
  };
  // Each label in turn beside the ones placed before it; then each again
  // beside all the others, so that an early label gives way to a later one
  // that has nowhere else to go.
  for (size_t k = 0; k < places.size(); ++k) layout.labels.push_back(place_one(k, layout.labels));
  for (int pass = 0; pass < 2; ++pass)
    for (size_t k = 0; k < places.size(); ++k) {
      std::vector<Placed_label> others = layout.labels;
      others.erase(others.begin() + static_cast<std::ptrdiff_t>(k));
      layout.labels[k] = place_one(k, others);
    }
  return layout;
}

Figure_box Inset_caption_box(const Figure_layout& layout, double caption_width) {
  const Figure_box& box = layout.inset.box;
  return {box.left + 2, box.top + 2, caption_width * 11 / 13 + 10, 18};
}

}  // namespace tmet::figure

