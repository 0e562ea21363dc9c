// The curve view is the figure of the figures and reports on a page of the
// screen's size: the operator's window fills the plot, the marks are drawn
// and labelled there, points outside the window carry no label; the marks
// clicked on a recorded curve become the figure's marks and, once the
// method keeps them, its labelled points.
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include "figure/figure_painter.h"
#include "studio_test_support.h"

using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::studio;

namespace {

Figure Screen_figure() {
  Figure figure;
  figure.curve = {{0, 0}, {1, 10}, {2, 15}, {3, 17}, {4, 18}};
  Figure_screen screen;
  screen.width = 800;
  screen.height = 500;
  screen.window = Figure_window{1, 3, 10, 20};
  screen.marks = {{{2, 15}, "屈服点标记"}, {{2.5, 16}, ""}};
  figure.screen = screen;
  figure.points = {{{4, 18}, "最大力 Fb = 18 kN"}};  // right of the window
  return figure;
}

TEST(Screen_figure, TheWindowFillsThePlotOfAPageOfTheScreensSize) {
  Figure figure = Screen_figure();
  Figure_layout layout = Figure_layout_of(figure);
  EXPECT_EQ(layout.width, 800);
  EXPECT_EQ(layout.height, 500);
  const Figure_box& plot = layout.plot;
  EXPECT_GT(plot.left, 0);
  EXPECT_LT(plot.Right(), 800);
  EXPECT_GT(plot.width, 600);  // no results column beside it
  EXPECT_LT(plot.Bottom(), 500);
  EXPECT_EQ(layout.column.width, 0);
  EXPECT_DOUBLE_EQ(layout.Px(1), plot.left);
  EXPECT_DOUBLE_EQ(layout.Px(3), plot.Right());
  EXPECT_DOUBLE_EQ(layout.Py(10), plot.Bottom());
  EXPECT_DOUBLE_EQ(layout.Py(20), plot.top);
  figure.y_reversed = true;
  EXPECT_DOUBLE_EQ(Figure_layout_of(figure).Py(10), plot.top);
}

TEST(Screen_figure, MarksAreRingsLabelledInsideThePlotAndPointsOutsideTheWindowHaveNoLabel) {
  Figure figure = Screen_figure();
  Figure_layout layout = Figure_layout_of(figure);
  // The point, then the two marks.
  ASSERT_EQ(layout.labels.size(), 3u);
  EXPECT_EQ(layout.labels[0].box.width, 0);
  const Figure_box& label = layout.labels[1].box;
  EXPECT_GT(label.width, 0);
  EXPECT_EQ(layout.labels[1].text, "屈服点标记");
  EXPECT_GE(label.left, layout.plot.left);
  EXPECT_LE(label.Right(), layout.plot.Right());
  EXPECT_GE(label.top, layout.plot.top);
  EXPECT_LE(label.Bottom(), layout.plot.Bottom());
  EXPECT_EQ(layout.labels[2].box.width, 0);

  QImage image(800, 500, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    Paint_figure(painter, QRectF(0, 0, 800, 500), figure, layout);
  }
  // The ring of radius 7 around each mark is red.
  for (Figure_xy at : {Figure_xy{2, 15}, Figure_xy{2.5, 16}}) {
    QColor ring = image.pixelColor(static_cast<int>(std::lround(layout.Px(at.x))),
                                   static_cast<int>(std::lround(layout.Py(at.y) - 7)));
    EXPECT_GT(ring.red(), 150) << at.x;
    EXPECT_LT(ring.green(), 110) << at.x;
  }
}

class Studio_figure_test : public Studio_fixture {};

TEST_F(Studio_figure_test, ClickedMarkIsTheFiguresMarkAndThePointTheMethodKept) {
  Write_steel_sheet_curve(Folder());
  nlohmann::json job = {
      {"method", "拉伸试验"},
      {"curve", "st1594.csv"},
      {"settings",
       {{"load", "负荷"},
        {"deformation", "变形"},
        {"outputs", {"Fs", "σs", "Fb", "σb"}},
        {"elastic", "manual"},
        {"yield", "manual"}}},
      {"specimen", {{"shape", "矩形"}, {"a", 2.9}, {"b", 11.7}, {"gauge", 50}, {"l0", 50}, {"lu", 62}}},
      {"marks", {{"segment", {1, 2, 0}}}}};
  std::filesystem::path path = Write_job(Folder(), "st1594.json", job);
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(path.string()))) << Window().Last_error().toStdString();
  Curve_view* view = Window().View();
  view->Choose_point_tool(0);
  const size_t row = 60;
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(row));
  ASSERT_TRUE(Window().Test().marks.point_set[0]);
  int32_t marked = Window().Test().marks.points[0].row;

  const Curve_table& curve = *Window().Test().curve;
  Figure shown = view->Shown_figure();
  ASSERT_TRUE(shown.screen.has_value());
  ASSERT_EQ(shown.screen->marks.size(), 1u);
  Figure_point mark = shown.screen->marks[0];
  EXPECT_DOUBLE_EQ(mark.at.x, curve.channels[1][static_cast<size_t>(marked)]);
  EXPECT_DOUBLE_EQ(mark.at.y, curve.channels[0][static_cast<size_t>(marked)] / 1000.0);  // kN
  EXPECT_EQ(mark.label, "屈服点标记");

  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  const Test_result& result = *Window().Test().result;
  ASSERT_EQ(result.status, 0);
  ASSERT_EQ(result.points[0].row, marked);
  const Figure& evaluated = view->Shown_figure();
  ASSERT_EQ(evaluated.screen->marks.size(), 1u);
  EXPECT_EQ(evaluated.screen->marks[0].label, "");  // the method's label names it now
  // The yield point the method kept, labelled with its stress.
  bool labelled = false;
  for (const Figure_point& point : evaluated.points)
    if (point.at.x == mark.at.x && point.at.y == mark.at.y && point.label.rfind("屈服点 σs = ", 0) == 0 &&
        point.label.find(" MPa") != std::string::npos)
      labelled = true;
  EXPECT_TRUE(labelled);
  view->grab();  // paints
}

}  // namespace

namespace {

// Pixels of the image within a few levels of a colour.
int Pixels_near(const QImage& image, QColor colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 40)
        ++count;
    }
  return count;
}

// The window after evaluating the aluminium example, as a screenshot shows
// it: in the curve view the curve (blue), the method's elastic line (red),
// the offset lines of σp0.2 and σt0.5 (purple) and the standards evaluation's
// lines (teal); both result tables filled.
TEST_F(Studio_figure_test, TheScreenshotOfAnEvaluatedTestShowsTheCurveTheLinesAndBothTables) {
  ASSERT_TRUE(Window().Open_file(QString::fromStdString((Examples_folder() / "alloy_rp02.json").string())));
  Window().resize(1680, 960);
  QApplication::processEvents();
  QImage opened = Window().View()->grab().toImage();
  EXPECT_GT(Pixels_near(opened, QColor(31, 95, 191)), 1000);
  EXPECT_LT(Pixels_near(opened, QColor(214, 39, 40)) + Pixels_near(opened, QColor(148, 52, 160)), 10);  // no lines yet
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  QImage view = Window().View()->grab().toImage();
  EXPECT_GT(Pixels_near(view, QColor(31, 95, 191)), 1000);  // the curve
  EXPECT_GT(Pixels_near(view, QColor(214, 39, 40)), 80);    // the elastic line, dashed
  EXPECT_GT(Pixels_near(view, QColor(148, 52, 160)), 300);  // the offset lines
  // The standards evaluation drawn beside: its modulus line and constructions (teal).
  ASSERT_TRUE(Window().View()->Shown_figure().standard.has_value());
  EXPECT_TRUE(Window().View()->Shown_figure().standard->modulus_line.has_value());
  EXPECT_GT(Pixels_near(view, QColor(0, 128, 128)), 100);
  QTableWidget* standard = Window().Standard_table();
  EXPECT_GT(standard->rowCount(), 5);
  // A quantity the standards evaluation refused says what is missing; why, in its tool tip.
  for (int r = 0; r < standard->rowCount(); ++r)
    if (standard->item(r, 0)->text() == QStringLiteral("ReH (MPa)")) {
      EXPECT_EQ(standard->item(r, 4)->text(), QStringLiteral("no upper yield point …"));
      EXPECT_TRUE(standard->item(r, 4)->toolTip().startsWith(QStringLiteral("no upper yield point: ")))
          << standard->item(r, 4)->toolTip().toStdString();
    }
  auto* results = Window().findChild<QTableWidget*>(QStringLiteral("Results"));
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->rowCount(), static_cast<int>(Window().Test().result->results.size()) + 1);
}

}  // namespace
