#include "host_test_support.h"

#include <sys/resource.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "command_output.h"
#include "platform/text.h"
#include "standard_curves.h"

using namespace tmet;

namespace {

std::string Read_whole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

constexpr size_t Record_size = 930;
constexpr size_t Text_field = 30;

void Put_text(std::string& record, size_t offset, const std::string& utf8) {
  std::string field = Text_to_gbk(Utf8_to_text(utf8));
  if (field.size() > Text_field) throw std::invalid_argument("a settings text longer than 30 bytes: " + utf8);
  field.resize(Text_field, ' ');
  record.replace(offset, Text_field, field);
}

void Put_int16(std::string& record, size_t offset, int16_t value) {
  auto bits = static_cast<uint16_t>(value);
  record[offset] = static_cast<char>(bits & 0xFF);
  record[offset + 1] = static_cast<char>(bits >> 8);
}

void Put_float(std::string& record, size_t offset, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (size_t b = 0; b < 4; ++b) record[offset + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
}

std::string Settings_record(const Test_configuration& configuration) {
  std::string record(Record_size, '\0');
  for (size_t i = 0; i < 9; ++i) Put_text(record, i * Text_field, "");
  for (size_t i = 0; i < 4; ++i) Put_int16(record, 270 + 2 * i, configuration.main_menu_en.at(i));
  for (size_t i = 0; i < 5; ++i) Put_int16(record, 278 + 2 * i, configuration.sub_menu_en.at(i));
  for (size_t i = 0; i < 20; ++i)
    Put_text(record, 288 + i * Text_field, i < configuration.names.size() ? configuration.names[i] : "");
  Put_float(record, 918, configuration.elastic_low);
  Put_float(record, 922, configuration.elastic_high);
  record[926] = static_cast<char>(configuration.x_channel);
  record[927] = 0;
  record[928] = static_cast<char>(configuration.y_channel);
  record[929] = 0;
  return record;
}

}  // namespace

Job_folder::Job_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tmet-host-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

Job_folder::~Job_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void Job_folder::Write(const std::string& name, const std::string& content) const {
  std::filesystem::create_directories((path_ / name).parent_path());
  std::ofstream file(path_ / name, std::ios::binary);
  file << content;
  if (!file) throw std::runtime_error("cannot write " + name);
}

std::string Job_folder::Read(const std::string& name) const { return Read_whole(path_ / name); }

std::vector<std::string> Job_folder::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

struct Resource_limit {
  int resource = RLIMIT_FSIZE;
  uint64_t most = 0;  // none when 0
};

Program_run Run_tmet_in(const Job_folder& folder, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment, Resource_limit limit_of_run,
                        bool wrapped = true, const char* standard_output = nullptr,
                        const std::string& program = TMET_PROGRAM) {
  // The captured output goes beside the folder, not into it, so that tests
  // can look at exactly the files tmet wrote.
  std::string out_path = standard_output != nullptr ? standard_output : folder.Path().string() + ".stdout";
  std::string err_path = folder.Path().string() + ".stderr";
  // TMET_TEST_WRAPPER (say "valgrind --error-exitcode=99 -q") runs tmet
  // under another program; its words go before tmet's.
  std::vector<std::string> argv_texts;
  if (const char* wrapper = std::getenv("TMET_TEST_WRAPPER"); wrapper != nullptr && wrapped) {
    std::istringstream words(wrapper);
    for (std::string word; words >> word;) argv_texts.push_back(word);
  }
  argv_texts.push_back(program);
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : argv_texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::string folder_setting = "TMET_FOLDER=" + folder.Path().string();

  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start tmet");
  if (child == 0) {
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(folder.Path().c_str()) != 0)
      ::_exit(127);
    ::putenv(folder_setting.data());
    for (const std::string& change : environment) {
      if (change.rfind('-', 0) == 0) ::unsetenv(change.c_str() + 1);
      else ::putenv(const_cast<char*>(change.c_str()));
    }
    if (limit_of_run.most > 0) {
      struct rlimit limit{limit_of_run.most, limit_of_run.most};
      if (::setrlimit(limit_of_run.resource, &limit) != 0) ::_exit(127);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Program_run run;
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.err = Read_whole(err_path);
  if (standard_output != nullptr) return run;
  run.out = Read_whole(out_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return run;
}

}  // namespace

Program_run Run_tmet(const Job_folder& folder, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment) {
  return Run_tmet_in(folder, args, environment, {});
}

Program_run Run_program(const std::string& program, const Job_folder& folder, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment) {
  return Run_tmet_in(folder, args, environment, {}, true, nullptr, program);
}

Program_run Run_tmet_with_file_size_limit(const Job_folder& folder, const std::vector<std::string>& args,
                                          uint64_t most_bytes) {
  return Run_tmet_in(folder, args, {}, {RLIMIT_FSIZE, most_bytes});
}

Program_run Run_tmet_short_of_memory(const Job_folder& folder, const std::vector<std::string>& args,
                                     uint64_t most_bytes) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's shadow memory needs terabytes of address space: its
  // allocator is limited instead, and answers null (std::bad_alloc) past it.
  std::string limit = "ASAN_OPTIONS=" + std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                      ":allocator_may_return_null=1:soft_rss_limit_mb=" + std::to_string(most_bytes >> 20);
  return Run_tmet_in(folder, args, {limit, "LIBC_FATAL_STDERR_=1"}, {}, false);
#else
  // LIBC_FATAL_STDERR_: a fatal error of the C library goes to standard
  // error, where the test shows it, instead of the terminal.
  return Run_tmet_in(folder, args, {"LIBC_FATAL_STDERR_=1"}, {RLIMIT_AS, most_bytes}, false);
#endif
}

Program_run Run_tmet_into_full_device(const Job_folder& folder, const std::vector<std::string>& args) {
  return Run_tmet_in(folder, args, {}, {}, true, "/dev/full");
}

std::vector<std::string> Lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

void Write_settings_record(const Job_folder& folder, int record, const Test_configuration& configuration) {
  std::string content = folder.Exists("tmet.ini") ? folder.Read("tmet.ini") : std::string();
  size_t end = static_cast<size_t>(record) * Record_size;
  if (content.size() < end) content.resize(end, '\0');
  content.replace(end - Record_size, Record_size, Settings_record(configuration));
  folder.Write("tmet.ini", content);
}

std::string Peak_curve_csv(int rising, int falling, double step, double slope) {
  std::ostringstream csv;
  csv << "负荷,变形\n";
  for (int r = 0; r <= rising; ++r) csv << slope * step * r << ',' << step * r << '\n';
  for (int r = 1; r <= falling; ++r) csv << slope * step * (rising - r) << ',' << step * (rising + r) << '\n';
  return csv.str();
}

std::string Job_json(const std::string& method, const std::string& curve, const nlohmann::json& extra) {
  nlohmann::json job = extra;
  job["method"] = method;
  job["curve"] = curve;
  return job.dump(2);
}

std::string Recorded_curve_csv(const std::string& file) { return Curve_csv(Recorded_curve(file)); }

std::string Flowing(const std::string& text) {
  std::string out;
  for (char c : text) {
    bool blank = c == ' ' || c == '\n' || c == '\f' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

std::string Document_text(const std::string& pdf) { return Flowing(Output_of("pdftotext '" + pdf + "' -")); }

nlohmann::json Recorded_specimen(const std::string& file) {
  if (file == "bezborodow_St1594.csv") return {{"shape", "矩形"}, {"a", 2.9}, {"b", 11.7}, {"gauge", 50}};
  if (file == "bezborodow_Al5005.csv") return {{"shape", "矩形"}, {"a", 3.0}, {"b", 11.9}, {"gauge", 50}};
  if (file == "gibbons_1045N_1.csv")
    return {{"shape", "圆形"}, {"a", 7.13}, {"gauge", 25.4}, {"l0", 25.4}, {"lu", 32.3}};
  if (file == "gibbons_1045N_2.csv")
    return {{"shape", "圆形"}, {"a", 7.08}, {"gauge", 25.4}, {"l0", 25.4}, {"lu", 30.2}};
  if (file == "gibbons_1045N_3.csv")
    return {{"shape", "圆形"}, {"a", 7.23}, {"gauge", 25.4}, {"l0", 25.4}, {"lu", 30.1}};
  return {{"shape", "圆形"}, {"a", 6.35}, {"gauge", 25.4}};
}

std::string Warnings_text(const nlohmann::json& out) {
  std::string all;
  for (const nlohmann::json& warning : out["standard"]["warnings"]) all += warning.get<std::string>() + "\n";
  return all;
}

std::vector<std::string> Plausibility_warnings_of(const nlohmann::json& out) {
  std::vector<std::string> found;
  for (const nlohmann::json& warning : out["standard"]["warnings"]) {
    std::string text = warning.get<std::string>();
    if (text.find("lies outside") != std::string::npos || text.find("recorded negative") != std::string::npos ||
        text.find("fixed modulus") != std::string::npos)
      found.push_back(text);
  }
  return found;
}

std::string Rise_and_hardening_csv() {
  std::string csv = "负荷,变形\n";
  for (int r = 0; r <= 100; ++r) csv += std::to_string(200.0 * r) + "," + std::to_string(0.001 * r) + "\n";
  for (int r = 1; r <= 200; ++r)
    csv += std::to_string(20000 + 10000 * (1 - std::exp(-r / 40.0))) + "," + std::to_string(0.1 + 0.005 * r) + "\n";
  return csv;
}
