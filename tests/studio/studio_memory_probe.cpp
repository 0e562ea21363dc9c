// A child process for the memory tests of the series file: it holds a test
// with a curve of ROWS rows of two channels, opens DATABASE, limits its
// address space to what it has mapped then, two curves more and SLACK_MB,
// stores the test (the bound block and the record SQLite builds around it
// are the two curves) and reads the series back (the curve read is one).
//   tmet_studio_memory_probe DATABASE ROWS SLACK_MB
// Ends 0 when the curve came back as stored, 2 when memory ran out, 1 for
// another failure (written to standard error).
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>

#include "jobs/host_error.h"
#include "studio/model/test_database.h"

using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::studio;

namespace {

// Bytes of address space the process has mapped.
size_t Mapped_bytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Two channels of a ramp, rows long.
Curve_table Long_curve(size_t rows) {
  Curve_table curve;
  curve.names = {"负荷", "变形"};
  curve.channels.resize(2);
  for (std::vector<float>& channel : curve.channels) channel.resize(rows);
  for (size_t r = 0; r < rows; ++r) {
    curve.channels[0][r] = static_cast<float>(r % 40000);
    curve.channels[1][r] = static_cast<float>(r) * 1e-6f;
  }
  return curve;
}

int Store_and_read(const std::string& database, size_t rows, size_t slack) {
  Studio_test test;
  test.name = "long";
  test.channels = {"负荷", "变形"};
  test.curve = Share_curve(Long_curve(rows));
  Test_database store(database);
  struct rlimit limit{Mapped_bytes() + 2 * (rows * 2 * sizeof(float)) + slack, RLIM_INFINITY};
  if (::setrlimit(RLIMIT_AS, &limit) != 0) {
    std::perror("setrlimit");
    return 1;
  }
  store.Save("lot", test);
  Series_load loaded = store.Load_series("lot");
  for (const std::string& damaged : loaded.damaged) std::fprintf(stderr, "%s\n", damaged.c_str());
  if (loaded.tests.size() != 1 || loaded.tests[0].curve->channels != test.curve->channels) {
    std::fprintf(stderr, "the curve read back is not the one stored\n");
    return 1;
  }
  return 0;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer keeps freed blocks mapped for a while to catch their use:
// the save's blocks would count against the limit of the read after it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0"; }
#endif

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tmet_studio_memory_probe DATABASE ROWS SLACK_MB\n");
    return 1;
  }
  QCoreApplication application(argc, argv);
  try {
    return Store_and_read(argv[1], std::stoul(argv[2]), std::stoul(argv[3]) << 20);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "out of memory\n");
    return 2;
  } catch (const Host_error& error) {
    std::fprintf(stderr, "%s\n", error.Line().c_str());
    return error.Line().find("out of memory") != std::string::npos ? 2 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
