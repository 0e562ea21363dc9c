// A long curve reduced to what its picture can show: of each run of
// consecutive points that fall into one column of the raster (a pixel
// column, or a fraction of one), the first, the lowest, the highest and the
// last, in the order they come. Drawn as a polyline, the reduced curve covers
// the same pixels as the whole one, and a curve of millions of rows becomes
// a few thousand vertices.
#pragma once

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

}  // namespace tmet::figure
