#include "jobs/job_curve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace tmet::jobs {

namespace {

std::optional<double> Positive_value(const Specimen_value& value) {
  double number = 0;
  if (const double* given = std::get_if<double>(&value)) number = *given;
  else if (const std::string* text = std::get_if<std::string>(&value)) {
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  }
  if (number > 0 && std::isfinite(number)) return number;
  return std::nullopt;
}

// The cross-section of a round bar (diameter a) or a rectangle (a by b).
std::optional<double> Specimen_area(const Job& job) {
  const std::string* shape = std::get_if<std::string>(&job.specimen[0]);
  std::optional<double> a = Positive_value(job.specimen[1]), b = Positive_value(job.specimen[2]);
  if (!shape || !a) return std::nullopt;
  if (*shape == "圆形") return std::numbers::pi * *a * *a / 4;
  if (*shape == "矩形" && b) return *a * *b;
  return std::nullopt;
}

// The channel a settings name picks: by its name in the curve file, or,
// where the job names the channels for the component itself ("channels"),
// the column of that name in its list; nothing for a name not in the list.
std::optional<Channel_request> Settings_channel(const Job& job, const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  if (!job.channels) return Channel_request{*name, "", {}, {}};
  auto found = std::find(job.channels->begin(), job.channels->end(), *name);
  if (found == job.channels->end()) return std::nullopt;
  return Channel_request{std::to_string(found - job.channels->begin() + 1), "", {}, {}};
}

}  // namespace

Curve_request Curve_request_of(const Job& job) {
  Curve_request request = job.curve_request;
  if (job.settings) {
    if (!request.load) request.load = Settings_channel(job, job.settings->load);
    if (!request.deformation) request.deformation = Settings_channel(job, job.settings->deformation);
  }
  request.specimen_gauge_mm = Positive_value(job.specimen[3]);
  if (!request.specimen_gauge_mm) request.specimen_gauge_mm = Positive_value(job.specimen[5]);
  request.specimen_area_mm2 = Specimen_area(job);
  return request;
}

Curve_table Read_job_curve(Job& job, const Curve_reading& reading) {
  return std::move(Read_job_export(job, reading).table);
}

Export_reading Read_job_export(Job& job, const Curve_reading& reading) {
  Export_reading curve = Read_machine_export(job.curve_path, Curve_request_of(job), reading);
  bool named = job.curve_request.load || job.curve_request.deformation;
  if (named && !job.settings) job.settings = Job_settings{};
  if (job.curve_request.load && !job.settings->load) job.settings->load = curve.load_name;
  if (job.curve_request.deformation && !job.settings->deformation) job.settings->deformation = curve.deformation_name;
  return curve;
}

}  // namespace tmet::jobs
