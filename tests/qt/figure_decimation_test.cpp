// A long curve reduced to its columns: of every column it keeps the first,
// the lowest, the highest and the last point in their order, a few per
// column however many rows fall into it, and the reduced curve paints the
// same picture as the whole one, pixel for pixel at the picture's size.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "figure/curve_decimation.h"
#include "figure/figure_painter.h"

using namespace tmet::figure;

namespace {

Figure_panel Unit_panel() {  // x 0..100 over 100 page units, y 0..10 over 50 upward
  Figure_panel panel;
  panel.box = {0, 0, 100, 50};
  panel.x = {0, 100, 10};
  panel.y = {0, 10, 1};
  return panel;
}

TEST(Curve_decimation, KeepsFirstLowestHighestAndLastOfEachColumnInOrder) {
  // Column 0 (x in [0, 1)): y 5, 9, 1, 7, 6: first 5, highest 9 (page y
  // lowest), lowest 1, last 6. Column 3: one point.
  std::vector<Figure_xy> curve = {{0.0, 5}, {0.2, 9}, {0.4, 1}, {0.6, 7}, {0.8, 6}, {3.5, 2}};
  std::vector<Page_point> reduced = Decimated_on_page(curve, Unit_panel(), 1e300, 1.0);
  std::vector<Page_point> expected = {{0.0, 25}, {0.2, 5}, {0.4, 45}, {0.8, 20}, {3.5, 40}};
  ASSERT_EQ(reduced.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(reduced[k].first, expected[k].first, 1e-9) << k;
    EXPECT_NEAR(reduced[k].second, expected[k].second, 1e-9) << k;
  }
}

TEST(Curve_decimation, ColumnWidthZeroKeepsEveryPointAndTheLimitLeavesTheFarOnesOut) {
  std::vector<Figure_xy> curve = {{0.0, 5}, {0.2, 9}, {-0.4, 1}, {3, 7}};
  EXPECT_EQ(Decimated_on_page(curve, Unit_panel(), 1e300, 0).size(), 4u);
  std::vector<Page_point> near = Decimated_on_page(curve, Unit_panel(), 0.5, 0);
  EXPECT_EQ(near.size(), 3u);
}

TEST(Curve_decimation, AMillionNoisyRowsBecomeAFewPerColumn) {
  std::vector<Figure_xy> curve;
  std::mt19937 noise(7);
  std::normal_distribution<double> scatter(0, 0.3);
  for (int r = 0; r < 1000000; ++r) curve.push_back({r * 1e-4, 5 + std::sin(r * 1e-5) * 4 + scatter(noise)});
  std::vector<Page_point> reduced = Decimated_on_page(curve, Unit_panel(), 1e300, 0.5);
  EXPECT_LE(reduced.size(), 4u * 200);
  // Every column keeps its extremes.
  for (int column = 0; column < 200; column += 37) {
    double low = 1e300, high = -1e300, kept_low = 1e300, kept_high = -1e300;
    for (const Figure_xy& p : curve)
      if (std::floor(p.x / 0.5) == column) {
        low = std::min(low, 50 - p.y * 5);
        high = std::max(high, 50 - p.y * 5);
      }
    for (const Page_point& p : reduced)
      if (std::floor(p.first / 0.5) == column) {
        kept_low = std::min(kept_low, p.second);
        kept_high = std::max(kept_high, p.second);
      }
    EXPECT_NEAR(kept_low, low, 1e-9) << "column " << column;
    EXPECT_NEAR(kept_high, high, 1e-9) << "column " << column;
  }
}

// The curve painted as the figure paints it (antialiased, its pen, twice the
// page size as the PNG files), from the given vertices.
QImage Painted(const std::vector<Page_point>& points) {
  QImage image(1400, 800, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.scale(2, 2);
  QPolygonF polyline;
  for (const auto& [x, y] : points) polyline << QPointF(x, y);
  QPen pen(QColor(31, 95, 191), 1.6);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.drawPolyline(polyline);
  painter.end();
  return image;
}

TEST(Curve_decimation, ReducedCurvePaintsTheSamePixelsAsTheWholeOne) {
  // A tensile-like rise with noise and a drop at fracture, 300,000 rows
  // over a 650 x 380 page-unit plot: about 230 rows per pixel column.
  Figure_panel panel;
  panel.box = {20, 10, 650, 380};
  panel.x = {0, 30, 5};
  panel.y = {0, 60, 10};
  std::vector<Figure_xy> curve;
  std::mt19937 noise(11);
  std::normal_distribution<double> scatter(0, 0.4);
  const int rows = 300000;
  for (int r = 0; r < rows; ++r) {
    double x = 30.0 * r / rows;
    double y = x < 0.5 ? 100 * x : 50 + 5 * (1 - std::exp(-(x - 0.5) / 5)) - (x > 28 ? (x - 28) * 20 : 0);
    curve.push_back({x, y + scatter(noise)});
  }
  // The painter's column on an image: half a device pixel (a quarter of a
  // page unit at scale 2).
  QImage whole = Painted(Decimated_on_page(curve, panel, 1e300, 0));
  std::vector<Page_point> reduced_points = Decimated_on_page(curve, panel, 1e300, 0.25);
  EXPECT_LT(reduced_points.size(), static_cast<size_t>(rows) / 20);
  QImage reduced = Painted(reduced_points);
  // The same pixels are inked (at least half dark); where the two differ, the
  // pixel lies on the edge of the stroke in the whole picture, where
  // antialiasing decides by a shade, never inside it or away from it.
  auto inked = [](const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
    QRgb p = image.pixel(x, y);
    return std::min({qRed(p), qGreen(p), qBlue(p)}) < 153;
  };
  int ink = 0, on_edge = 0;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x) {
      bool here = inked(whole, x, y);
      ink += here ? 1 : 0;
      if (inked(reduced, x, y) == here) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) edge = edge || inked(whole, x + dx, y + dy) != here;
      EXPECT_TRUE(edge) << "pixel " << x << ", " << y << " differs inside or away from the stroke";
      if (!edge) return;
      ++on_edge;
    }
  ASSERT_GT(ink, 10000);
  EXPECT_LT(on_edge, ink / 50);
}

// The rows of a curve worth drawing: x 0..10 over 10 columns (one a unit).
// Column 0 holds rows 0..4 (y 5, 9, 1, 7, 6): first, highest, lowest, last;
// column 3 row 5; the row of x 10 ends the curve. A zigzag that comes back
// into column 0 (row 7) starts a run of its own.
TEST(Curve_decimation, RowsWorthDrawingKeepTheRunsEndsAndExtremes) {
  struct Case {
    const char* name;
    std::vector<Figure_xy> curve;
    std::vector<std::pair<double, double>> windows;
    std::vector<size_t> rows;
  };
  const double nan = std::nan("");
  for (const Case& c : std::vector<Case>{
           {"columns", {{0.0, 5}, {0.2, 9}, {0.4, 1}, {0.6, 7}, {0.8, 6}, {3.5, 2}, {10, 0}}, {}, {0, 1, 2, 4, 5, 6}},
           {"zigzag back", {{0.0, 5}, {0.2, 9}, {3.5, 2}, {0.5, 4}, {0.7, 8}, {10, 0}}, {}, {0, 1, 2, 3, 4, 5}},
           // Across the window [0, 1] ten columns of 0.1: every row of it
           // is a run of its own.
           {"window", {{0.0, 5}, {0.2, 9}, {0.4, 1}, {0.6, 7}, {0.8, 6}, {3.5, 2}, {10, 0}}, {{0, 1}}, {0, 1, 2, 3, 4, 5, 6}},
           // The smallest x (row 1) is kept inside a run; row 4 is not.
           {"x extremes", {{0.3, 5}, {0.0, 5}, {0.5, 9}, {0.6, 1}, {0.7, 5}, {0.8, 6}, {10, 0}}, {}, {0, 1, 2, 3, 5, 6}},
           {"not finite", {{0.0, 5}, {nan, 1}, {0.5, 9}, {10, 0}}, {}, {0, 2, 3}},
       }) {
    std::vector<size_t> kept =
        Rows_worth_drawing(c.curve.size(), [&c](size_t row) { return c.curve[row]; }, 10, c.windows);
    EXPECT_EQ(kept, c.rows) << c.name;
  }
}

// A million rows of a noisy curve come down to a few per column, and the
// rows kept span the curve's x and y ranges exactly.
TEST(Curve_decimation, RowsWorthDrawingOfAMillionNoisyRowsSpanTheirRanges) {
  std::vector<Figure_xy> curve;
  std::mt19937 noise(7);
  std::normal_distribution<double> scatter(0, 0.3);
  for (int r = 0; r < 1000000; ++r) curve.push_back({r * 1e-4 + scatter(noise) * 1e-3, 5 + std::sin(r * 1e-5) * 4 + scatter(noise)});
  std::vector<size_t> kept = Rows_worth_drawing(curve.size(), [&curve](size_t row) { return curve[row]; }, 400, {});
  EXPECT_LE(kept.size(), 4u * 400 * 3);
  auto range = [](const std::vector<Figure_xy>& points) {
    auto [x_low, x_high] = std::minmax_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.x < b.x; });
    auto [y_low, y_high] = std::minmax_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.y < b.y; });
    return std::array<double, 4>{x_low->x, x_high->x, y_low->y, y_high->y};
  };
  std::vector<Figure_xy> drawn;
  for (size_t row : kept) drawn.push_back(curve[row]);
  EXPECT_EQ(range(drawn), range(curve));
}

}  // namespace
