// A long curve reduced to what its picture can show: of each run of
// consecutive points that fall into one column of the raster (a pixel
// column, or a fraction of one), the first, the lowest, the highest and the
// last, in the order they come. Drawn as a polyline, the reduced curve covers
// the same pixels as the whole one, and a curve of millions of rows becomes
// a few thousand vertices.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "figure/figure_layout.h"

namespace tmet::figure {

// Page units (x, y).
using Page_point = std::pair<double, double>;

// The points within x_limit of the origin (either way), on the panel's
// page units, reduced to columns column_width page units wide; a
// column_width of 0 or less keeps every point.
std::vector<Page_point> Decimated_on_page(const std::vector<Figure_xy>& points, const Figure_panel& panel,
                                          double x_limit, double column_width);

// The same reduction on the curve itself, for a screen that draws a long
// curve again and again: the rows worth drawing on a raster `columns`
// columns wide across the curve's x extent, and as many across each window
// of x (a zoomed window, the enlarged start): of each run of consecutive
// rows in one column, the first, the lowest, the highest and the last, and,
// of the whole curve and of each window, the rows of the smallest and the
// largest x, so that the rows kept span the same ranges as all of them.
// Rows 0..rows-1 by at(row), in figure units; the answer in increasing
// order.
std::vector<size_t> Rows_worth_drawing(size_t rows, const std::function<Figure_xy(size_t)>& at, size_t columns,
                                       const std::vector<std::pair<double, double>>& windows);

}  // namespace tmet::figure
