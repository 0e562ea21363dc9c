#include "figure/curve_decimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tmet::figure {

namespace {

// The run of points in one column: its first, lowest, highest and last
// point, by their place in the curve.
struct Column_run {
  long column = 0;
  size_t first = 0, low = 0, high = 0, last = 0;
  bool open = false;

  void Start(long at, size_t k) {
    column = at;
    first = low = high = last = k;
    open = true;
  }
};

void Close_run(const Column_run& run, const std::vector<Page_point>& page, std::vector<Page_point>& out) {
  size_t order[4] = {run.first, run.low, run.high, run.last};
  if (order[1] > order[2]) std::swap(order[1], order[2]);
  size_t previous = static_cast<size_t>(-1);
  for (size_t k : order) {
    if (k == previous) continue;
    out.push_back(page[k]);
    previous = k;
  }
}

}  // namespace

std::vector<Page_point> Decimated_on_page(const std::vector<Figure_xy>& points, const Figure_panel& panel,
                                          double x_limit, double column_width) {
  std::vector<Page_point> out;
  if (column_width <= 0) {
    for (const Figure_xy& p : points)
      if (std::fabs(p.x) <= x_limit) out.emplace_back(panel.Px(p.x), panel.Py(p.y));
    return out;
  }
  // The points kept so far of the open run, by their index in `kept`.
  std::vector<Page_point> kept;
  Column_run run;
  for (const Figure_xy& p : points) {
    if (!(std::fabs(p.x) <= x_limit)) continue;
    Page_point at{panel.Px(p.x), panel.Py(p.y)};
    if (!std::isfinite(at.first) || !std::isfinite(at.second)) continue;
    long column = static_cast<long>(std::floor((at.first - panel.box.left) / column_width));
    if (run.open && column == run.column) {
      kept.push_back(at);
      size_t k = kept.size() - 1;
      if (at.second < kept[run.low].second) run.low = k;
      if (at.second > kept[run.high].second) run.high = k;
      run.last = k;
      // Only the four points of the run matter: drop the ones in between.
      if (kept.size() > 64) {
        std::vector<Page_point> four;
        Column_run compact;
        Close_run(run, kept, four);
        kept = four;
        compact.Start(column, 0);
        for (size_t j = 1; j < kept.size(); ++j) {
          if (kept[j].second < kept[compact.low].second) compact.low = j;
          if (kept[j].second > kept[compact.high].second) compact.high = j;
          compact.last = j;
        }
        run = compact;
      }
      continue;
    }
    if (run.open) Close_run(run, kept, out);
    kept.assign(1, at);
    run.Start(column, 0);
  }
  if (run.open) Close_run(run, kept, out);
  return out;
}

namespace {

// Where a row falls: in the window of that index (or -1, the whole curve's
// columns), and in which column of it.
struct Row_column {
  long region = -1;
  long column = 0;
  bool operator==(const Row_column&) const = default;
};

// The columns of the curve and of its windows.
struct Raster {
  double low = 0, width = 1;  // the whole curve
  const std::vector<std::pair<double, double>>* windows = nullptr;
  size_t columns = 1;

  long Region(double x) const {
    for (size_t w = 0; w < windows->size(); ++w)
      if (x >= (*windows)[w].first && x <= (*windows)[w].second) return static_cast<long>(w);
    return -1;
  }
  Row_column Of(double x) const {
    long region = Region(x);
    if (region < 0) return {region, static_cast<long>(std::floor((x - low) / width))};
    const auto& [from, to] = (*windows)[static_cast<size_t>(region)];
    double across = (to - from) / static_cast<double>(columns);
    return {region, across > 0 ? static_cast<long>(std::floor((x - from) / across)) : 0};
  }
};

// The rows of the smallest and largest x of a region.
struct Region_ends {
  size_t smallest = 0, largest = 0;
  double x_low = std::numeric_limits<double>::infinity(), x_high = -std::numeric_limits<double>::infinity();

  void Add(size_t row, double x) {
    if (x < x_low) x_low = x, smallest = row;
    if (x > x_high) x_high = x, largest = row;
  }
  bool Any() const { return x_low <= x_high; }
};

}  // namespace

std::vector<size_t> Rows_worth_drawing(size_t rows, const std::function<Figure_xy(size_t)>& at, size_t columns,
                                       const std::vector<std::pair<double, double>>& windows) {
  Raster raster;
  raster.windows = &windows;
  raster.columns = std::max<size_t>(columns, 1);
  std::vector<Region_ends> ends(windows.size() + 1);
  auto finite = [](const Figure_xy& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  for (size_t r = 0; r < rows; ++r) {
    Figure_xy p = at(r);
    if (finite(p)) ends[static_cast<size_t>(raster.Region(p.x) + 1)].Add(r, p.x);
  }
  Region_ends whole;
  for (const Region_ends& region : ends)
    if (region.Any()) whole.Add(region.smallest, region.x_low), whole.Add(region.largest, region.x_high);
  std::vector<size_t> kept;
  if (!whole.Any()) return kept;
  raster.low = whole.x_low;
  double span = whole.x_high - whole.x_low;
  raster.width = span > 0 ? span / static_cast<double>(raster.columns) : 1;
  Row_column column;
  size_t first = 0, low = 0, high = 0, last = 0;
  double y_low = 0, y_high = 0;
  bool open = false;
  auto close = [&] {
    size_t order[4] = {first, std::min(low, high), std::max(low, high), last};
    for (size_t row : order)
      if (kept.empty() || kept.back() != row) kept.push_back(row);
  };
  for (size_t r = 0; r < rows; ++r) {
    Figure_xy p = at(r);
    if (!finite(p)) continue;
    Row_column here = raster.Of(p.x);
    if (open && here == column) {
      if (p.y < y_low) y_low = p.y, low = r;
      if (p.y > y_high) y_high = p.y, high = r;
      last = r;
      continue;
    }
    if (open) close();
    column = here;
    first = low = high = last = r;
    y_low = y_high = p.y;
    open = true;
  }
  if (open) close();
  for (const Region_ends& region : ends)
    if (region.Any()) kept.push_back(region.smallest), kept.push_back(region.largest);
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

}  // namespace tmet::figure
