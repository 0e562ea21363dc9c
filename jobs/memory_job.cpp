/*
 * Builds a Job from JSON fields and a Curve_table from two arrays of doubles, and maps method
 * aliases to names through one static table. Fields given as text are parsed first and then take
 * the path of the object form. A problem in the fields or the values is thrown as a Host_error
 * under the name the caller passes. Run_on_fresh_state resets the calling thread's state first and
 * runs the work only if that succeeded.
 */
#include "jobs/memory_job.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <tmet/thread_state.h>
#include "jobs/host_error.h"

namespace tmet::jobs {


namespace {

// The English aliases of the methods, in the component's order.
const std::vector<std::pair<std::string, std::string>>& Aliases() {
  static const std::vector<std::pair<std::string, std::string>> aliases = {
      {"tensile", "拉伸试验"}, {"compression", "压缩试验"}, {"bend3", "三点弯曲试验"},
      {"bend4", "四点弯曲试验"}, {"shear", "剪切试验"},      {"fatigue", "低周疲劳试验"}};
  return aliases;
}

}  // namespace

std::string Method_name_of(const std::string& method) {
  // The match is exact, so "Bend3" comes back unchanged.
  for (const auto& [alias, name] : Aliases())
    if (alias == method) return name;
  return method;
}

std::string Method_aliases() {
  std::string list;
  for (const auto& alias : Aliases()) list += (list.empty() ? "" : ", ") + alias.first;
  return list;
}

Job Job_of_fields(nlohmann::json fields, const std::string& name) {
  if (!fields.is_object()) throw Host_error(name, "the job fields must be a JSON object");
  if (fields.contains("curve")) throw Host_error(name, "unknown field \"curve\" (the curve is given as arrays)");
  // fields was taken by value, so the entry added here does not show in the caller's object.
  fields["curve"] = "";
  return Read_job_value(fields, name);
}

Job Job_of_fields(const std::string& fields_json, const std::string& name) {
  return Job_of_fields(Parse_job_json(fields_json, name), name);
}

namespace {

std::vector<float> Channel_of(const double* values, size_t rows, const char* what, const std::string& name) {
  std::vector<float> channel(rows);
  for (size_t r = 0; r < rows; ++r) {
    // Checked before the cast, because converting a double beyond the float range is undefined
    // behaviour. Infinity is refused as well, while NaN compares false and passes. Rows count from
    // 0 in the message.
    if (std::fabs(values[r]) > std::numeric_limits<float>::max())
      throw Host_error(name, std::string("\"") + what + "\" row " + std::to_string(r) +
                                 " is beyond the 32-bit float range");
    channel[r] = static_cast<float>(values[r]);  // the curve's own precision
  }
  return channel;
}

}  // namespace

Curve_table Curve_of_arrays(const double* load, const double* deformation, size_t rows, const std::string& name) {
  Curve_table curve;
  curve.names = {"负荷", "变形"};
  curve.channels.push_back(Channel_of(load, rows, "load", name));
  curve.channels.push_back(Channel_of(deformation, rows, "deformation", name));
  return curve;
}

Job_outcome Run_on_fresh_state(const std::function<Job_outcome()>& work) {
  Tmet_status reset = Reset_thread_state();
  if (!reset.Ok()) throw Host_error("evaluate", reset.message, reset.error);
  return work();
}

}  // namespace tmet::jobs
