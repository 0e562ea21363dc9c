#include "capi/curve_file.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "capi/component_session.h"
#include "jobs/host_error.h"
#include "jobs/job_file.h"
#include "jobs/job_curve.h"
#include "jobs/machine_export.h"

namespace tmet::bindings {

using namespace tmet::jobs;

namespace {

// The job the block makes: its curve request with the specimen's values.
Job Job_of_block(const std::string& path, const char* curve_json, const tmet_value* specimen) {
  nlohmann::json block = nlohmann::json::object();
  if (curve_json != nullptr && *curve_json != '\0') {
    block = Parse_job_json(curve_json, "curve");
  }
  if (!block.is_object()) throw Host_error("curve", "the curve block must be a JSON object");
  if (block.contains("file")) throw Host_error("curve", "unknown field \"curve.file\" (the file is given as its path)");
  block["file"] = path;
  Job job = Read_job_value({{"method", ""}, {"curve", block}}, "curve");
  if (specimen != nullptr)
    for (size_t k = 0; k < job.specimen.size(); ++k) job.specimen[k] = Specimen_value_of(specimen[k], k);
  return job;
}

std::vector<double> Widened(const Curve_table& table, const std::string& name, const std::string& path,
                            const char* what) {
  auto found = std::find(table.names.begin(), table.names.end(), name);
  if (found == table.names.end())
    throw Host_error(path, std::string("the ") + what + " channel \"" + name +
                               "\" holds a value in its first row only: it is no channel of the curve");
  const std::vector<float>& channel = table.channels[static_cast<size_t>(found - table.names.begin())];
  return std::vector<double>(channel.begin(), channel.end());
}

}  // namespace

Curve_file Read_curve_file_for_c(const std::string& path, const char* curve_json, const tmet_value* specimen) {
  Job job = Job_of_block(path, curve_json, specimen);
  Curve_request request = Curve_request_of(job);
  if (!request.load) request.load = Channel_request{"1", "", {}, {}};
  if (!request.deformation) request.deformation = Channel_request{"2", "", {}, {}};
  Export_reading reading = Read_machine_export(job.curve_path, request);
  Curve_file curve;
  curve.load_name = *reading.load_name;
  curve.deformation_name = *reading.deformation_name;
  curve.load = Widened(reading.table, curve.load_name, path, "load");
  curve.deformation = Widened(reading.table, curve.deformation_name, path, "deformation");
  curve.metadata = std::move(reading.table.metadata);
  return curve;
}

}  // namespace tmet::bindings
