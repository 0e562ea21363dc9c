// The workstation's database: an SQLite file (through Qt SQL's SQLite
// driver) that holds the series of tests, and in each test its curve,
// configuration (the settings block), marks, specimen values and the
// results of its last evaluation, so that a test can be reopened and
// evaluated again.
//
// Conventions: every write runs in one transaction (nothing half-written);
// failures are Host_errors naming the database file and what went wrong.
// Every stored curve has a check beside it, compared when the test is read:
// a test whose curve or blocks were damaged is named, the others stay
// usable. A file of a newer format (PRAGMA user_version, or columns this
// version does not know) is refused as a whole.
#pragma once

#include <QString>
#include <map>
#include <string>
#include <vector>

#include "studio/model/studio_test.h"

namespace tmet::studio {

struct Series_entry {
  long long id = 0;
  std::string lot;
  long long tests = 0;
};

// The tests of a lot that could be read, and a line for each that could not
// ("test 3 (steel) is damaged: ...").
struct Series_load {
  std::vector<Studio_test> tests;
  std::vector<std::string> damaged;
};

class Test_database {
 public:
  // Opens the file, creating it and its tables when missing.
  explicit Test_database(const std::string& path);
  ~Test_database();
  Test_database(const Test_database&) = delete;
  Test_database& operator=(const Test_database&) = delete;

  const std::string& Path() const { return path_; }

  // Stores the test in the series of that lot (created when new); a test
  // with an id is replaced in place. Answers the test's id.
  long long Save(const std::string& lot, Studio_test& test);
  // Stores all the tests in one transaction: all or none; their ids are set
  // once all are stored.
  void Save_all(const std::string& lot, const std::vector<Studio_test*>& tests);
  // The test of that id; a Host_error when there is none.
  Studio_test Load(long long id) const;
  // The tests of a lot, in the order they were stored, and the damaged ones.
  // A test among held (the caller's tests of this file, just stored or read)
  // keeps the curve held there when its names and rows are the stored ones:
  // it is not read again beside it.
  Series_load Load_series(const std::string& lot, const std::vector<const Studio_test*>& held = {}) const;
  std::vector<Series_entry> Series() const;
  void Remove(long long id);

 private:
  [[noreturn]] void Fail(const std::string& what, const QString& detail) const;
  void Create_tables();
  void Add_curve_checks();
  long long Series_id(const std::string& lot);
  long long Store(long long series, const Studio_test& test);

  std::string path_;
  QString connection_;
};

}  // namespace tmet::studio

