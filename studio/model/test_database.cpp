#include "studio/model/test_database.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <set>
#include <sqlite3.h>
#include <stdexcept>

#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "studio/model/job_json.h"

namespace tmet::studio {

using namespace tmet::jobs;

using nlohmann::json;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QVariant& value) { return value.toString().toStdString(); }

// The check stored beside a curve: FNV-1a over its channel names, its row
// count and its samples (eight bytes at a time), so that a change of any of
// them, such as bytes of the file overwritten, is found when it is read.
// Taken piece by piece (channel after channel as a curve is read), so that
// the samples need not be in memory as one block for it.
class Curve_check_sum {
 public:
  Curve_check_sum(const QString& names, long long rows) {
    QByteArray name_bytes = names.toUtf8();
    for (char c : name_bytes) Mix(static_cast<unsigned char>(c));
    Mix(static_cast<uint64_t>(rows));
  }

  void Add(const char* bytes, size_t size) {
    size_ += size;
    while (size > 0 && pending_count_ > 0 && pending_count_ < 8) {
      pending_[pending_count_++] = *bytes++;
      --size;
    }
    if (pending_count_ == 8) {
      Mix_word(pending_);
      pending_count_ = 0;
    }
    for (; size >= 8; bytes += 8, size -= 8) Mix_word(bytes);
    for (; size > 0; --size) pending_[pending_count_++] = *bytes++;
  }

  qlonglong Value() const {
    Curve_check_sum ended = *this;
    for (size_t k = 0; k < pending_count_; ++k) ended.Mix(static_cast<unsigned char>(pending_[k]));
    ended.Mix(size_);
    qlonglong stored = 0;
    std::memcpy(&stored, &ended.hash_, sizeof stored);
    return stored;
  }

 private:
  void Mix(uint64_t word) { hash_ = (hash_ ^ word) * 1099511628211ull; }
  void Mix_word(const char* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, 8);
    Mix(word);
  }

  uint64_t hash_ = 14695981039346656037ull;
  char pending_[8] = {};
  size_t pending_count_ = 0;
  uint64_t size_ = 0;
};

qlonglong Curve_check(const QString& names, long long rows, const QByteArray& blob) {
  Curve_check_sum check(names, rows);
  check.Add(blob.constData(), static_cast<size_t>(blob.size()));
  return check.Value();
}

size_t Curve_bytes(const Curve_table& curve) { return curve.channels.size() * curve.Row_count() * sizeof(float); }

// The connection's own SQLite handle, for the curves' incremental blob I/O
// (the samples go from the file into the float columns with no copy).
sqlite3* Native_handle(const QSqlDatabase& database) {
  QVariant handle = database.driver()->handle();
  if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

// The curve column of a row opened for reading (SQLite's incremental blob
// I/O: the samples go from the file into the channels with no copy between);
// closed on leaving.
class Stored_blob {
 public:
  Stored_blob(sqlite3* handle, long long row) : handle_(handle) {
    if (handle == nullptr) throw std::runtime_error("the SQLite driver gives no handle for the curve");
    if (sqlite3_blob_open(handle, "main", "tests", "curve", row, 0, &blob_) != SQLITE_OK) {
      std::string reason = sqlite3_errmsg(handle);
      sqlite3_blob_close(blob_);
      blob_ = nullptr;
      throw std::runtime_error(reason);
    }
  }
  ~Stored_blob() { sqlite3_blob_close(blob_); }
  Stored_blob(const Stored_blob&) = delete;
  Stored_blob& operator=(const Stored_blob&) = delete;

  size_t Size() const { return static_cast<size_t>(sqlite3_blob_bytes(blob_)); }
  void Read(void* bytes, size_t size, size_t offset) const {
    if (sqlite3_blob_read(blob_, bytes, static_cast<int>(size), static_cast<int>(offset)) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(handle_));
  }

 private:
  sqlite3* handle_;
  sqlite3_blob* blob_ = nullptr;
};

// The check of a curve held in memory, over its float columns as they are.
qlonglong Curve_check(const QString& names, const Curve_table& curve) {
  Curve_check_sum check(names, static_cast<long long>(curve.Row_count()));
  for (const std::vector<float>& channel : curve.channels)
    check.Add(reinterpret_cast<const char*>(channel.data()), channel.size() * sizeof(float));
  return check.Value();
}

// The samples as the column holds them: the channels one after the other.
// SQLite builds the row's record around the bound value (the curve is not
// the last column, so a zero blob filled in place afterwards would be
// expanded in memory as well): this one block is the least a save takes.
QByteArray Curve_blob(const Curve_table& curve) {
  QByteArray blob;
  blob.reserve(static_cast<qsizetype>(Curve_bytes(curve)));
  for (const std::vector<float>& channel : curve.channels)
    blob.append(reinterpret_cast<const char*>(channel.data()), static_cast<qsizetype>(channel.size() * sizeof(float)));
  return blob;
}

// The check of a stored curve read in pieces, for a curve that cannot be
// taken as the channels named (its size or its names damaged).
qlonglong Check_of_stored(const Stored_blob& blob, const QString& names, long long rows) {
  Curve_check_sum check(names, rows);
  std::vector<char> piece(1 << 16);
  for (size_t offset = 0; offset < blob.Size(); offset += piece.size()) {
    size_t size = std::min(piece.size(), blob.Size() - offset);
    blob.Read(piece.data(), size, offset);
    check.Add(piece.data(), size);
  }
  return check.Value();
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
    "tests.id, name, source, method, channels, settings, curve_names, curve_rows, typeof(curve), marks, specimen, result,"
    " standard, curve_check";

// The format of the series file this program writes (PRAGMA user_version;
// 0 for files of versions that did not mark it), and its columns of tests.
constexpr int Series_file_format = 2;
const std::set<QString> Known_test_columns = {
    QStringLiteral("id"),     QStringLiteral("series_id"),   QStringLiteral("name"),       QStringLiteral("source"),
    QStringLiteral("method"), QStringLiteral("channels"),    QStringLiteral("settings"),   QStringLiteral("curve_names"),
    QStringLiteral("curve_rows"), QStringLiteral("curve"),   QStringLiteral("marks"),      QStringLiteral("specimen"),
    QStringLiteral("result"), QStringLiteral("saved"),       QStringLiteral("standard"),   QStringLiteral("curve_check")};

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
  if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
    Fail("cannot be read", query.lastError().text());
  int format = query.value(0).toInt();
  if (format > Series_file_format)
    Fail("was written by a newer tmet-studio (series file format " + std::to_string(format) +
             "; this one reads formats up to " + std::to_string(Series_file_format) + ")",
         QString());
  for (const char* statement : statements)
    if (!query.exec(QString::fromUtf8(statement))) Fail("cannot hold the tables", query.lastError().text());
  std::set<QString> columns;
  if (!query.exec(QStringLiteral("PRAGMA table_info(tests)"))) Fail("cannot hold the tables", query.lastError().text());
  while (query.next()) columns.insert(query.value(1).toString());
  for (const QString& column : columns)
    if (Known_test_columns.count(column) == 0)
      Fail("was written by a newer tmet-studio (its tests have the column \"" + column.toStdString() +
               "\", which this one does not know)",
           QString());
  // A file made before the tests kept their standard block, or the check
  // of their curve, gains the column.
  if (columns.count(QStringLiteral("standard")) == 0 &&
      !query.exec(QStringLiteral("ALTER TABLE tests ADD COLUMN standard TEXT")))
    Fail("cannot hold the tables", query.lastError().text());
  if (columns.count(QStringLiteral("curve_check")) == 0) Add_curve_checks();
  if (format < Series_file_format &&
      !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(Series_file_format)))
    Fail("cannot hold the tables", query.lastError().text());
}

// The column of the curves' checks, filled for the tests already stored, in
// one transaction.
void Test_database::Add_curve_checks() {
  QSqlDatabase database = QSqlDatabase::database(connection_);
  if (!database.transaction()) Fail("cannot start a transaction", database.lastError().text());
  QSqlQuery query(database);
  QSqlQuery update(database);
  bool ok = query.exec(QStringLiteral("ALTER TABLE tests ADD COLUMN curve_check INTEGER")) &&
            query.exec(QStringLiteral("SELECT id, curve_names, curve_rows, curve FROM tests"));
  update.prepare(QStringLiteral("UPDATE tests SET curve_check = ? WHERE id = ?"));
  while (ok && query.next()) {
    update.addBindValue(Curve_check(query.value(1).toString(), query.value(2).toLongLong(), query.value(3).toByteArray()));
    update.addBindValue(query.value(0).toLongLong());
    ok = update.exec();
  }
  if (ok && database.commit()) return;
  QString detail = query.lastError().isValid() ? query.lastError().text() : update.lastError().text();
  database.rollback();
  Fail("cannot hold the tables", detail);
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
  std::vector<Studio_test*> tests = {&test};
  Save_all(lot, tests);
  return test.id;
}

void Test_database::Save_all(const std::string& lot, const std::vector<Studio_test*>& tests) {
  QSqlDatabase database = QSqlDatabase::database(connection_);
  if (!database.transaction()) Fail("cannot start a transaction", database.lastError().text());
  std::vector<long long> ids;
  try {
    long long series = Series_id(lot);
    for (Studio_test* test : tests) ids.push_back(Store(series, *test));
    if (!database.commit()) Fail("cannot store the tests", database.lastError().text());
  } catch (...) {
    database.rollback();
    throw;
  }
  for (size_t k = 0; k < tests.size(); ++k) tests[k]->id = ids[k];
}

long long Test_database::Store(long long series, const Studio_test& test) {
  QSqlQuery query(QSqlDatabase::database(connection_));
  query.prepare(test.id != 0 ? QStringLiteral("UPDATE tests SET series_id = ?, name = ?, source = ?, method = ?,"
                                              " channels = ?, settings = ?, curve_names = ?, curve_rows = ?, curve = ?,"
                                              " marks = ?, specimen = ?, result = ?, standard = ?, curve_check = ?,"
                                              " saved = CURRENT_TIMESTAMP WHERE id = ?")
                             : QStringLiteral("INSERT INTO tests (series_id, name, source, method, channels, settings,"
                                              " curve_names, curve_rows, curve, marks, specimen, result, standard,"
                                              " curve_check) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  QString names = Q(json(test.curve->names).dump());
  long long rows = static_cast<long long>(test.curve->Row_count());
  // SQLite's largest value (a billion bytes unless built otherwise).
  sqlite3* handle = Native_handle(QSqlDatabase::database(connection_));
  size_t largest = handle != nullptr ? static_cast<size_t>(sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1))
                                     : static_cast<size_t>(std::numeric_limits<int>::max());
  if (Curve_bytes(*test.curve) > largest)
    Fail("cannot store the test " + test.name,
         QStringLiteral("its curve of %1 bytes is more than the series file holds in one value (%2 bytes)")
             .arg(static_cast<qulonglong>(Curve_bytes(*test.curve)))
             .arg(static_cast<qulonglong>(largest)));
  QByteArray blob = Curve_blob(*test.curve);
  query.addBindValue(series);
  query.addBindValue(Q(test.name));
  query.addBindValue(Q(test.source));
  query.addBindValue(Q(test.method));
  query.addBindValue(Q(json(test.channels).dump()));
  query.addBindValue(test.settings ? QVariant(Q(Settings_json(*test.settings).dump())) : QVariant());
  query.addBindValue(names);
  query.addBindValue(static_cast<qlonglong>(rows));
  query.addBindValue(blob);
  query.addBindValue(Q(Marks_json(test.marks).dump()));
  query.addBindValue(Q(Specimen_json(test.specimen).dump()));
  query.addBindValue(test.result ? QVariant(Q(Result_json(*test.result).dump())) : QVariant());
  query.addBindValue(test.standard ? QVariant(Q(Standard_block_json(*test.standard).dump())) : QVariant());
  query.addBindValue(Curve_check(names, rows, blob));
  if (test.id != 0) query.addBindValue(test.id);
  if (!query.exec()) Fail("cannot store the test " + test.name, query.lastError().text());
  return test.id != 0 ? test.id : query.lastInsertId().toLongLong();
}

namespace {

const std::string Check_mismatch = "its curve does not match the check stored with it";

// The stored curve as the old versions read it: the column's value whole
// (for a value that is no blob or text, which blob I/O does not open).
Curve_table Curve_of_value(const QSqlDatabase& database, long long id, const QString& names_text, long long rows,
                           const std::function<json()>& names, qlonglong check) {
  QSqlQuery query(database);
  query.prepare(QStringLiteral("SELECT curve FROM tests WHERE id = ?"));
  query.addBindValue(id);
  if (!query.exec() || !query.next()) throw std::runtime_error("its curve cannot be read: " + query.lastError().text().toStdString());
  QByteArray blob = query.value(0).toByteArray();
  if (check != Curve_check(names_text, rows, blob)) throw std::runtime_error(Check_mismatch);
  return Curve_of(names(), rows, blob);
}

// The stored curve read from the file straight into its channels, its check
// taken over the same samples.
Curve_table Stored_curve(const QSqlDatabase& database, long long id, const QString& names_text, long long rows,
                         const std::function<json()>& names, qlonglong check) {
  Stored_blob blob(Native_handle(database), id);
  Curve_table curve;
  bool named = true;
  try {
    curve.names = names().get<std::vector<std::string>>();
  } catch (const std::exception&) {
    named = false;  // the check decides what is said first
  }
  size_t count = static_cast<size_t>(rows), expected = 0;
  bool sized = named && rows >= 0 && !__builtin_mul_overflow(curve.names.size(), count, &expected) &&
               !__builtin_mul_overflow(expected, sizeof(float), &expected) && expected == blob.Size();
  if (!sized) {
    if (check != Check_of_stored(blob, names_text, rows)) throw std::runtime_error(Check_mismatch);
    if (!named) names().get<std::vector<std::string>>();
    throw std::runtime_error("the stored curve has the wrong size");
  }
  Curve_check_sum sum(names_text, rows);
  for (size_t k = 0; k < curve.names.size(); ++k) {
    std::vector<float> channel(count);
    blob.Read(channel.data(), count * sizeof(float), k * count * sizeof(float));
    sum.Add(reinterpret_cast<const char*>(channel.data()), count * sizeof(float));
    curve.channels.push_back(std::move(channel));
  }
  if (sum.Value() != check) throw std::runtime_error(Check_mismatch);
  return curve;
}

// The caller's curve of that stored test, when it has the stored names and
// rows and matches the stored check.
const Shared_curve* Held_curve(const std::map<long long, Shared_curve>& held, long long id, const QString& names,
                               long long rows, qlonglong check) {
  auto found = held.find(id);
  if (found == held.end() || static_cast<long long>(found->second->Row_count()) != rows ||
      Q(json(found->second->names).dump()) != names || Curve_check(names, *found->second) != check)
    return nullptr;
  return &found->second;
}

Studio_test Test_of(const QSqlQuery& query, const QSqlDatabase& database, const std::string& path,
                    const std::map<long long, Shared_curve>& held = {}) {
  Studio_test test;
  test.id = query.value(0).toLongLong();
  try {
    test.name = S(query.value(1));
    test.source = S(query.value(2));
    test.method = S(query.value(3));
    // Each stored block is read as a job's: bounded in depth, so that
    // nothing below recurses far into it.
    auto stored = [&](int column) { return Parse_job_json(S(query.value(column)), path); };
    test.channels = stored(4).get<std::vector<std::string>>();
    if (!query.value(5).isNull()) test.settings = Settings_of_json(S(query.value(5)), path);
    // Column 8 is the curve's type: blobs (and texts) are read in place.
    QString type = query.value(8).toString();
    bool in_place = type == QLatin1String("blob") || type == QLatin1String("text");
    const Shared_curve* kept = Held_curve(held, test.id, query.value(6).toString(), query.value(7).toLongLong(),
                                           query.value(13).toLongLong());
    if (kept != nullptr)
      test.curve = *kept;
    else
      test.curve = Share_curve((in_place ? Stored_curve : Curve_of_value)(database, test.id, query.value(6).toString(),
                                                                         query.value(7).toLongLong(),
                                                                         [&] { return stored(6); }, query.value(13).toLongLong()));
    test.marks = Marks_of(stored(9));
    test.specimen = Specimen_of(stored(10));
    if (!query.value(11).isNull()) test.result = Result_of(stored(11));
    if (!query.value(12).isNull()) test.standard = Read_standard_block(stored(12), path);
  } catch (const std::bad_alloc&) {
    throw Host_error(path, "test " + std::to_string(test.id) + (test.name.empty() ? "" : " (" + Excerpt(test.name) + ")") +
                               " cannot be read: out of memory");
  } catch (const std::exception& error) {
    throw Host_error(path, "test " + std::to_string(test.id) + (test.name.empty() ? "" : " (" + Excerpt(test.name) + ")") +
                               " is damaged: " + error.what());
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
  return Test_of(query, QSqlDatabase::database(connection_), path_);
}

Series_load Test_database::Load_series(const std::string& lot, const std::vector<const Studio_test*>& held) const {
  std::map<long long, Shared_curve> curves;
  for (const Studio_test* test : held)
    if (test->id != 0) curves.emplace(test->id, test->curve);
  QSqlQuery query(QSqlDatabase::database(connection_));
  query.prepare(QStringLiteral("SELECT %1 FROM tests JOIN series ON series.id = tests.series_id WHERE series.lot = ?"
                               " ORDER BY tests.id")
                    .arg(QString::fromUtf8(Test_columns)));
  query.addBindValue(Q(lot));
  if (!query.exec()) Fail("cannot read the series " + lot, query.lastError().text());
  Series_load series;
  while (query.next()) {
    try {
      series.tests.push_back(Test_of(query, QSqlDatabase::database(connection_), path_, curves));
    } catch (const Host_error& damaged) {
      series.damaged.push_back(damaged.what());
    }
  }
  return series;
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

