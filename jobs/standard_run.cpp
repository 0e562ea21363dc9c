/*
 * Builds the Standard_report of a tensile or compression job from the curve and the method's
 * outcome. The menus name the load and deformation channels, which are widened to double in
 * buffers owned by the thread and evaluated with options and a specimen derived from the job. A
 * tensile job then gets its further quantities and a comparison with the method, which may run
 * beside each other because both read the finished result. The plausibility warnings are appended
 * only after that work has been joined.
 */
#include "jobs/standard_run.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "jobs/specimen_check.h"
#include "jobs/standard_further_run.h"
#include "platform/huge_pages.h"
#include "platform/side_work.h"
#include "platform/thread_storage.h"

namespace tmet::jobs {

namespace {

// The double copies of the channels live on with the thread, so that a
// batch of jobs does not map fresh pages for every curve.
struct Standard_copies {
  std::vector<double> F, x, crosshead;
};

Standard_copies& Standard_buffers() {
  // The initial-exec model reaches the variable at a fixed offset from the thread pointer. Only a
  // pointer is thread-local, which takes little of the static TLS space.
  [[gnu::tls_model("initial-exec")]] static thread_local Standard_copies* buffers = nullptr;
  return Thread_object(buffers);
}

using namespace tmet::standard;

// Text counts only when all of it is a number: "0.2" gives 0.2, but "0.2%" and " 0.2" give
// nothing, since from_chars skips no spaces and must end at the last character.
std::optional<double> Number_of(const Specimen_value& value) {
  if (const double* number = std::get_if<double>(&value)) return *number;
  if (const std::string* text = std::get_if<std::string>(&value)) {
    double number = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error == std::errc() && end == text->data() + text->size()) return number;
  }
  return std::nullopt;
}

std::optional<double> Positive(const Specimen_value& value) {
  auto number = Number_of(value);
  // The comparison drops NaN, and isfinite drops infinity, which from_chars accepts as the text
  // "inf".
  if (number && *number > 0 && std::isfinite(*number)) return number;
  return std::nullopt;
}

// Keeps the order of first mention. The comparison is exact, which suffices for "0.2" and "0.20"
// because both parse to the same double.
void Add_once(std::vector<double>& list, double value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// A text of the method's settings that is a positive number ("0.2"), else nothing.
std::optional<double> Typed_extension(const std::string& text) { return Positive(Specimen_value(text)); }

// Extensions come from the method's settings first, then from the symbols in the report list.
// Without a "standard" block the remaining options keep their defaults.
Options Options_of(const Job& job, Test_kind kind) {
  Options options;
  options.kind = kind;
  if (job.settings) {
    if (job.settings->specified)
      for (const std::string& text : *job.settings->specified)
        if (auto e = Typed_extension(text)) Add_once(options.plastic_extensions_percent, *e);
    if (job.settings->total)
      if (auto e = Typed_extension(*job.settings->total)) Add_once(options.total_extensions_percent, *e);
  }
  if (!job.standard) return options;
  const Standard_job& s = *job.standard;
  if (s.band_percent) {
    // Percent becomes a fraction here, and GPa becomes MPa below: a band of 10 to 40 gives 0.1 to
    // 0.4, and a modulus of 206 gives 206000.
    options.band_lower = (*s.band_percent)[0] / 100;
    options.band_upper = (*s.band_percent)[1] / 100;
  }
  if (s.fixed_E_GPa) options.fixed_modulus = Fixed_modulus{*s.fixed_E_GPa * 1000, s.through_origin};
  options.extensometer_removed_at_mm = s.extensometer_removed_at_mm;
  if (s.report)
    for (const std::string& symbol : *s.report) {
      // The lead follows the kind of test. In tension "Rp0.5" adds 0.5 % to the plastic extensions
      // even when the settings do not list it.
      auto plastic = Extension_of_symbol(symbol, kind == Test_kind::Compression ? "Rpc" : "Rp");
      auto total = Extension_of_symbol(symbol, kind == Test_kind::Compression ? "Rtc" : "Rt");
      if (plastic) Add_once(options.plastic_extensions_percent, *plastic);
      if (total) Add_once(options.total_extensions_percent, *total);
    }
  return options;
}

// The specimen as the method's results take it: a size with a problem is
// none (jobs/specimen_check.h), and the method's area only when the sizes it
// comes from are usable.
Specimen Specimen_of(const Job& job, const Job_outcome& outcome) {
  Specimen specimen;
  Specimen_review review = Review_specimen(job);
  auto usable = [&](size_t slot) { return review.problems[slot].empty() ? Positive(review.values[slot]) : std::nullopt; };
  // The tensile strength "σb" stands for any result that needs the area: if a size it depends on
  // has a problem, the area is passed as 0 instead of the method's figure.
  specimen.area_mm2 = Size_reason(job, review, "σb").empty() ? outcome.area : 0;
  auto gauge = usable(3);
  specimen.L0_mm = usable(5);
  specimen.Lu_mm = usable(6);
  // Without a usable gauge length L0 takes its place, and 0 stands for neither.
  specimen.gauge_length_mm = gauge ? *gauge : specimen.L0_mm.value_or(0);
  return specimen;
}

// The symbol of a result name without its unit: "σp0.2(MPa)" gives "σp0.2".
std::string Bare_symbol(const std::string& name) { return name.substr(0, name.find('(')); }

// A tensile strength or elongation of the method beside the standard
// quantity of its meaning.
void Add_counterpart(Method_answer& m, const std::string& name, float value) {
  // The length 3 is in bytes, as "σ" takes two in UTF-8: "σp0.2(MPa)" becomes "σp0.2", whose rest
  // after 3 bytes is "0.2", giving "Rp0.2". A bare "σp" has no counterpart.
  std::string symbol = Bare_symbol(name);
  std::string standard;
  if (symbol == "σsu") standard = "ReH";
  else if (symbol == "σsL") standard = "ReL";
  else if (symbol == "δgt") standard = "Agt";
  else if (symbol.rfind("σp", 0) == 0 && symbol.size() > 3) standard = "Rp" + symbol.substr(3);
  else if (symbol.rfind("σt", 0) == 0 && symbol.size() > 3) standard = "Rt" + symbol.substr(3);
  if (symbol == "σb") m.Rm_MPa = value;
  if (!standard.empty()) m.counterparts.push_back({symbol, standard, value});
}

Method_answer Method_answer_of(const Job& job, const Job_outcome& outcome, bool compression, uint8_t load,
                               uint8_t deformation) {
  Method_answer m;
  m.status = outcome.status;
  for (const Named_result& result : outcome.results) {
    std::string name = result.name;
    // Zero, negative and non-finite results are treated as not given, so they are not compared.
    bool has_value = result.value > 0 && std::isfinite(result.value);
    if (!has_value) continue;
    if (name.rfind(compression ? "Ec(" : "E(", 0) == 0 && !m.E_GPa) m.E_GPa = result.value;
    // The first match is kept. Widening to double before the factor of 1000 keeps the product in
    // double precision: 12.5 becomes 12500 N.
    if (name.rfind(compression ? "Fpc" : "Fp", 0) == 0 && !m.Fp_N) m.Fp_N = static_cast<double>(result.value) * 1000;
    if (!compression && name.rfind("Fb", 0) == 0 && !m.Fm_N) m.Fm_N = static_cast<double>(result.value) * 1000;
    if (!compression && name.rfind("δ", 0) == 0) m.elongations.push_back(name.substr(0, name.find('(')));
    if (!compression) Add_counterpart(m, name, result.value);
  }
  // Set from the outputs asked for, so it holds even when the method found no yield point.
  if (!compression && job.settings && job.settings->outputs)
    for (const std::string& symbol : *job.settings->outputs) m.yield_asked |= symbol == "σsu" || symbol == "σsL";
  const Line_report& line = outcome.line;
  // The line is stored as deformation, load, deformation, load. If the method drew load along x,
  // the coordinates are swapped; a line on other channels is left out.
  if (line.Drawn()) {
    if (line.x_channel == deformation && line.y_channel == load)
      m.line = std::array<double, 4>{line.x[0], line.y[0], line.x[1], line.y[1]};
    else if (line.x_channel == load && line.y_channel == deformation)
      m.line = std::array<double, 4>{line.y[0], line.x[0], line.y[1], line.x[1]};
  }
  bool by_hand = job.settings && job.settings->elastic && job.settings->elastic->mode == Elastic_setting::Mode::Manual;
  // The segment's rows count only in manual mode and when they span more than one row.
  if (by_hand && job.segment.last_row > job.segment.first_row) {
    m.segment_first_row = job.segment.first_row;
    m.segment_last_row = job.segment.last_row;
  }
  return m;
}

// The channel the job names as the crosshead, when the curve has it.
std::optional<size_t> Crosshead_channel(const Job& job, const Job_outcome& outcome) {
  if (!job.standard || !job.standard->crosshead) return std::nullopt;
  const std::vector<std::string>& names = outcome.channel_names;
  auto at = std::find(names.begin(), names.end(), *job.standard->crosshead);
  // The names are a separate list from the channels, so a found name may still lie past the last
  // channel.
  if (at == names.end() || static_cast<size_t>(at - names.begin()) >= outcome.curve->channels.size()) return std::nullopt;
  return static_cast<size_t>(at - names.begin());
}

}  // namespace

// The pointers lead into result.results, so they hold only while the report lives and that vector
// is unchanged. An asked symbol that was not evaluated is left out.
std::vector<const Quantity*> Standard_report::Reported() const {
  std::vector<const Quantity*> shown;
  for (const Quantity& q : result.results)
    if (!report || std::find(report->begin(), report->end(), q.symbol) != report->end()) shown.push_back(&q);
  return shown;
}

std::optional<Standard_report> Standard_report_of(const Job& given, const Job_outcome& outcome) {
  // The specimen as the component took it (an English shape name in its words).
  Job job = given;
  job.specimen = Review_specimen(given).values;
  bool compression = job.method == "压缩试验";
  if (!compression && job.method != "拉伸试验") return std::nullopt;
  if (!outcome.menus) return std::nullopt;
  uint8_t load = outcome.menus->y_channel, deformation = outcome.menus->x_channel;
  // Both indexes are checked before they select a channel below.
  if (load >= outcome.curve->channels.size() || deformation >= outcome.curve->channels.size()) return std::nullopt;

  Standard_report report;
  report.load_channel = load;
  report.deformation_channel = deformation;
  report.options = Options_of(job, compression ? Test_kind::Compression : Test_kind::Tension);
  if (job.standard) report.report = job.standard->report;
  const std::vector<float>& F32 = outcome.curve->channels[load];
  const std::vector<float>& x32 = outcome.curve->channels[deformation];
  auto& [F, x, crosshead] = Standard_buffers();
  // A long curve's two copies are written beside each other.
  bool threaded = F32.size() >= Rows_for_side_threads();
  // The side work touches only x while this thread fills F; Finish must come before the evaluation
  // reads x.
  Side_work copy_x(
      [&] {
        Reserve_on_huge_pages(x, x32.size());
        x.assign(x32.begin(), x32.end());
      },
      threaded);
  Reserve_on_huge_pages(F, F32.size());
  F.assign(F32.begin(), F32.end());
  copy_x.Finish();
  // The buffer still holds the previous job's crosshead; without clearing, a job that names none
  // would be evaluated with it.
  crosshead.clear();
  std::optional<size_t> crosshead_channel = Crosshead_channel(job, outcome);
  if (crosshead_channel) {
    const std::vector<float>& h32 = outcome.curve->channels[*crosshead_channel];
    crosshead.assign(h32.begin(), h32.end());
  }
  report.specimen = Specimen_of(job, outcome);
  report.result = Evaluate_curve(F, x, crosshead, report.specimen, report.options);
  // A name the curve lacks does not stop the evaluation, which has run with an empty crosshead
  // channel.
  if (job.standard && job.standard->crosshead && !crosshead_channel)
    report.result.warnings.push_back("\"standard.crosshead\" names no channel of the curve (\"" + *job.standard->crosshead +
                                     "\"): the extension is not carried on past the extensometer");
  // The comparison with the method reads the curve beside the further
  // quantities.
  Side_work comparison(
      [&] {
        Method_answer method = Method_answer_of(job, outcome, compression, load, deformation);
        report.method_warnings = Method_warnings(method, report.result, F, x);
      },
      !compression && threaded);
  if (!compression) report.further = Standard_further_of(job, outcome, F, x, report);
  comparison.Finish();
  std::vector<std::string> implausible = Plausibility_warnings(
      report.result, Specimen_of(job, outcome), job.standard ? job.standard->material : std::nullopt);
  // Appending may reallocate the warnings, so it waits until the comparison no longer reads the
  // result.
  report.result.warnings.insert(report.result.warnings.end(), implausible.begin(), implausible.end());
  return report;
}

void Prepare_standard_buffers() { Standard_buffers(); }

// Assigning empty vectors frees their storage, where clear() would keep the capacity. The next
// evaluation on this thread allocates again.
void Release_standard_buffers() { Standard_buffers() = Standard_copies(); }

}  // namespace tmet::jobs

