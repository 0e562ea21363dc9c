// Helpers of the tmet end-to-end tests: a temporary folder that holds the
// job files and the settings file of one test, a runner of the built tmet
// program in that folder, a writer of settings records (the file layout is
// the component's external interface, so a test can give a method its
// configuration without the dialogs), and small curve builders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A fresh temporary folder, removed afterwards. tmet runs with it as its
// working folder and as its component folder (TMET_FOLDER).
class Job_folder {
 public:
  Job_folder();
  ~Job_folder();
  Job_folder(const Job_folder&) = delete;
  Job_folder& operator=(const Job_folder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  // The names of the files in the folder, sorted.
  std::vector<std::string> Files() const;

 private:
  std::filesystem::path path_;
};

struct Program_run {
  int exit_status = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string out;
  std::string err;
};

// Runs tmet with the arguments in the folder (TMET_FOLDER set to it);
// environment holds "NAME=value" to set and "-NAME" to remove a variable.
Program_run Run_tmet(const Job_folder& folder, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {});
// The same for another program (a copy of tmet, tmet-qt).
Program_run Run_program(const std::string& program, const Job_folder& folder, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment = {});
// The same with the file-size limit (RLIMIT_FSIZE) set to most_bytes.
Program_run Run_tmet_with_file_size_limit(const Job_folder& folder, const std::vector<std::string>& args,
                                          uint64_t most_bytes);

// The same short of memory: the address space limited to most_bytes
// (RLIMIT_AS; in a sanitizer build, the sanitizer's allocator limited by
// its resident size instead). Never under TMET_TEST_WRAPPER, whose tools
// need the address space themselves.
Program_run Run_tmet_short_of_memory(const Job_folder& folder, const std::vector<std::string>& args,
                                     uint64_t most_bytes);

// The same with standard output going to /dev/full, where every write fails.
Program_run Run_tmet_into_full_device(const Job_folder& folder, const std::vector<std::string>& args);

// The lines of a text without their newlines.
std::vector<std::string> Lines_of(const std::string& text);

// A method's configuration as the settings file stores it.
struct Test_configuration {
  std::vector<std::string> names;                 // Jg_name from slot 0 (UTF-8)
  std::vector<int16_t> main_menu_en = {0, -1, -1, 0};
  std::vector<int16_t> sub_menu_en = {0, 0, 0, 0, 0};
  float elastic_low = 0;                          // Elastic_pct(0), (1)
  float elastic_high = 0;
  uint8_t x_channel = 1;                          // Xy_ch(0,0), deformation
  uint8_t y_channel = 0;                          // Xy_ch(0,1), load
};

// Writes record `record` (1..5) of tmet.ini in the folder; records before it
// that the file lacks are written empty.
void Write_settings_record(const Job_folder& folder, int record, const Test_configuration& configuration);

// A curve CSV with the header "负荷,变形": load rising on a straight line
// load = slope * deformation over `rising` rows with the deformation step
// `step`, then falling back by the same steps over `falling` rows.
std::string Peak_curve_csv(int rising, int falling, double step, double slope);

// The warnings of a job's standard evaluation (its --json output), one a line.
std::string Warnings_text(const nlohmann::json& out);

// Those of them that the plausibility checks gave (a value outside the
// range of metals, compression loads recorded negative, a fixed modulus).
std::vector<std::string> Plausibility_warnings_of(const nlohmann::json& out);

// A curve CSV with the header "负荷,变形": a straight rise of 200 N per
// 0.001 mm over rows 0..100, then 200 rows of 0.005 mm hardening from 20 kN
// towards 30 kN (20 + 10·(1 − e^(−r/40)) kN).
std::string Rise_and_hardening_csv();

// A job file text for a method and a curve, with extra top-level fields.
std::string Job_json(const std::string& method, const std::string& curve,
                     const nlohmann::json& extra = nlohmann::json::object());

// A recorded curve of tests/data/recorded (by its file name) as a job's
// curve file, "负荷,变形" in N and mm, converted as Recorded_curve does
// (standard_curves.h): the sheets over their 50 mm gauge, the 1045 bars over
// 25.4 mm, the 6061 plates as a round bar of 6.35 mm over 25.4 mm.
std::string Recorded_curve_csv(const std::string& file);

// The job's specimen of a recorded curve: sizes as its source gives them
// (for the 6061 plates the bar above).
nlohmann::json Recorded_specimen(const std::string& file);

// A text with every run of blanks and line breaks as one blank, so that a
// sentence wrapped over lines reads whole.
std::string Flowing(const std::string& text);

// The whole text of a PDF (pdftotext), flowing.
std::string Document_text(const std::string& pdf);
