#include "studio/model/job_json.h"

#include <filesystem>
#include <fstream>

#include "jobs/host_error.h"
#include "jobs/output.h"

namespace tmet::studio {

using namespace tmet::jobs;

using nlohmann::json;

json Settings_json(const Job_settings& settings) {
  json block = json::object();
  if (settings.load) block["load"] = *settings.load;
  if (settings.deformation) block["deformation"] = *settings.deformation;
  if (settings.outputs) block["outputs"] = *settings.outputs;
  if (settings.specified) block["specified"] = *settings.specified;
  if (settings.total) block["total"] = *settings.total;
  if (settings.elastic) {
    switch (settings.elastic->mode) {
      case Elastic_setting::Mode::Manual: block["elastic"] = "manual"; break;
      case Elastic_setting::Mode::Slope: block["elastic"] = "slope"; break;
      case Elastic_setting::Mode::Range: block["elastic"] = {settings.elastic->lower, settings.elastic->upper}; break;
    }
  }
  if (settings.yield_by_hand) block["yield"] = *settings.yield_by_hand ? "manual" : "auto";
  return block;
}

json Standard_block_json(const Standard_job& standard) {
  json block = json::object();
  if (standard.band_percent) block["band"] = *standard.band_percent;
  if (standard.fixed_E_GPa) block["modulus"] = {{"E", *standard.fixed_E_GPa}, {"through_origin", standard.through_origin}};
  if (standard.report) block["report"] = *standard.report;
  if (standard.extensometer_removed_at_mm) block["extensometer_removed_at_mm"] = *standard.extensometer_removed_at_mm;
  if (standard.crosshead) block["crosshead"] = *standard.crosshead;
  return block;
}

json Channel_json(const Channel_request& channel) {
  json block = {{"channel", channel.channel}};
  if (!channel.unit.empty()) block["unit"] = channel.unit;
  if (channel.gauge_mm) block["gauge"] = *channel.gauge_mm;
  if (channel.area_mm2) block["area"] = *channel.area_mm2;
  return block;
}

// The curve file, with the channels the test's curve block names.
json Curve_block_json(const Curve_request& request, const std::string& curve_file) {
  if (!request.load && !request.deformation && !request.sheet) return curve_file;
  json block = {{"file", curve_file}};
  if (request.sheet) block["sheet"] = *request.sheet;
  if (request.load) block["load"] = Channel_json(*request.load);
  if (request.deformation) block["deformation"] = Channel_json(*request.deformation);
  return block;
}

json Job_json(const Studio_test& test, const std::string& curve_file) {
  json job;
  job["method"] = test.method;
  job["curve"] = Curve_block_json(test.curve_request, curve_file);
  job["channels"] = test.channels;
  if (test.settings) job["settings"] = Settings_json(*test.settings);
  json points = json::array();
  for (const Mark_point& point : test.marks.points) points.push_back({point.row, point.channel});
  const Segment_mark& segment = test.marks.segment;
  job["marks"] = {{"points", points}, {"segment", {segment.first_row, segment.last_row, segment.channel}}};
  // A length of 0 is one not given, as the job file leaves it out (b may be 0).
  const Specimen& specimen = test.specimen;
  json values = {{"shape", specimen.shape}, {"b", specimen.b}};
  for (auto [name, value] : {std::pair{"a", specimen.a}, {"gauge", specimen.gauge}, {"l0", specimen.l0}, {"lu", specimen.lu}})
    if (value != 0) values[name] = value;
  job["specimen"] = values;
  if (test.standard) job["standard"] = Standard_block_json(*test.standard);
  return job;
}

Job_settings Settings_of_json(const std::string& text, const std::string& where) {
  json job = {{"method", ""}, {"curve", "-"}};
  job["settings"] = Parse_job_json(text, where);
  Job parsed = Parse_job_text(job.dump(), where);
  return parsed.settings ? *parsed.settings : Job_settings{};
}

std::string Curve_csv_text(const Curve_table& curve) {
  std::string text;
  for (size_t k = 0; k < curve.names.size(); ++k) text += (k ? "," : "") + curve.names[k];
  text += "\n";
  for (size_t r = 0; r < curve.Row_count(); ++r) {
    for (size_t k = 0; k < curve.channels.size(); ++k) text += (k ? "," : "") + Float_text(curve.channels[k][r]);
    text += "\n";
  }
  return text;
}

void Write_file_whole(const std::string& path, const std::string& text) {
  std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw Host_error(path, "cannot be written");
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw Host_error(path, "cannot be written: " + error.message());
  }
}

void Write_job_files(const Studio_test& test, const std::string& job_path, const std::string& curve_path) {
  Write_file_whole(curve_path, Curve_csv_text(*test.curve));
  std::string relative = std::filesystem::path(curve_path).filename().string();
  if (std::filesystem::path(curve_path).parent_path() != std::filesystem::path(job_path).parent_path())
    relative = std::filesystem::absolute(curve_path).string();
  Write_file_whole(job_path, Job_json(test, relative).dump(2) + "\n");
}

}  // namespace tmet::studio

