// The figure on the screen: the widget paints exactly what the files and the
// report get from the figure library, scaled into the widget.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "figure/figure_painter.h"
#include "ui_qt/qt_figure_widget.h"

using namespace tmet;
using namespace tmet::figure;

namespace {

// A small figure: a rising curve with its elastic line, one labelled point
// and a results box.
Figure Small_figure() {
  Figure figure;
  figure.title = "Tensile test  job.json";
  figure.x_title = "Extension ΔL / mm";
  figure.y_title = "Force F / kN";
  figure.curve_label = "test curve";
  for (int r = 0; r <= 100; ++r) {
    double x = 0.1 * r;
    figure.curve.push_back({x, r < 20 ? 2.0 * x : 4 + 0.5 * (x - 2)});
  }
  figure.elastic_line = Figure_line{{0, 0}, {3, 6}, "elastic line (method)", true};
  figure.points.push_back({{10, 8}, "maximum force Fb = 8 kN"});
  figure.results_title = "Results";
  figure.results = {{"Fb(kN)", "8"}, {"E(GPa)", "—"}};
  return figure;
}

QImage Widget_image(Qt_figure_widget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image);
  return image;
}

TEST(Qt_figure_widget_test, PaintsWhatTheFigureLibraryPaints) {
  Qt_figure_widget widget;
  widget.resize(widget.sizeHint());
  widget.Set_figure(Small_figure());
  QImage shown = Widget_image(widget);

  QImage painted(widget.size(), QImage::Format_ARGB32_Premultiplied);
  painted.fill(Qt::white);
  {
    QPainter painter(&painted);
    Paint_figure(painter, QRectF(0, 0, painted.width(), painted.height()), Small_figure());
  }
  EXPECT_EQ(shown, painted);
  // Not a blank widget: the curve's blue is on it.
  int blue = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      QColor c = shown.pixelColor(x, y);
      if (c.blue() > 150 && c.red() < 80 && c.green() < 140) ++blue;
    }
  EXPECT_GT(blue, 200);
}

TEST(Qt_figure_widget_test, KeepsTheFiguresProportionsInAnyWidgetSize) {
  Qt_figure_widget widget;
  widget.resize(1200, 500);  // wider than the figure: white bands at the sides
  widget.Set_figure(Small_figure());
  QImage shown = Widget_image(widget);
  // The figure is 500 high and 500 × 1000 / 640 wide, centred: nothing is
  // drawn in the bands beside it, and its content spans most of its width.
  int figure_width = 500 * 1000 / 640;
  int band = (1200 - figure_width) / 2;
  int leftmost = shown.width(), rightmost = -1;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixelColor(x, y) != QColor(Qt::white)) {
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
      }
  EXPECT_GE(leftmost, band - 1);
  EXPECT_LE(rightmost, 1200 - band + 1);
  EXPECT_GT(rightmost - leftmost, figure_width * 8 / 10);
}

}  // namespace
