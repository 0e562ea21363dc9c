#include "studio/model/test_database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <cstring>
#include <nlohmann/json.hpp>

#include "jobs/host_error.h"
#include "studio/model/job_json.h"

namespace tmet::studio {

using namespace tmet::jobs;

using nlohmann::json;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QVariant& value) { return value.toString().toStdString(); }

QByteArray Curve_blob(const Curve_table& curve) {
  QByteArray blob;
  for (const std::vector<float>& channel : curve.channels)
    blob.append(reinterpret_cast<const char*>(channel.data()), static_cast<qsizetype>(channel.size() * sizeof(float)));
  return blob;
}

Curve_table Curve_of(const json& names, long long rows, const QByteArray& blob) {
  Curve_table curve;
  curve.names = names.get<std::vector<std::string>>();
  size_t count = static_cast<size_t>(rows);
  if (static_cast<size_t>(blob.size()) != curve.names.size() * count * sizeof(float))
    throw std::runtime_error("the stored curve has the wrong size");
  for (size_t k = 0; k < curve.names.size(); ++k) {
    std::vector<float> channel(count);
    if (count != 0) std::memcpy(channel.data(), blob.constData() + k * count * sizeof(float), count * sizeof(float));
    curve.channels.push_back(std::move(channel));
  }
  return curve;
}

json Marks_json(const Studio_marks& marks) {
  json points = json::array();
  for (size_t k = 0; k < 5; ++k)
    points.push_back({{"row", marks.points[k].row}, {"channel", marks.points[k].channel}, {"set", marks.point_set[k]}});
  const Segment_mark& segment = marks.segment;
  return {{"points", points},
          {"segment",
           {{"first", segment.first_row}, {"last", segment.last_row}, {"channel", segment.channel}, {"set", marks.segment_set}}}};
}

Studio_marks Marks_of(const json& value) {
  Studio_marks marks;
  for (size_t k = 0; k < 5; ++k) {
    const json& point = value.at("points").at(k);
    marks.points[k] = {point.at("row").get<int32_t>(), point.at("channel").get<uint8_t>()};
    marks.point_set[k] = point.at("set").get<bool>();
  }
  const json& segment = value.at("segment");
  marks.segment = {segment.at("first").get<int32_t>(), segment.at("last").get<int32_t>(), segment.at("channel").get<uint8_t>()};
  marks.segment_set = segment.at("set").get<bool>();
  return marks;
}

json Specimen_json(const Specimen& specimen) {
  return {{"shape", specimen.shape}, {"a", specimen.a},   {"b", specimen.b},
          {"gauge", specimen.gauge}, {"l0", specimen.l0}, {"lu", specimen.lu}};
}

Specimen Specimen_of(const json& value) {
  Specimen specimen;
  specimen.shape = value.at("shape").get<std::string>();
  specimen.a = value.at("a").get<double>();
  specimen.b = value.at("b").get<double>();
  specimen.gauge = value.at("gauge").get<double>();
  specimen.l0 = value.at("l0").get<double>();
  specimen.lu = value.at("lu").get<double>();
  return specimen;
}

json Result_json(const Test_result& result) {
  json results = json::array();
  for (const Named_result& item : result.results) results.push_back({{"name", item.name}, {"value", item.value}, {"why", item.why}});
  json points = json::array();
  for (const Mark_point& point : result.points) points.push_back({point.row, point.channel});
  return {{"status", result.status},
          {"area", result.area},
          {"results", results},
          {"points", points},
          {"line", {{"x", result.line.x}, {"y", result.line.y}, {"channels", {result.line.x_channel, result.line.y_channel}}}},
          {"messages", result.messages},
          {"error", result.error}};
}

Test_result Result_of(const json& value) {
  Test_result result;
  result.status = value.at("status").get<int>();
  result.area = value.at("area").get<float>();
  for (const json& item : value.at("results")) result.results.push_back({item.at("name").get<std::string>(), item.at("value").get<float>(), item.value("why", std::string())});
  for (size_t k = 0; k < 5; ++k)
    result.points[k] = {value.at("points").at(k).at(0).get<int32_t>(), value.at("points").at(k).at(1).get<uint8_t>()};
  const json& line = value.at("line");
  result.line.x = line.at("x").get<std::array<float, 2>>();
  result.line.y = line.at("y").get<std::array<float, 2>>();
  result.line.x_channel = line.at("channels").at(0).get<uint8_t>();
  result.line.y_channel = line.at("channels").at(1).get<uint8_t>();
  result.messages = value.at("messages").get<std::vector<std::string>>();
  result.error = value.at("error").get<std::string>();
  return result;
}

const char* Test_columns =
    "tests.id, name, source, method, channels, settings, curve_names, curve_rows, curve, marks, specimen, result,"
    " standard";

}  // namespace

Test_database::Test_database(const std::string& path) : path_(path) {
  static std::atomic<int> next{1};
  connection_ = QStringLiteral("tmet-studio-%1").arg(next++);
  QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  if (!database.isValid()) Fail("cannot be opened", QStringLiteral("the Qt SQLite driver (QSQLITE) is not installed"));
  database.setDatabaseName(Q(path));
  if (!database.open()) Fail("cannot be opened", database.lastError().text());
  Create_tables();
}

Test_database::~Test_database() {
  {
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    if (database.isOpen()) database.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

void Test_database::Fail(const std::string& what, const QString& detail) const {
  throw Host_error(path_, what + (detail.isEmpty() ? "" : ": " + detail.toStdString()));
}

void Test_database::Create_tables() {
  QSqlQuery query(QSqlDatabase::database(connection_));
  const char* statements[] = {
      "PRAGMA foreign_keys = ON",
      "CREATE TABLE IF NOT EXISTS series (id INTEGER PRIMARY KEY, lot TEXT NOT NULL UNIQUE)",
      "CREATE TABLE IF NOT EXISTS tests (id INTEGER PRIMARY KEY, series_id INTEGER NOT NULL REFERENCES series(id),"
      " name TEXT NOT NULL, source TEXT NOT NULL, method TEXT NOT NULL, channels TEXT NOT NULL, settings TEXT,"
      " curve_names TEXT NOT NULL, curve_rows INTEGER NOT NULL, curve BLOB NOT NULL, marks TEXT NOT NULL,"
      " specimen TEXT NOT NULL, result TEXT, saved TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, standard TEXT)"};
  for (const char* statement : statements)
    if (!query.exec(QString::fromUtf8(statement))) Fail("cannot hold the tables", query.lastError().text());
  // A file made before the tests kept their standard block gains the column.
  bool has_standard = false;
  if (!query.exec(QStringLiteral("PRAGMA table_info(tests)"))) Fail("cannot hold the tables", query.lastError().text());
  while (query.next())
    if (query.value(1).toString() == QStringLiteral("standard")) has_standard = true;
  if (!has_standard && !query.exec(QStringLiteral("ALTER TABLE tests ADD COLUMN standard TEXT")))
    Fail("cannot hold the tables", query.lastError().text());
}

long long Test_database::Series_id(const std::string& lot) {
  QSqlQuery query(QSqlDatabase::database(connection_));
  query.prepare(QStringLiteral("INSERT OR IGNORE INTO series (lot) VALUES (?)"));
  query.addBindValue(Q(lot));
  if (!query.exec()) Fail("cannot store the series " + lot, query.lastError().text());
  query.prepare(QStringLiteral("SELECT id FROM series WHERE lot = ?"));
  query.addBindValue(Q(lot));
  if (!query.exec() || !query.next()) Fail("cannot find the series " + lot, query.lastError().text());
  return query.value(0).toLongLong();
}

long long Test_database::Save(const std::string& lot, Studio_test& test) {
  QSqlDatabase database = QSqlDatabase::database(connection_);
  if (!database.transaction()) Fail("cannot start a transaction", database.lastError().text());
  try {
    long long series = Series_id(lot);
    QSqlQuery query(database);
    query.prepare(test.id != 0 ? QStringLiteral("UPDATE tests SET series_id = ?, name = ?, source = ?, method = ?,"
                                                " channels = ?, settings = ?, curve_names = ?, curve_rows = ?, curve = ?,"
                                                " marks = ?, specimen = ?, result = ?, standard = ?, saved = CURRENT_TIMESTAMP"
                                                " WHERE id = ?")
                               : QStringLiteral("INSERT INTO tests (series_id, name, source, method, channels, settings,"
                                                " curve_names, curve_rows, curve, marks, specimen, result, standard)"
                                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(series);
    query.addBindValue(Q(test.name));
    query.addBindValue(Q(test.source));
    query.addBindValue(Q(test.method));
    query.addBindValue(Q(json(test.channels).dump()));
    query.addBindValue(test.settings ? QVariant(Q(Settings_json(*test.settings).dump())) : QVariant());
    query.addBindValue(Q(json(test.curve.names).dump()));
    query.addBindValue(static_cast<qlonglong>(test.curve.Row_count()));
    query.addBindValue(Curve_blob(test.curve));
    query.addBindValue(Q(Marks_json(test.marks).dump()));
    query.addBindValue(Q(Specimen_json(test.specimen).dump()));
    query.addBindValue(test.result ? QVariant(Q(Result_json(*test.result).dump())) : QVariant());
    query.addBindValue(test.standard ? QVariant(Q(Standard_block_json(*test.standard).dump())) : QVariant());
    if (test.id != 0) query.addBindValue(test.id);
    if (!query.exec()) Fail("cannot store the test " + test.name, query.lastError().text());
    if (test.id == 0) test.id = query.lastInsertId().toLongLong();
    if (!database.commit()) Fail("cannot store the test " + test.name, database.lastError().text());
  } catch (...) {
    database.rollback();
    throw;
  }
  return test.id;
}

namespace {

Studio_test Test_of(const QSqlQuery& query, const std::string& path) {
  Studio_test test;
  test.id = query.value(0).toLongLong();
  try {
    test.name = S(query.value(1));
    test.source = S(query.value(2));
    test.method = S(query.value(3));
    test.channels = json::parse(S(query.value(4))).get<std::vector<std::string>>();
    if (!query.value(5).isNull()) test.settings = Settings_of_json(S(query.value(5)), path);
    test.curve = Curve_of(json::parse(S(query.value(6))), query.value(7).toLongLong(), query.value(8).toByteArray());
    test.marks = Marks_of(json::parse(S(query.value(9))));
    test.specimen = Specimen_of(json::parse(S(query.value(10))));
    if (!query.value(11).isNull()) test.result = Result_of(json::parse(S(query.value(11))));
    if (!query.value(12).isNull()) test.standard = Read_standard_block(json::parse(S(query.value(12))), path);
  } catch (const Host_error&) {
    throw;
  } catch (const std::exception& error) {
    throw Host_error(path, "test " + std::to_string(test.id) + " is damaged: " + error.what());
  }
  return test;
}

}  // namespace

Studio_test Test_database::Load(long long id) const {
  QSqlQuery query(QSqlDatabase::database(connection_));
  query.prepare(QStringLiteral("SELECT %1 FROM tests WHERE tests.id = ?").arg(QString::fromUtf8(Test_columns)));
  query.addBindValue(id);
  if (!query.exec()) Fail("cannot read test " + std::to_string(id), query.lastError().text());
  if (!query.next()) Fail("holds no test " + std::to_string(id), QString());
  return Test_of(query, path_);
}

std::vector<Studio_test> Test_database::Load_series(const std::string& lot) const {
  QSqlQuery query(QSqlDatabase::database(connection_));
  query.prepare(QStringLiteral("SELECT %1 FROM tests JOIN series ON series.id = tests.series_id WHERE series.lot = ?"
                               " ORDER BY tests.id")
                    .arg(QString::fromUtf8(Test_columns)));
  query.addBindValue(Q(lot));
  if (!query.exec()) Fail("cannot read the series " + lot, query.lastError().text());
  std::vector<Studio_test> tests;
  while (query.next()) tests.push_back(Test_of(query, path_));
  return tests;
}

std::vector<Series_entry> Test_database::Series() const {
  QSqlQuery query(QSqlDatabase::database(connection_));
  if (!query.exec(QStringLiteral("SELECT series.id, lot, COUNT(tests.id) FROM series LEFT JOIN tests"
                                 " ON tests.series_id = series.id GROUP BY series.id ORDER BY series.id")))
    Fail("cannot list the series", query.lastError().text());
  std::vector<Series_entry> series;
  while (query.next()) series.push_back({query.value(0).toLongLong(), S(query.value(1)), query.value(2).toLongLong()});
  return series;
}

void Test_database::Remove(long long id) {
  QSqlQuery query(QSqlDatabase::database(connection_));
  query.prepare(QStringLiteral("DELETE FROM tests WHERE id = ?"));
  query.addBindValue(id);
  if (!query.exec()) Fail("cannot remove test " + std::to_string(id), query.lastError().text());
}

}  // namespace tmet::studio

