// The warning badge read back from the pictures: in the PNG of a page its
// red frame and light ground sit at the top of the results column, on a
// screen inside the plot's top right; without warnings there is none; its
// lines are wrapped to its width, never cut.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "figure/figure_files.h"
#include "figure/figure_painter.h"

using namespace tmet::figure;

namespace {

Figure Rising_figure() {
  Figure figure;
  figure.language = Figure_language::English;
  figure.title = "Tensile test";
  figure.x_title = "Extension ΔL / mm";
  figure.y_title = "Force F / kN";
  figure.curve_label = "test curve";
  for (int r = 0; r <= 200; ++r) figure.curve.push_back({0.05 * r, 30 * (1 - std::exp(-0.05 * r))});
  figure.results_title = "Results";
  figure.results = {{"Fb(kN)", "29.9"}};
  return figure;
}

// The pixels within a few shades of the badge's frame colour (200, 40, 20)
// in a region of the picture (fractions of its width and height).
int Badge_pixels(const QImage& image, double left, double top, double right, double bottom) {
  int count = 0;
  for (int y = static_cast<int>(top * image.height()); y < static_cast<int>(bottom * image.height()); ++y)
    for (int x = static_cast<int>(left * image.width()); x < static_cast<int>(right * image.width()); ++x) {
      QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - 200) < 12 && std::abs(qGreen(p) - 40) < 12 && std::abs(qBlue(p) - 20) < 12) ++count;
    }
  return count;
}

QImage Png_of(const Figure& figure) {
  std::string bytes = Figure_file_bytes(figure, Figure_format::Png);
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG");
}

TEST(Figure_badge, PageShowsItAtTheTopOfTheResultsColumnOnlyWithWarnings) {
  Figure figure = Rising_figure();
  QImage clean = Png_of(figure);
  ASSERT_FALSE(clean.isNull());
  EXPECT_EQ(Badge_pixels(clean, 0, 0, 1, 1), 0);
  figure.badge =
      Figure_badge{"⚠ 2 warnings of the standard evaluation",
                   {"method's elastic segment in the plastic range", "method's E differs from the standard's"}};
  QImage warned = Png_of(figure);
  // The column runs from x = 755 of the 1000-unit page; the badge at its top.
  EXPECT_GT(Badge_pixels(warned, 0.755, 0.08, 1, 0.3), 1000);
  EXPECT_EQ(Badge_pixels(warned, 0, 0, 0.75, 1), 0);
  Figure_layout layout = Figure_layout_of(figure);
  EXPECT_NEAR(layout.badge.left, layout.column.left, 1e-9);
  // The title and the two warnings, the first wrapped where the column ends.
  EXPECT_EQ(layout.badge_lines.size(), 4u);
  EXPECT_LT(layout.badge.Bottom(), layout.column.Bottom());
}

TEST(Figure_badge, ScreenShowsItInThePlotsTopRightClearOfTheLabels) {
  Figure figure = Rising_figure();
  figure.screen = Figure_screen{};
  figure.points.push_back({{9.5, 30 * (1 - std::exp(-9.5))}, "maximum force Fb = 29.9 kN"});
  figure.badge = Figure_badge{"⚠ 1 warning of the standard evaluation", {"modulus fit misses the quality limits"}};
  Figure_layout layout = Figure_layout_of(figure);
  EXPECT_NEAR(layout.badge.Right(), layout.plot.Right() - 8, 1e-9);
  EXPECT_GE(layout.badge.top, layout.plot.top);
  ASSERT_EQ(layout.labels.size(), 1u);
  EXPECT_FALSE(layout.labels[0].box.Overlaps(layout.badge));
  QImage image(2 * static_cast<int>(layout.width), 2 * static_cast<int>(layout.height), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Paint_figure(painter, QRectF(0, 0, image.width(), image.height()), figure, layout);
  painter.end();
  double right = layout.badge.Right() / layout.width, top = layout.badge.top / layout.height;
  EXPECT_GT(Badge_pixels(image, right - 0.3, top - 0.01, right + 0.01, top + 0.1), 200);
}

}  // namespace
