/*
 * Evaluates the further quantities of a tensile curve, spreading independent parts over side work
 * when the curve is long. Standard_further_of starts the energy, true curve and rates, computes
 * the n-value and Z itself, and waits for the parts before it reads or changes their results. The
 * uncertainty comes last because it draws on those results. True_curve_of serves callers that hold
 * only a finished outcome, and rebuilds the curve from its stored channels.
 */
#include "jobs/standard_further_run.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/side_work.h"

namespace tmet::jobs {

namespace {

using namespace tmet::standard;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool Is_time_name(const std::string& name) {
  // Only the part before a blank or bracket is compared: "Time (s)" and "T[s]" give "time" and
  // "t", while "time_s" stays whole and does not match.
  std::string word = Lower(name.substr(0, name.find_first_of(" ([")));
  return word == "time" || word == "t" || word == "时间";
}

double Specimen_number(const Specimen_value& value) {
  if (const double* number = std::get_if<double>(&value)) return *number;
  if (const std::string* text = std::get_if<std::string>(&value)) {
    char* end = nullptr;
    double number = std::strtod(text->c_str(), &end);
    // Text counts only if strtod used all of it: "12.5" gives 12.5, "12.5 mm" falls through to 0.
    // Sizes_of takes 0 as no size.
    if (end != text->c_str() && *end == '\0') return number;
  }
  return 0;
}

Section_sizes Sizes_of(const Job& job) {
  const std::string* shape = std::get_if<std::string>(&job.specimen[0]);
  double a = Specimen_number(job.specimen[1]), b = Specimen_number(job.specimen[2]);
  // A size that is missing, unreadable or not positive leads to the default Section_sizes, as does
  // any other shape.
  if (shape && *shape == "圆形" && a > 0) return {Section_sizes::Shape::Round, a, 0};
  if (shape && *shape == "矩形" && a > 0 && b > 0) return {Section_sizes::Shape::Rectangle, a, b};
  return {};
}

}  // namespace

int Time_channel_of(const Job& job, const std::vector<std::string>& names) {
  for (size_t k = 0; k < names.size(); ++k) {
    // A name given by the job must match exactly and turns the guessing off, so a misspelt one
    // gives -1 even if a column "time" exists. The first match wins.
    bool named = job.standard && job.standard->time_channel ? names[k] == *job.standard->time_channel
                                                            : Is_time_name(names[k]);
    if (named) return static_cast<int>(k);
  }
  return -1;
}

True_curve True_curve_of(const Job_outcome& outcome) {
  if (!outcome.standard || !outcome.standard->further) return {};
  const Standard_report& report = *outcome.standard;
  // The channel numbers are checked before they index the curve, whose float columns are then
  // widened to the doubles the evaluation takes.
  if (report.load_channel >= outcome.curve->channels.size() || report.deformation_channel >= outcome.curve->channels.size())
    return {};
  const std::vector<float>& F32 = outcome.curve->channels[report.load_channel];
  const std::vector<float>& x32 = outcome.curve->channels[report.deformation_channel];
  std::vector<double> F(F32.begin(), F32.end()), x(x32.begin(), x32.end());
  return True_stress_strain(F, x, report.specimen, report.result);
}

Standard_further Standard_further_of(const Job& job, const Job_outcome& outcome, std::span<const double> F,
                                     std::span<const double> x, const Standard_report& report) {
  const Standard_result& r = report.result;
  const Specimen& sp = report.specimen;
  Standard_further f;
  Standard_job block = job.standard.value_or(Standard_job{});
  // The n-value, the energy, the true curve and the rates read the curve
  // each on its own: on a long curve they run beside each other.
  bool threaded = F.size() >= Rows_for_side_threads();
  f.print_true_curve = block.true_curve;
  // The side tasks hold references to f and to this function's locals, so each must be finished
  // before they go. They may run at the same time because each writes a different member of f, and
  // none of them touches n, Z or final_section.
  Side_work energy([&] { f.energy = Work_of_curve(F, x, sp, r); }, threaded);
  Side_work true_curve([&] { if (f.print_true_curve) f.true_curve = True_stress_strain(F, x, sp, r); },
                       threaded && f.print_true_curve);
  Side_work rates(
      [&] {
        int time = Time_channel_of(job, outcome.channel_names);
        // Without a usable time column t stays empty and is passed on as it is.
        std::vector<double> t;
        if (time >= 0 && static_cast<size_t>(time) < outcome.curve->channels.size()) {
          const std::vector<float>& column = outcome.curve->channels[static_cast<size_t>(time)];
          t.assign(column.begin(), column.end());
        }
        f.rates = Test_rate_conformity(F, x, t, sp, r);
      },
      threaded);
  f.n = Strain_hardening_exponent(F, x, sp, r, block.n_range.value_or(Hardening_range{}));
  f.final_section = block.final_section;
  f.Z = Reduction_of_area(sp.area_mm2, f.final_section);
  energy.Finish();
  true_curve.Finish();
  int time = Time_channel_of(job, outcome.channel_names);
  if (time >= 0 && static_cast<size_t>(time) < outcome.curve->channels.size())
    f.time_channel = outcome.channel_names[static_cast<size_t>(time)];
  rates.Finish();
  // This must follow rates.Finish(), since the side task assigns the whole of f.rates and would
  // overwrite the more exact reason set here.
  if (block.time_channel && time < 0)
    f.rates.why = {Refusal_code::No_time, "the curve has no column named \"" + *block.time_channel + "\""};
  // Reads n, Z, the final section and the energy through pointers into f, so it has to stay behind
  // the Finish calls.
  f.uncertainty = Expanded_uncertainties(F, x, sp, Sizes_of(job), block.uncertainty, r,
                                         {.n = &f.n, .Z = &f.Z, .final_section = &f.final_section, .energy = &f.energy});
  return f;
}

}  // namespace tmet::jobs
