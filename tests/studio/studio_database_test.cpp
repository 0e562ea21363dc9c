// The database: a test stored with its curve, configuration, marks and
// results is reopened (by a fresh workstation) and evaluated again to the
// same answer; a series of the tensile examples gives its statistics; a
// damaged or unwritable database is a named error.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "jobs/host_error.h"
#include "studio/model/series_statistics.h"
#include "studio/model/standard_comparison.h"
#include "studio/model/test_database.h"
#include "studio_test_support.h"

using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::studio;

namespace {

using nlohmann::json;

class Studio_database_test : public Studio_fixture {};

std::string Example(const char* name) { return (Examples_folder() / name).string(); }

std::string Read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(Studio_database_test, ReopenedTestEvaluatesToTheSameResults) {
  std::string database = (Folder() / "tests.sqlite").string();
  ASSERT_TRUE(Window().Open_database(QString::fromStdString(database)));
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(Example("alloy_rp02.json"))));
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  Studio_test evaluated = Window().Test();
  ASSERT_TRUE(Window().Save_test());
  long long id = Window().Test().id;
  ASSERT_NE(id, 0);

  // Another workstation on the same file, the settings file gone: the test
  // carries its configuration.
  window_.reset();
  std::filesystem::remove(Folder() / "tmet.ini");
  window_ = std::make_unique<Main_window>(*session_);
  ASSERT_TRUE(Window().Open_database(QString::fromStdString(database)));
  ASSERT_TRUE(Window().Reopen_test(id)) << Window().Last_error().toStdString();
  const Studio_test& reopened = Window().Test();
  EXPECT_EQ(reopened.curve->names, evaluated.curve->names);
  EXPECT_EQ(reopened.curve->channels, evaluated.curve->channels);
  EXPECT_EQ(reopened.method, evaluated.method);
  ASSERT_TRUE(reopened.result.has_value());
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  const Test_result& again = *Window().Test().result;
  ASSERT_EQ(again.results.size(), evaluated.result->results.size());
  for (size_t k = 0; k < again.results.size(); ++k) {
    EXPECT_EQ(again.results[k].name, evaluated.result->results[k].name);
    EXPECT_EQ(again.results[k].value, evaluated.result->results[k].value) << again.results[k].name;
  }
  // And the same as tmet on the example job.
  Expect_same_as_tmet(again, Run_tmet(Example("alloy_rp02.json"), Folder() / "tmet"));
}

// A job's standard block (a force band of its own for the modulus fit, and
// an extension of taking off the extensometer that the curve never reaches)
// goes with the test into the database: reopened by a fresh workstation, the
// standards evaluation fits the rows tmet run fits on the job.
TEST_F(Studio_database_test, TheStandardBlockOfAJobIsKeptAndEvaluatedAsTmetDoes) {
  std::ifstream example(Example("alloy_rp02.json"));
  json job = json::parse(example);
  job["curve"] = (Examples_folder() / job.at("curve").get<std::string>()).string();
  job["standard"] = {{"band", {20, 50}}, {"extensometer_removed_at_mm", 1000}};
  std::filesystem::path path = Write_job(Folder(), "banded.json", job);
  json tmet = Run_tmet(path, Folder() / "tmet");
  std::vector<int> rows = tmet.at("standard").at("modulus").at("rows").get<std::vector<int>>();
  ASSERT_EQ(rows.size(), 2u);

  std::string database = (Folder() / "tests.sqlite").string();
  ASSERT_TRUE(Window().Open_database(QString::fromStdString(database)));
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(path.string()))) << Window().Last_error().toStdString();
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  ASSERT_TRUE(Window().Save_test());
  long long id = Window().Test().id;

  window_.reset();
  window_ = std::make_unique<Main_window>(*session_);
  ASSERT_TRUE(Window().Open_database(QString::fromStdString(database)));
  ASSERT_TRUE(Window().Reopen_test(id)) << Window().Last_error().toStdString();
  ASSERT_TRUE(Window().Test().standard.has_value());
  ASSERT_TRUE(Window().Test().standard->band_percent.has_value());
  EXPECT_EQ(*Window().Test().standard->band_percent, (std::array<double, 2>{20, 50}));
  EXPECT_EQ(Window().Test().standard->extensometer_removed_at_mm, std::optional<double>(1000));
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  std::optional<Standard_comparison> comparison = Compare_with_standard(Window().Test(), session_->Menus());
  ASSERT_TRUE(comparison.has_value());
  EXPECT_EQ(comparison->standard.modulus.first_row, rows[0]);
  EXPECT_EQ(comparison->standard.modulus.last_row, rows[1]);
  // The band of its own, not the default 10–40 % of Fm of the example.
  EXPECT_NEAR(comparison->standard.modulus.band_force_low_N, 0.20 * comparison->standard.Fm_N, 1);
}

TEST_F(Studio_database_test, SeriesOfTheTensileExamplesGivesItsStatistics) {
  std::string database = (Folder() / "series.sqlite").string();
  ASSERT_TRUE(Window().Open_database(QString::fromStdString(database)));
  Window().Set_lot(QStringLiteral("Q235 lot 7"));
  std::vector<json> tmet;
  for (const char* name : {"steel_yield.json", "alloy_rp02.json", "steel_yield.json"}) {
    ASSERT_TRUE(Window().Add_to_series(QString::fromStdString(Example(name)))) << Window().Last_error().toStdString();
    Window().Test().id = 0;  // the next one is a new specimen
    tmet.push_back(Run_tmet(Example(name), Folder() / ("tmet-" + std::to_string(tmet.size()))));
  }
  ASSERT_EQ(Window().Series().size(), 3u);

  // Fb(kN) is in all three answers of tmet: mean and sample sd by hand.
  std::vector<double> fb;
  for (const json& answer : tmet)
    for (const json& item : answer.at("results"))
      if (item.at("name") == "Fb(kN)") fb.push_back(item.at("value").get<float>());
  ASSERT_EQ(fb.size(), 3u);
  double mean = (fb[0] + fb[1] + fb[2]) / 3;
  double sd = std::sqrt(((fb[0] - mean) * (fb[0] - mean) + (fb[1] - mean) * (fb[1] - mean) +
                         (fb[2] - mean) * (fb[2] - mean)) / 2);
  std::vector<Result_statistics> statistics = Series_statistics(Window().Series());
  auto fb_statistics = std::find_if(statistics.begin(), statistics.end(), [](auto& s) { return s.name == "Fb(kN)"; });
  ASSERT_NE(fb_statistics, statistics.end());
  EXPECT_EQ(fb_statistics->count, 3u);
  EXPECT_NEAR(fb_statistics->mean, mean, 1e-9);
  EXPECT_NEAR(fb_statistics->sd, sd, 1e-9);
  EXPECT_NEAR(fb_statistics->cv, sd / mean * 100, 1e-9);
  // Fsu(kN) only in the steel answers.
  auto fsu = std::find_if(statistics.begin(), statistics.end(), [](auto& s) { return s.name == "Fsu(kN)"; });
  ASSERT_NE(fsu, statistics.end());
  EXPECT_EQ(fsu->count, 2u);
  EXPECT_EQ(fsu->sd, 0);
  EXPECT_EQ(Window().Statistics_table()->rowCount(), static_cast<int>(statistics.size()));

  // The series comes back from the file in its order.
  Test_database reread(database);
  std::vector<Studio_test> stored = reread.Load_series("Q235 lot 7").tests;
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1].name, "alloy_rp02");
  ASSERT_EQ(reread.Series().size(), 1u);
  EXPECT_EQ(reread.Series()[0].tests, 3);
}

// Runs statements on the file as another program would, past the
// database layer; each gets the bound values in order.
void Change_file(const std::string& database, const std::function<void(QSqlDatabase&)>& change) {
  {
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    raw.setDatabaseName(QString::fromStdString(database));
    ASSERT_TRUE(raw.open());
    change(raw);
    raw.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

void Run_sql(QSqlDatabase& raw, const QString& statement, const QVariantList& values = {}) {
  QSqlQuery query(raw);
  ASSERT_TRUE(query.prepare(statement)) << query.lastError().text().toStdString();
  for (const QVariant& value : values) query.addBindValue(value);
  ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
}

// The three examples as one lot, stored by the workstation.
std::string Store_three_tests(const std::filesystem::path& folder) {
  std::string database = (folder / "series.sqlite").string();
  Test_database store(database);
  for (const char* name : {"steel_yield.json", "alloy_rp02.json", "compression.json"}) {
    Studio_test test = Open_test_file(Example(name));
    store.Save("lot", test);
  }
  return database;
}

struct Damage_case {
  const char* name;
  std::function<void(QSqlDatabase&)> damage;  // of test 2 (alloy_rp02)
  std::string reason;
};

void PrintTo(const Damage_case& c, std::ostream* os) { *os << c.name; }

const std::string Check_mismatch = "its curve does not match the check stored with it";

class Damaged_test_test : public Studio_fixture, public ::testing::WithParamInterface<Damage_case> {};

// A damaged test is named with the reason; the other tests of the lot are
// read as they were stored.
TEST_P(Damaged_test_test, IsNamedAndTheOthersStayUsable) {
  std::string database = Store_three_tests(Folder());
  Change_file(database, GetParam().damage);
  Test_database store(database);
  Series_load loaded = store.Load_series("lot");
  ASSERT_EQ(loaded.tests.size(), 2u);
  EXPECT_EQ(loaded.tests[0].name, "steel_yield");
  EXPECT_EQ(loaded.tests[1].name, "compression");
  EXPECT_EQ(loaded.tests[0].curve->channels, Open_test_file(Example("steel_yield.json")).curve->channels);
  EXPECT_EQ(loaded.damaged, std::vector<std::string>{"test 2 (alloy_rp02) is damaged: " + GetParam().reason});
  try {
    store.Load(2);
    FAIL() << "a damaged test was read";
  } catch (const Host_error& error) {
    EXPECT_EQ(error.File(), database);
    EXPECT_EQ(std::string(error.what()), "test 2 (alloy_rp02) is damaged: " + GetParam().reason);
  }
}

// The samples as bytes, eight of them from byte 100 on replaced.
QByteArray Overwritten(QByteArray blob) {
  for (int k = 100; k < 164; ++k) blob[k] = static_cast<char>(blob[k] ^ (0x5A + k));
  return blob;
}

INSTANTIATE_TEST_SUITE_P(
    Damages, Damaged_test_test,
    ::testing::Values(
        Damage_case{"RowCount",
                    [](QSqlDatabase& raw) { Run_sql(raw, QStringLiteral("UPDATE tests SET curve_rows = curve_rows + 1 WHERE id = 2")); },
                    Check_mismatch},
        Damage_case{"CurveOfOneByte",
                    [](QSqlDatabase& raw) {
                      Run_sql(raw, QStringLiteral("UPDATE tests SET curve = ? WHERE id = 2"), {QByteArray(1, '\0')});
                    },
                    Check_mismatch},
        Damage_case{"SamplesOverwritten",
                    [](QSqlDatabase& raw) {
                      QSqlQuery query(raw);
                      ASSERT_TRUE(query.exec(QStringLiteral("SELECT curve FROM tests WHERE id = 2")) && query.next());
                      QByteArray blob = query.value(0).toByteArray();
                      Run_sql(raw, QStringLiteral("UPDATE tests SET curve = ? WHERE id = 2"), {Overwritten(blob)});
                    },
                    Check_mismatch},
        Damage_case{"SettingsNestedTooDeep",
                    [](QSqlDatabase& raw) {
                      std::string deep = "{\"outputs\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
                      Run_sql(raw, QStringLiteral("UPDATE tests SET settings = ? WHERE id = 2"),
                              {QString::fromStdString(deep)});
                    },
                    "bad JSON: arrays and objects nested more than 100 deep"},
        Damage_case{"MarksNestedTooDeep",
                    [](QSqlDatabase& raw) {
                      std::string deep = std::string(100000, '[') + std::string(100000, ']');
                      Run_sql(raw, QStringLiteral("UPDATE tests SET marks = ? WHERE id = 2"),
                              {QString::fromStdString(deep)});
                    },
                    "bad JSON: arrays and objects nested more than 100 deep"}),
    [](const auto& info) { return std::string(info.param.name); });

// The check stored beside a curve is FNV-1a (64 bits) over the UTF-8 of its
// names' JSON, the row count, the samples eight bytes at a time (the last
// bytes one by one) and their size. Three rows of two channels: a word holds
// the last sample of one channel and the first of the next, and the curve is
// read back through that word.
TEST_F(Studio_database_test, TheCurvesCheckIsFnv1aOverNamesRowsAndSamples) {
  Studio_test test;
  test.name = "odd";
  test.channels = {"F", "x"};
  Curve_table curve;
  curve.names = {"F", "x"};
  curve.channels = {{1.5f, 2.5f, 3.5f}, {0.25f, 0.5f, 0.75f}};
  test.curve = Share_curve(curve);
  std::string database = (Folder() / "odd.sqlite").string();
  {
    Test_database store(database);
    store.Save("lot", test);
  }
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](uint64_t word) { hash = (hash ^ word) * 1099511628211ull; };
  for (char c : std::string("[\"F\",\"x\"]")) mix(static_cast<unsigned char>(c));
  mix(3);
  std::vector<float> samples = {1.5f, 2.5f, 3.5f, 0.25f, 0.5f, 0.75f};
  for (size_t k = 0; k < samples.size(); k += 2) {
    uint64_t word = 0;
    std::memcpy(&word, &samples[k], 8);
    mix(word);
  }
  mix(24);
  qlonglong stored = 0;
  Change_file(database, [&](QSqlDatabase& raw) {
    QSqlQuery query(raw);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT curve_check FROM tests")) && query.next());
    stored = query.value(0).toLongLong();
  });
  EXPECT_EQ(static_cast<uint64_t>(stored), hash);
  Test_database store(database);
  Series_load loaded = store.Load_series("lot");
  EXPECT_TRUE(loaded.damaged.empty());
  ASSERT_EQ(loaded.tests.size(), 1u);
  EXPECT_EQ(loaded.tests[0].curve->channels, curve.channels);
}

TEST_F(Studio_database_test, AFileThatCannotBeOpenedIsANamedError) {
  EXPECT_FALSE(Window().Open_database(QString::fromStdString((Folder() / "no" / "such" / "x.sqlite").string())));
  EXPECT_TRUE(Window().Last_error().contains(QStringLiteral("x.sqlite"))) << Window().Last_error().toStdString();
}

// A file of a newer format is refused whole, before anything is read or
// written into it.
TEST_F(Studio_database_test, AFileOfANewerFormatIsRefused) {
  struct Newer {
    const char* statement;
    std::string reason;
  };
  for (const Newer& newer :
       {Newer{"PRAGMA user_version = 3", "was written by a newer tmet-studio (series file format 3; this one reads formats up to 2)"},
        Newer{"ALTER TABLE tests ADD COLUMN grip TEXT",
              "was written by a newer tmet-studio (its tests have the column \"grip\", which this one does not know)"}}) {
    std::filesystem::remove(Folder() / "series.sqlite");
    std::string database = Store_three_tests(Folder());
    Change_file(database, [&](QSqlDatabase& raw) { Run_sql(raw, QString::fromUtf8(newer.statement)); });
    std::string before = Read_whole(database);
    try {
      Test_database store(database);
      FAIL() << "a file of a newer format was opened";
    } catch (const Host_error& error) {
      EXPECT_EQ(error.File(), database);
      EXPECT_EQ(std::string(error.what()), newer.reason);
    }
    EXPECT_EQ(Read_whole(database), before);
  }
}

// A file of the earlier format, without the curves' checks, gets them for
// its tests; they are read as before.
TEST_F(Studio_database_test, AFileOfTheEarlierFormatGainsTheChecks) {
  std::string database = Store_three_tests(Folder());
  Change_file(database, [](QSqlDatabase& raw) {
    Run_sql(raw, QStringLiteral("ALTER TABLE tests DROP COLUMN curve_check"));
    Run_sql(raw, QStringLiteral("PRAGMA user_version = 0"));
  });
  {
    Test_database store(database);
    EXPECT_EQ(store.Load_series("lot").tests.size(), 3u);
  }
  Change_file(database, [](QSqlDatabase& raw) {
    Run_sql(raw, QStringLiteral("UPDATE tests SET curve_rows = curve_rows + 1 WHERE id = 3"));
  });
  Test_database store(database);
  EXPECT_EQ(store.Load_series("lot").damaged,
            std::vector<std::string>{"test 3 (compression) is damaged: " + Check_mismatch});
}

}  // namespace

namespace {

class Studio_bare_curve_test : public Studio_fixture {};

// A bare curve evaluates with the configuration the settings file holds;
// the test keeps that configuration, so that it evaluates the same once the
// settings file is gone.
TEST_F(Studio_bare_curve_test, ABareCurveKeepsTheConfigurationItWasEvaluatedWith) {
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(Example("alloy_rp02.json"))));  // saves its configuration
  std::filesystem::path curve = Folder() / "alloy.csv";
  std::filesystem::copy_file(Examples_folder() / "alloy_continuous.csv", curve);
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(curve.string())));
  EXPECT_FALSE(Window().Test().settings.has_value());
  Window().Specimen_editor()->Show_specimen({"矩形", 12.5, 3, 50, 50, 57});
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  ASSERT_TRUE(Window().Test().settings.has_value());
  EXPECT_EQ(*Window().Test().settings->specified, std::vector<std::string>{"0.2"});
  Test_result first = *Window().Test().result;
  ASSERT_TRUE(Window().Open_database(QString::fromStdString((Folder() / "db.sqlite").string())));
  ASSERT_TRUE(Window().Save_test());
  long long id = Window().Test().id;

  std::filesystem::remove(Folder() / "tmet.ini");
  ASSERT_TRUE(Window().Reopen_test(id)) << Window().Last_error().toStdString();
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  const Test_result& again = *Window().Test().result;
  ASSERT_EQ(again.results.size(), first.results.size());
  for (size_t k = 0; k < again.results.size(); ++k) {
    EXPECT_EQ(again.results[k].name, first.results[k].name);
    EXPECT_EQ(again.results[k].value, first.results[k].value);
  }
  // The same as tmet on the example job.
  Expect_same_as_tmet(again, Run_tmet(Example("alloy_rp02.json"), Folder() / "tmet"));
}

}  // namespace
