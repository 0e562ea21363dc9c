// The memory a long curve takes in the workstation: the series file stores
// and reads a curve with no more copies than SQLite's record needs (a child
// process doing it with its address space limited), and the series and the
// test on screen hold one curve between them.
#include "studio_test_support.h"

using namespace tmet;
using namespace tmet::jobs;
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

}  // namespace
