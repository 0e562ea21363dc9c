#include "fuzz/stored_tests/stored_tests_fuzz.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "jobs/host_error.h"
#include "studio/model/test_database.h"

using namespace tmet;
using namespace tmet::studio;

namespace {

[[noreturn]] void Property_failed(const char* what) {
  std::fprintf(stderr, "stored_tests: property failed: %s\n", what);
  std::abort();
}

// A folder for the series file, made once for the process and removed when
// it ends; Qt's application object, which the SQL driver needs.
class Fuzz_place {
 public:
  Fuzz_place() {
    folder_ = (std::filesystem::temp_directory_path() / "tmet-fuzz-series-XXXXXX").string();
    if (::mkdtemp(folder_.data()) == nullptr) std::abort();
    if (QCoreApplication::instance() == nullptr) application_ = new QCoreApplication(argc_, argv_);
  }
  ~Fuzz_place() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Database() const { return folder_ + "/series.sqlite"; }

 private:
  std::string folder_;
  int argc_ = 1;
  char name_[16] = "fuzz";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication* application_ = nullptr;  // kept to the end of the process
};

const Fuzz_place& Place() {
  static const Fuzz_place place;
  return place;
}

// A tensile test of twelve rows with a settings block, marks and results.
Studio_test Stored_test() {
  Studio_test test;
  test.name = "steel";
  test.source = "steel.json";
  test.channels = {"负荷", "变形"};
  jobs::Curve_table curve;
  curve.names = {"负荷", "变形"};
  curve.channels = {{0, 1000, 2000, 3000, 4000, 5000, 5500, 5800, 6000, 5900, 5000, 100},
                    {0, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.07f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f}};
  test.curve = jobs::Share_curve(std::move(curve));
  jobs::Job_settings settings;
  settings.outputs = std::vector<std::string>{"Fb", "σb"};
  test.settings = settings;
  test.specimen = {"圆形", 10, 0, 50, 50, 62};
  Test_result result;
  result.status = 0;
  result.area = 78.5f;
  result.results = {{"Fb(kN)", 6.0f, ""}};
  result.messages = {"ok"};
  test.result = result;
  return test;
}

const char* const Columns[] = {"name", "source", "method", "channels", "settings", "curve_names", "curve_rows",
                               "curve", "marks", "specimen", "result", "standard", "curve_check"};

// The change the input asks for: byte 0 picks a column (or, past them, the
// file's own bytes), byte 1 how the rest is given (text, bytes, a number).
void Change(const std::string& database, const uint8_t* data, size_t size) {
  size_t column = data[0] % (std::size(Columns) + 1);
  QByteArray bytes(reinterpret_cast<const char*>(data) + 2, static_cast<qsizetype>(size - 2));
  if (column == std::size(Columns)) {
    std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(data[1]) * 64);
    file.write(bytes.constData(), std::min<qsizetype>(bytes.size(), 256));
    return;
  }
  {
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz-raw"));
    raw.setDatabaseName(QString::fromStdString(database));
    if (!raw.open()) Property_failed("the series file cannot be opened raw");
    QSqlQuery query(raw);
    query.prepare(QStringLiteral("UPDATE tests SET %1 = ?").arg(QString::fromLatin1(Columns[column])));
    long long number = 0;
    std::memcpy(&number, bytes.constData(), std::min<size_t>(sizeof number, static_cast<size_t>(bytes.size())));
    switch (data[1] % 4) {
      case 0: query.addBindValue(QString::fromUtf8(bytes)); break;
      case 1: query.addBindValue(bytes); break;
      case 2: query.addBindValue(static_cast<qlonglong>(number)); break;
      default: query.addBindValue(QVariant()); break;
    }
    query.exec();  // a constraint may refuse the value: the file stays as it was
    raw.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("fuzz-raw"));
}

void Read_back(const std::string& database) {
  try {
    Test_database store(database);
    Series_load loaded = store.Load_series("lot");
    if (loaded.tests.size() + loaded.damaged.size() > 1) Property_failed("more tests than were stored");
    for (const std::string& line : loaded.damaged)
      if (line.rfind("test ", 0) != 0) Property_failed("a damaged test not named");
    try {
      store.Load(1);
    } catch (const jobs::Host_error& error) {
      if (error.File() != database) Property_failed("an error that does not name the file");
    }
    store.Series();
  } catch (const jobs::Host_error& error) {
    if (error.File() != database) Property_failed("an error that does not name the file");
  }
}

}  // namespace

void Fuzz_stored_tests(const uint8_t* data, size_t size) {
  if (size < 2) return;
  std::string database = Place().Database();
  std::filesystem::remove(database);
  {
    Test_database store(database);
    Studio_test test = Stored_test();
    store.Save("lot", test);
  }
  Change(database, data, size);
  Read_back(database);
}
