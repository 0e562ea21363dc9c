// The memory a long curve takes in the workstation: the series file stores
// and reads a curve with no more copies than SQLite's record needs (a child
// process doing it with its address space limited), and the series and the
// test on screen hold one curve between them; the view draws a long curve
// from the rows worth drawing.
#include <algorithm>
#include <fstream>

#include "studio_test_support.h"

using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::studio;

namespace {

class Studio_memory_test : public Studio_fixture {};

// A curve of 4 million rows (32 MB of samples) is stored and read back with
// the address space limited to two curves (and 24 MB) more than the process
// holds with it: the save takes the bound block and SQLite's record, the
// read the curve read. Reading the column whole as a byte array, beside
// SQLite's own copy of it, and then into the channels takes three.
TEST_F(Studio_memory_test, ALongCurveIsStoredAndReadWithinTwoCurvesOfMemoryBesideIt) {
  Program_run run = Run_program(QStringLiteral(TMET_STUDIO_MEMORY_PROBE),
                                {QString::fromStdString((Folder() / "long.sqlite").string()), QStringLiteral("4000000"),
                                 QStringLiteral("24")},
                                Folder() / "component");
  EXPECT_EQ(run.status, 0) << run.error;
}

// The test added to the series and the series read again after the save
// share the curve: the session's table is no second copy of it.
TEST_F(Studio_memory_test, TheSeriesAndTheTestOnScreenHoldOneCurve) {
  ASSERT_TRUE(Window().Open_database(QString::fromStdString((Folder() / "series.sqlite").string())));
  QString job = QString::fromStdString((Examples_folder() / "steel_yield.json").string());
  ASSERT_TRUE(Window().Add_all_to_series({job})) << Window().Last_error().toStdString();
  ASSERT_EQ(Window().Series().size(), 1u);
  EXPECT_EQ(Window().Series()[0].curve.get(), Window().Test().curve.get());
  ASSERT_TRUE(Window().Save_test()) << Window().Last_error().toStdString();
  EXPECT_EQ(Window().Series()[0].curve.get(), Window().Test().curve.get());
  EXPECT_EQ(Window().Series()[0].curve->channels, Open_test_file(job.toStdString()).curve->channels);
}

// A long curve on screen: the view's figure keeps a few points for each of
// its columns, not every row, with the curve's ranges exactly; a live test
// so far shows only the rows arrived.
TEST_F(Studio_memory_test, TheViewKeepsTheRowsWorthDrawingOfALongCurve) {
  std::filesystem::path csv = Folder() / "long.csv";
  {
    std::ofstream out(csv);
    out << "负荷,变形\n";  // both rise, the load with a small scatter
    for (int r = 0; r < 300000; ++r) out << r * 0.05 + (r % 7) * 0.01 << "," << r * 1e-5 << "\n";
  }
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(csv.string()))) << Window().Last_error().toStdString();
  const std::vector<float>& xs = Window().Test().curve->channels[Window().View()->Extension_channel()];
  const std::vector<float>& ys = Window().Test().curve->channels[Window().View()->Force_channel()];
  const Figure& shown = Window().View()->Shown_figure();
  size_t width = static_cast<size_t>(Window().View()->width());
  EXPECT_LE(shown.curve.size(), 2 * 4 * 4 * width);
  auto x_range = std::minmax_element(shown.curve.begin(), shown.curve.end(), [](auto& a, auto& b) { return a.x < b.x; });
  auto y_range = std::minmax_element(shown.curve.begin(), shown.curve.end(), [](auto& a, auto& b) { return a.y < b.y; });
  EXPECT_EQ(x_range.first->x, *std::min_element(xs.begin(), xs.end()));
  EXPECT_EQ(x_range.second->x, *std::max_element(xs.begin(), xs.end()));
  EXPECT_EQ(y_range.first->y, *std::min_element(ys.begin(), ys.end()) / 1000.0);
  EXPECT_EQ(y_range.second->y, *std::max_element(ys.begin(), ys.end()) / 1000.0);
  Window().View()->Set_visible_rows(1000);
  for (const Figure_xy& p : Window().View()->Shown_figure().curve) EXPECT_LE(p.x, *std::max_element(xs.begin(), xs.begin() + 1000));
}

}  // namespace
