// Batches: several jobs on several threads, one JSON line per job in input
// order, bad jobs reported and skipped, exit status 2 at the end.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "jobs/host_error.h"
#include "jobs/job_file.h"
#include "jobs/output.h"
#include "jobs/run_job.h"
#include "host_test_support.h"
#include <tmet/component_folder.h>
#include <tmet/search_kind.h>
#include <tmet/tmet_class.h>

using nlohmann::json;
using namespace tmet;
using namespace tmet::jobs;

namespace {

class Batch_test : public ::testing::Test {
 protected:
  Job_folder folder;

  void SetUp() override {
    Write_settings_record(folder, 1, {.names = {"Fb(kN)", "σb(Mpa)"}});
    folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
    folder.Write("short.csv", Peak_curve_csv(20, 5, 0.02, 5000));
    folder.Write("tensile.json", Job_json("拉伸试验", "curve.csv", {{"specimen", {{"shape", "圆形"}, {"a", 10}}}}));
    folder.Write("square.json", Job_json("拉伸试验", "short.csv", {{"specimen", {{"shape", "矩形"}, {"a", 4}, {"b", 5}}}}));
    folder.Write("shear.json", Job_json("剪切试验", "curve.csv"));
    folder.Write("bad.json", "{\"method\": \"拉伸试验\",\n");
  }

  // The output line of a job run on its own.
  std::string Single_line(const std::string& job) {
    Program_run run = Run_tmet(folder, {"run", job, "--json"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return run.out.substr(0, run.out.size() - 1);
  }
};

TEST_F(Batch_test, MixedJobsPrintOneLineEachInInputOrderAndExitWith2) {
  std::vector<std::string> jobs = {"tensile.json", "bad.json", "square.json", "missing.json", "shear.json"};
  std::vector<std::string> args = {"run"};
  args.insert(args.end(), jobs.begin(), jobs.end());
  args.insert(args.end(), {"--jobs", "3"});
  Program_run run = Run_tmet(folder, args);
  EXPECT_EQ(run.exit_status, 2);
  std::vector<std::string> lines = Lines_of(run.out);
  ASSERT_EQ(lines.size(), jobs.size()) << run.out;
  for (size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(json::parse(lines[i])["job"], jobs[i]);
  EXPECT_EQ(lines[0], Single_line("tensile.json"));
  EXPECT_EQ(lines[2], Single_line("square.json"));
  EXPECT_EQ(lines[4], Single_line("shear.json"));
  EXPECT_EQ(json::parse(lines[1])["error"], "bad.json: bad JSON at line 2, column 1: syntax error while parsing "
                                            "object key - unexpected end of input; expected string literal");
  EXPECT_EQ(json::parse(lines[3])["error"], "missing.json: cannot read the job file: No such file or directory");
  // Standard error holds the two failures, in input order, and nothing else
  // (it is no terminal here, so no progress is shown).
  std::vector<std::string> errors = Lines_of(run.err);
  ASSERT_EQ(errors.size(), 2u) << run.err;
  EXPECT_EQ(errors[0], "tmet: " + json::parse(lines[1])["error"].get<std::string>());
  EXPECT_EQ(errors[1], "tmet: " + json::parse(lines[3])["error"].get<std::string>());
}

TEST_F(Batch_test, EveryJobStartsFromAFreshComponentState) {
  // The settings file holds no record for the shear test, so its result
  // names are whatever the state held before: nothing in a fresh state, but
  // the tensile names if the tensile job had run in the same state.
  Program_run run = Run_tmet(folder, {"run", "tensile.json", "shear.json", "--jobs", "1"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::string> lines = Lines_of(run.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(json::parse(lines[1])["results"], json::array());
  EXPECT_EQ(lines[1], Single_line("shear.json"));
}

TEST_F(Batch_test, ManyJobsOnManyThreadsGiveTheResultsOfSingleRuns) {
  std::vector<std::string> args = {"run"};
  for (int i = 0; i < 24; ++i) args.push_back(i % 2 == 0 ? "tensile.json" : "square.json");
  args.insert(args.end(), {"--jobs", "8", "--json"});
  Program_run run = Run_tmet(folder, args);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::string> lines = Lines_of(run.out);
  ASSERT_EQ(lines.size(), 24u);
  std::string tensile = Single_line("tensile.json"), square = Single_line("square.json");
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], i % 2 == 0 ? tensile : square) << "job " << i;
}

// Lines completed out of order by many workers, failures among them, still
// come out whole and in input order, on standard output and standard error.
class Batch_threads_test : public Batch_test, public ::testing::WithParamInterface<int> {};

TEST_P(Batch_threads_test, FailuresAmongManyJobsKeepTheirPlaces) {
  std::vector<std::string> jobs;
  for (int i = 0; i < 30; ++i) jobs.push_back(i % 5 == 3 ? "bad.json" : i % 2 == 0 ? "tensile.json" : "square.json");
  std::vector<std::string> args = {"run"};
  args.insert(args.end(), jobs.begin(), jobs.end());
  args.insert(args.end(), {"--jobs", std::to_string(GetParam())});
  Program_run run = Run_tmet(folder, args);
  EXPECT_EQ(run.exit_status, 2);
  std::vector<std::string> lines = Lines_of(run.out);
  ASSERT_EQ(lines.size(), jobs.size()) << run.out;
  std::string tensile = Single_line("tensile.json"), square = Single_line("square.json");
  std::string bad_error = "bad.json: bad JSON at line 2, column 1: syntax error while parsing object key - unexpected "
                          "end of input; expected string literal";
  size_t failures = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i] == "bad.json") {
      ++failures;
      EXPECT_EQ(json::parse(lines[i]), json({{"job", "bad.json"}, {"error", bad_error}})) << "job " << i;
    } else {
      EXPECT_EQ(lines[i], jobs[i] == "tensile.json" ? tensile : square) << "job " << i;
    }
  }
  std::vector<std::string> errors = Lines_of(run.err);
  EXPECT_EQ(errors, std::vector<std::string>(failures, "tmet: " + bad_error));
}

INSTANTIATE_TEST_SUITE_P(Threads, Batch_threads_test, ::testing::Values(2, 8, 15));

TEST_F(Batch_test, SettingsSavedFromManyThreadsLeaveAWholeSettingsFile) {
  json settings = {{"load", "负荷"}, {"deformation", "变形"}, {"outputs", {"Fb", "σb", "Fj"}}, {"elastic", "slope"}};
  folder.Write("configure.json", Job_json("拉伸试验", "curve.csv",
                                          {{"settings", settings}, {"specimen", {{"shape", "圆形"}, {"a", 10}}}}));
  std::vector<std::string> args = {"run"};
  for (int i = 0; i < 32; ++i) args.push_back("configure.json");
  args.insert(args.end(), {"--jobs", "8"});
  Program_run run = Run_tmet(folder, args);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // Still the one record of 930 bytes that the folder started with, and a
  // job without a settings block reads the new configuration back.
  EXPECT_EQ(folder.Read("tmet.ini").size(), 930u);
  Program_run reread = Run_tmet(folder, {"run", "tensile.json", "--json"});
  ASSERT_EQ(reread.exit_status, 0) << reread.err;
  EXPECT_EQ(json::parse(reread.out)["results"].size(), 3u);
}

// A job's component calls on the thread that runs the job (the workers of a
// batch), in this process: each job starts from a fresh state whatever the
// thread held, and leaves the thread a fresh state.
class Calling_thread_test : public Batch_test {
 protected:
  // Runs `body` on a new thread (a fresh component state) with the folder's
  // settings file.
  void On_new_thread(const std::function<void()>& body) {
    std::thread worker([&] {
      Set_component_folder(folder.Path().string());
      body();
      Set_component_folder("");
    });
    worker.join();
  }

  Job Job_named(const std::string& name) { return Read_job_file(folder.File(name)); }
};

// Names the methods that ProcName lists: empty when the state was never initialised.
struct Name_listener : Tmet_Listener {
  std::array<Text, 21> names{};
  void ProcName(std::array<Text, 21>& Tmet_name) override { names = Tmet_name; }
};

TEST_F(Calling_thread_test, JobsAnswerAsOnThreadsOfTheirOwnWhateverTheThreadHeld) {
  std::string tensile_alone, shear_alone;
  On_new_thread([&] { tensile_alone = Outcome_json(Run_job(Job_named("tensile.json"))); });
  On_new_thread([&] { shear_alone = Outcome_json(Run_job(Job_named("shear.json"))); });
  ASSERT_EQ(json::parse(shear_alone)["results"], json::array());
  On_new_thread([&] {
    // The thread's state holds the tensile test's configuration, whose
    // result names a shear test without a record would take over.
    {
      Name_listener listener;
      Tmet_Class tmet(&listener);
      ASSERT_TRUE(tmet.Init().Ok());
      Text tensile = u"拉伸试验";
      ASSERT_TRUE(tmet.Set_Proc(tensile).Ok());
    }
    Set_search_kind(Search_kind::Reference);
    for (const char* job : {"shear.json", "tensile.json", "shear.json"}) {
      std::string here =
          Outcome_json(Run_job(Job_named(job), {}, Curve_keeping::Kept, {}, Component_thread::Calling));
      EXPECT_EQ(here, std::string(job) == "shear.json" ? shear_alone : tensile_alone) << job;
      EXPECT_EQ(Current_search_kind(), Search_kind::Reference);
    }
    // What the thread is left with is a fresh state: a new instance's
    // ProcName, raised before any Init, names no method.
    Name_listener listener;
    Tmet_Class tmet(&listener);
    int16_t proc_name = 1;
    ASSERT_TRUE(tmet.Raise_Event(proc_name).Ok());
    EXPECT_EQ(listener.names[0], u"");
  });
}

TEST_F(Calling_thread_test, IsRefusedWhileAnInstanceOfTheThreadIsAliveAndLeavesItsState) {
  On_new_thread([&] {
    Name_listener listener;
    Tmet_Class tmet(&listener);
    ASSERT_TRUE(tmet.Init().Ok());
    try {
      Run_job(Job_named("tensile.json"), {}, Curve_keeping::Kept, {}, Component_thread::Calling);
      ADD_FAILURE() << "the job ran under a live instance";
    } catch (const Host_error& error) {
      EXPECT_EQ(error.File(), folder.File("tensile.json"));
      EXPECT_NE(std::string(error.what()).find("still in use"), std::string::npos) << error.what();
    }
    listener.names = {};
    int16_t proc_name = 1;
    ASSERT_TRUE(tmet.Raise_Event(proc_name).Ok());
    EXPECT_EQ(listener.names[0], u"拉伸试验");
  });
}

}  // namespace

namespace {

// The lines of standard error other than jobs out of memory (a fatal error
// of the C library may end in ": out of memory" too).
std::string Unexpected_lines(const std::string& err) {
  std::string unexpected;
  for (const std::string& line : Lines_of(err))
    if (!(line.starts_with("tmet: job") && line.ends_with(": out of memory"))) unexpected += line + "\n";
  return unexpected;
}

constexpr int Jobs_short_of_memory = 400;

// A folder of 400 jobs of one curve.
void Write_jobs_short_of_memory(const Job_folder& folder) {
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "σb(Mpa)"}});
  folder.Write("curve.csv", Peak_curve_csv(4000, 1000, 0.0001, 100000));
  for (int k = 0; k < Jobs_short_of_memory; ++k)
    folder.Write("job" + std::to_string(k) + ".json",
                 Job_json("拉伸试验", "curve.csv", {{"specimen", {{"shape", "圆形"}, {"a", 10}}}}));
}

// A batch that ran short of memory: every job has its line in input order,
// and each that failed has one error line that says why.
void Expect_jobs_failed_alone(const Program_run& run) {
  ASSERT_EQ(run.signal, 0) << Unexpected_lines(run.err);
  std::vector<std::string> lines = Lines_of(run.out);
  ASSERT_EQ(lines.size(), static_cast<size_t>(Jobs_short_of_memory)) << run.err.substr(0, 2000);
  size_t failed = 0;
  for (int k = 0; k < Jobs_short_of_memory; ++k) {
    json line = json::parse(lines[static_cast<size_t>(k)]);
    EXPECT_EQ(line["job"], "job" + std::to_string(k) + ".json");
    if (line.contains("error")) ++failed;
  }
  std::vector<std::string> errors = Lines_of(run.err);
  EXPECT_EQ(errors.size(), failed);
  for (const std::string& error : errors) {
    bool named = error.ends_with(": out of memory") || error.find(": cannot start a thread: ") != std::string::npos;
    EXPECT_TRUE(named && error.rfind("tmet: job", 0) == 0) << error;
  }
  EXPECT_EQ(run.exit_status, failed == 0 ? 0 : 2);
}

// A batch of many threads short of memory: a job that cannot get memory or
// a thread fails alone with that reason, every job still has its line in
// input order, and the program ends by itself, never by an abort. The 200
// threads of a batch under a limit of 1500 MB find the memory running out
// as they start, each at another moment: four batches run at once, four
// times over, so that some threads start just as it does (once a thread
// that could not register the clean-up of its state ended the program, in
// about one batch of three run so).
TEST(Batch_short_of_memory, FailsJobsAloneAndGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator is limited instead (Run_tmet_short_of_memory):
  // one batch shows that jobs fail alone.
  constexpr int At_once = 1;
  constexpr int Rounds = 1;
#else
  constexpr int At_once = 4;
  constexpr int Rounds = 4;
#endif
  std::vector<Job_folder> folders(At_once);
  for (const Job_folder& folder : folders) Write_jobs_short_of_memory(folder);
  std::vector<std::string> args = {"run"};
  for (int k = 0; k < Jobs_short_of_memory; ++k) args.push_back("job" + std::to_string(k) + ".json");
  args.insert(args.end(), {"--jobs", "200"});
  for (int round = 0; round < Rounds && !HasFailure(); ++round) {
    std::vector<Program_run> runs(At_once);
    std::vector<std::thread> batches;
    for (int b = 0; b < At_once; ++b)
      batches.emplace_back([&, b] { runs[b] = Run_tmet_short_of_memory(folders[b], args, 1500ull << 20); });
    for (std::thread& batch : batches) batch.join();
    for (const Program_run& run : runs) Expect_jobs_failed_alone(run);
  }
}

}  // namespace
