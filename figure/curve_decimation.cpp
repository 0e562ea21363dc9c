#include "figure/curve_decimation.h"

#include <cmath>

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

}  // namespace tmet::figure
