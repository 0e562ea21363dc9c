// tmet: the reference host of the test-method component. It runs job files
// through the component as a testing-machine application would and prints
// what the component answered.
//
//   tmet run JOB.json [--json] [--plot OUT.svg|.png|.pdf] [--report OUT.pdf [--template T.json]] [--lang zh|en]
//            [--search fast|reference] [--search-threads N] [--true-curve OUT.csv]
//   tmet run JOB1.json JOB2.json ... [--jobs N] [--json] [--report OUT.pdf [--template T.json]] [--lang zh|en]
//   tmet validate [FOLDER...] [--without-builtin] [--report OUT.pdf]
//   tmet info
//   tmet dialog METHOD [--tab N] [--screenshot FILE.png] [--folder DIR]
//   tmet --version | --help;  tmet COMMAND --help
//
// Every error is one line "tmet: WHAT: problem" on standard error and exit
// status 2, a standard output that cannot be written too; success is 0.
//
// TMET_FOLDER, when set, is the folder used in place of the component's own
// (where the settings file tmet.ini lives).
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/memory_reserve.h"
#include "jobs/atomic_file.h"
#include "jobs/batch.h"
#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/output_file.h"
#include "jobs/specimen_table.h"
#include "jobs/standard_further_output.h"
#include "jobs/standard_further_run.h"
#include "jobs/validation.h"
#if defined(TMET_HOST_HAS_FIGURES)
#include "job_figures/job_files_out.h"
#endif
#if defined(TMET_HOST_LINKED_COMPONENT)
#include "host/qt_program.h"
#endif

#if defined(TMET_HOST_HAS_QT) || defined(TMET_HOST_HAS_FIGURES)
#include <dlfcn.h>
#endif
#include <tmet/component_folder.h>
#include <tmet/search_kind.h>
#include <tmet/version.h>

namespace tmet::host {

using namespace tmet::jobs;
#if defined(TMET_HOST_HAS_FIGURES)
using namespace tmet::job_figures;
using tmet::figure::Figure_language;
#endif

namespace {

const char* const Run_usage =
    "usage: tmet run JOB.json [--json] [--plot OUT.svg|OUT.png|OUT.pdf] [--report OUT.pdf [--template T.json]]\n"
    "                [--lang zh|en] [--search fast|reference] [--search-threads N] [--true-curve OUT.csv]\n"
    "       tmet run JOB1.json JOB2.json ... [--jobs N] [--json] [--report OUT.pdf [--template T.json]]\n"
    "                [--lang zh|en]\n"
    "       tmet run --table SPECIMENS.csv [--jobs N] [--json] [--csv RESULTS.csv] [--report OUT.pdf]\n";
const char* const Validate_usage = "       tmet validate [FOLDER...] [--without-builtin] [--report OUT.pdf]\n";
const char* const Info_usage = "       tmet info\n";
const char* const Dialog_usage = "       tmet dialog METHOD [--tab N] [--screenshot FILE.png] [--folder DIR]\n";
const char* const Usage_end =
    "       tmet --version\n"
    "errors: one line \"tmet: WHAT: problem\" on standard error, exit status 2\n"
    "environment: TMET_FOLDER  folder of the settings file tmet.ini (default: the component's folder when\n"
    "             writable, else $XDG_CONFIG_HOME/tmet or ~/.config/tmet)\n"
    "manual: man tmet\n";

std::string Usage() { return std::string(Run_usage) + Validate_usage + Info_usage + Dialog_usage + Usage_end; }

// "tmet COMMAND --help": the usage of that command.
bool Wants_help(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--help" || args[i] == "-h") return true;
  return false;
}

int Command_help(const char* usage) {
  std::string text(usage);
  if (text.front() == ' ') text.replace(0, text.find_first_not_of(' '), "usage: ");
  std::cout << text << Usage_end;
  return 0;
}

// Reads the value of an option given as "--name value" or "--name=value".
bool Option_value(const std::vector<std::string>& args, size_t& i, std::string_view name, std::string& value) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) throw Host_error(std::string(name), "needs a value");
    value = args[++i];
    return true;
  }
  if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// The value of a count option (--jobs, --search-threads): 1 to 256.
unsigned Count_of(const std::string& option, const std::string& text) {
  char* end = nullptr;
  long count = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || count < 1 || count > 256)
    throw Host_error(option, "needs a number from 1 to 256, not \"" + text + "\"");
  return static_cast<unsigned>(count);
}

// The files written besides the output: a figure, a report, their language.
struct File_options {
  std::string plot;
  std::string report;
  std::string language = "zh";
  bool language_given = false;
  std::string report_template;
};

#if defined(TMET_HOST_HAS_QT) || defined(TMET_HOST_HAS_FIGURES)
// Where a library tmet loads lies: in the installed layout, the file
// folder/name of the library folder beside the program's own folder;
// otherwise where the build made it.
std::string Library_path(const std::string& folder_and_name, const char* built) {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return built;
  std::filesystem::path installed = program.parent_path() / TMET_PROGRAM_TO_LIB / folder_and_name;
  return std::filesystem::is_regular_file(installed, error) ? installed.string() : built;
}
#endif

// Two outputs in one file (also by another path to it, or a link): one
// would be written over the other.
void Check_distinct_outputs(const std::vector<std::pair<const char*, std::string>>& outputs) {
  std::vector<std::pair<const char*, std::filesystem::path>> seen;
  for (const auto& [option, path] : outputs) {
    if (path.empty()) continue;
    std::error_code error;
    std::filesystem::path where = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    if (error) where = path;
    for (const auto& [earlier, place] : seen)
      if (place == where)
        throw Host_error(option, "\"" + Excerpt(path) + "\" is the file of " + earlier + " too: give each its own file");
    seen.emplace_back(option, where);
  }
}

void Add_file_writer(const File_options& files, Run_options& options) {
  if (!files.report_template.empty() && files.report.empty())
    throw Host_error("--template", "shapes a report: give --report OUT.pdf too");
  if (files.plot.empty() && files.report.empty()) return;
#if defined(TMET_HOST_HAS_FIGURES)
  Output_files out{files.plot, files.report,
                   files.language == "en" ? Figure_language::English : Figure_language::Chinese, files.language_given,
                   files.report_template};
  // The figure library is loaded here only: the jobs that write no figure
  // start without mapping Qt and its libraries, most of a short job's time.
  std::string option = files.plot.empty() ? "--report" : "--plot";
  std::string module_path = Library_path(std::string("tmet/") + TMET_FIGURES_MODULE_NAME, TMET_FIGURES_MODULE);
  void* module = ::dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw Host_error(option, std::string("cannot load the figure library: ") + ::dlerror());
  using Check_entry = void (*)(const Output_files*);
  using Write_entry = void (*)(const Output_files*, const std::vector<Job_outcome>*);
  auto check = reinterpret_cast<Check_entry>(::dlsym(module, "Tmet_check_output_files"));
  auto write = reinterpret_cast<Write_entry>(::dlsym(module, "Tmet_write_output_files"));
  if (!check || !write) throw Host_error(option, "the figure library lacks its entry points");
  check(&out);
  options.write_files = [out, write](const std::vector<Job_outcome>& outcomes) { write(&out, &outcomes); };
#elif defined(TMET_HOST_LINKED_COMPONENT)
  (void)options;
  Hand_over_to_qt_program(files.plot.empty() ? "--report" : "--plot");
#else
  (void)options;
  throw Host_error(files.plot.empty() ? "--report" : "--plot",
                   "drawing needs Qt 6 Gui and Svg, which this build of tmet lacks (install qt6-base-dev and "
                   "qt6-svg-dev and build again)");
#endif
}

// Writes the true curve of a tensile job's standard evaluation as CSV after
// the job ran, besides the other files.
void Add_true_curve_writer(const std::string& path, Run_options& options) {
  if (path.empty()) return;
  auto others = options.write_files;
  options.write_files = [path, others](const std::vector<Job_outcome>& outcomes) {
    if (others) others(outcomes);
    if (outcomes.empty()) return;
    const Job_outcome& outcome = outcomes.front();
    if (!outcome.standard || !outcome.standard->further)
      throw Host_error("--true-curve", "the true curve is made for tensile jobs only");
    Write_file_atomically(path, True_curve_csv(True_curve_of(outcome)), "true curve");
  };
}

int Run_command(const std::vector<std::string>& args) {
  Run_options options;
  File_options files;
  std::string true_curve;
  std::vector<std::string> paths;
  std::string table;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string value;
    if (args[i] == "--json") options.json = true;
    else if (Option_value(args, i, "--table", value)) table = value;
    else if (Option_value(args, i, "--csv", value)) options.results_csv = value;
    else if (Option_value(args, i, "--plot", value)) files.plot = value;
    else if (Option_value(args, i, "--report", value)) files.report = value;
    else if (Option_value(args, i, "--lang", value)) {
      if (value != "zh" && value != "en") throw Host_error("--lang", "must be zh or en, not \"" + value + "\"");
      files.language = value;
      files.language_given = true;
    } else if (Option_value(args, i, "--template", value)) {
      files.report_template = value;
    } else if (Option_value(args, i, "--jobs", value)) {
      options.jobs = Count_of("--jobs", value);
    } else if (Option_value(args, i, "--search-threads", value)) {
      Set_search_threads(Count_of("--search-threads", value));
    } else if (Option_value(args, i, "--true-curve", value)) {
      true_curve = value;
    } else if (Option_value(args, i, "--search", value)) {
      if (!Parse_search_choice(value, options.search))
        throw Host_error("--search", "must be fast or reference, not \"" + value + "\"");
    } else if (args[i].size() > 1 && args[i][0] == '-') throw Host_error(args[i], "unknown option");
    else paths.push_back(args[i]);
  }
  if (!table.empty() && !paths.empty()) throw Host_error("--table", "runs the specimens of a table, not job files too");
  if (table.empty() && paths.empty()) throw Host_error("run", "no job file given");
  if (!options.results_csv.empty()) (void)Output_target_of(options.results_csv, "results CSV");
  std::vector<Job_entry> entries;
  for (const std::string& path : paths) entries.push_back({path, {}});
  for (Table_row& row : table.empty() ? std::vector<Table_row>() : Read_specimen_table(table))
    entries.push_back({table + " " + row.id, std::move(row.job)});
  if (!files.plot.empty() && entries.size() > 1) throw Host_error("--plot", "draws one job, not a batch");
  if (!true_curve.empty() && entries.size() > 1) throw Host_error("--true-curve", "writes one job's curve, not a batch's");
  Check_distinct_outputs({{"--plot", files.plot}, {"--report", files.report}, {"--true-curve", true_curve},
                          {"--csv", options.results_csv}});
  Add_file_writer(files, options);
  Add_true_curve_writer(true_curve, options);
  Set_memory_reserve_check(Took_from_memory_reserve);
  return Run_jobs(entries, options);
}

// The reference cases that come with tmet: installed beside the program's
// data, else in the source tree it was built from.
std::string Builtin_references() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    std::filesystem::path installed =
        (program.parent_path() / TMET_PROGRAM_TO_DATA / "tmet" / "validation").lexically_normal();
    if (std::filesystem::is_regular_file(installed / "references.json", error)) return installed.string();
  }
  return TMET_VALIDATION_DIR;
}

void Write_validation_report(const std::string& path, const Validation_run& run) {
#if defined(TMET_HOST_HAS_FIGURES)
  std::string module_path = Library_path(std::string("tmet/") + TMET_FIGURES_MODULE_NAME, TMET_FIGURES_MODULE);
  void* module = ::dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw Host_error("--report", std::string("cannot load the figure library: ") + ::dlerror());
  using Write_entry = void (*)(const std::string*, const Validation_run*);
  auto write = reinterpret_cast<Write_entry>(::dlsym(module, "Tmet_write_validation_pdf"));
  if (!write) throw Host_error("--report", "the figure library lacks its entry points");
  write(&path, &run);
#else
  (void)path;
  (void)run;
  throw Host_error("--report", "a PDF report needs Qt 6 Gui and Svg, which this build of tmet lacks");
#endif
}

// The validation runs its jobs on a settings file of its own in a new
// folder, so that the user's settings are neither read nor changed.
struct Scratch_folder {
  std::string path;
  Scratch_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tmet-validate-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw Host_error("validate", "cannot make a temporary folder");
    path = pattern;
  }
  ~Scratch_folder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

int Validate_command(const std::vector<std::string>& args) {
  std::vector<std::string> folders;
  std::string report;
  bool builtin = true;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string value;
    if (args[i] == "--without-builtin") builtin = false;
    else if (Option_value(args, i, "--report", value)) report = value;
    else if (args[i].size() > 1 && args[i][0] == '-') throw Host_error(args[i], "unknown option");
    else folders.push_back(args[i]);
  }
  if (builtin) folders.insert(folders.begin(), Builtin_references());
  if (folders.empty()) throw Host_error("validate", "no reference folder given");
  if (!report.empty() && std::filesystem::path(report).extension() != ".pdf")
    throw Host_error("--report", "must name a .pdf file");
#if defined(TMET_HOST_LINKED_COMPONENT)
  if (!report.empty()) Hand_over_to_qt_program("--report");
#endif
  Scratch_folder scratch;
  Set_component_folder(scratch.path);
  Validation_run run = Validate_folders(folders);
  std::cout << Validation_table(run) << std::flush;
  if (!report.empty()) Write_validation_report(report, run);
  return run.Passed() ? 0 : 1;
}

int Info_command(const std::vector<std::string>& args) {
  if (args.size() > 1) throw Host_error(args[1], "info takes no arguments");
  Folder_choice choice = Component_folder_choice();
  std::string why = choice.reason == Folder_reason::Set_by_host ? "TMET_FOLDER is set" : Folder_reason_text(choice);
  std::cout << "component folder  " << choice.folder << '\n'
            << "chosen because    " << why << '\n'
            << "settings file     " << Component_file_path("tmet.ini") << '\n'
            << "version           " << TMET_VERSION << '\n';
  return 0;
}

int Dialog_command(const std::vector<std::string>& args) {
  if (args.size() < 2) throw Host_error("dialog", "no method given");
#if defined(TMET_HOST_HAS_QT)
  std::vector<std::string> words = args;
  words.front() = "tmet dialog";
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The Qt backend is loaded here only: the other commands start without
  // mapping Qt and its libraries, most of a short job's time.
  void* backend = ::dlopen(Library_path(TMET_QT_LIBRARY_NAME, TMET_QT_LIBRARY).c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!backend) throw Host_error("dialog", std::string("cannot load the Qt backend: ") + ::dlerror());
  using Dialog_entry = int (*)(int, char**);
  auto run = reinterpret_cast<Dialog_entry>(::dlsym(backend, "Tmet_qt_run_dialog_command"));
  if (!run) throw Host_error("dialog", std::string("the Qt backend lacks its dialog command: ") + ::dlerror());
  return run(static_cast<int>(words.size()), argv.data());
#elif defined(TMET_HOST_LINKED_COMPONENT)
  Hand_over_to_qt_program("dialog");
#else
  throw Host_error("dialog", "showing a settings dialog needs the Qt backend, which this build of tmet lacks "
                             "(install qt6-base-dev and build again)");
#endif
}

int Main(const std::vector<std::string>& args) {
  if (const char* folder = std::getenv("TMET_FOLDER"); folder != nullptr && *folder != '\0')
    Set_component_folder(folder);
  if (args.empty()) {
    std::cerr << Usage();
    return 2;
  }
  const std::string& command = args.front();
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << Usage();
    return 0;
  }
  if (command == "--version") {
    std::cout << "tmet " << TMET_VERSION << '\n';
    return 0;
  }
  if (command == "run") return Wants_help(args) ? Command_help(Run_usage) : Run_command(args);
  if (command == "validate") return Wants_help(args) ? Command_help(Validate_usage) : Validate_command(args);
  if (command == "info") return Wants_help(args) ? Command_help(Info_usage) : Info_command(args);
  if (command == "dialog") return Wants_help(args) ? Command_help(Dialog_usage) : Dialog_command(args);
  throw Host_error(command, "unknown command (run, validate, info or dialog)");
}

// Whether all of standard output was written; if not, says so: a result
// that did not reach its reader is a failure, not a success.
bool Output_written() {
  bool lost_before = !std::cout.good();
  errno = 0;
  std::cout.flush();
  if (std::cout.good()) return true;
  int error_number = errno;
  std::cerr << "tmet: standard output: cannot write the output"
            << (lost_before || error_number == 0 ? std::string() : std::string(": ") + std::strerror(error_number))
            << '\n';
  return false;
}

}  // namespace

}  // namespace tmet::host

int main(int argc, char** argv) {
  // A write beyond the file-size limit then fails with EFBIG and is reported
  // as a file error, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  int status = 2;
  try {
#if defined(TMET_HOST_LINKED_COMPONENT)
    tmet::host::Keep_command_line(argv);
    tmet::host::Place_component_library();
#endif
    status = tmet::host::Main(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const tmet::jobs::Host_error& error) {
    std::cerr << error.Line() << '\n';
  } catch (const std::exception& error) {
    std::cerr << "tmet: " << error.what() << '\n';
  }
  status = tmet::host::Output_written() ? status : 2;
#if defined(TMET_HOST_LINKED_COMPONENT)
  // Everything is written and flushed: the process ends without freeing
  // what it holds one object at a time (about 0.2 ms after a batch).
  std::_Exit(status);
#else
  return status;
#endif
}
