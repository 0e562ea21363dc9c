#include "studio/model/studio_test.h"

#include <filesystem>

#include "jobs/job_curve.h"

namespace tmet::studio {

using namespace tmet::jobs;

namespace {

double Number_of(const Specimen_value& value) {
  if (const double* number = std::get_if<double>(&value)) return *number;
  return 0;
}

bool Is_job_file(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  return extension == ".json" || extension == ".JSON";
}

Specimen Specimen_of(const Job& job) {
  Specimen specimen;
  if (const std::string* shape = std::get_if<std::string>(&job.specimen[0])) specimen.shape = *shape;
  specimen.a = Number_of(job.specimen[1]);
  specimen.b = Number_of(job.specimen[2]);
  specimen.gauge = Number_of(job.specimen[3]);
  specimen.l0 = Number_of(job.specimen[5]);
  specimen.lu = Number_of(job.specimen[6]);
  return specimen;
}

Studio_marks Marks_of(const Job& job) {
  Studio_marks marks;
  marks.points = job.points;
  for (size_t k = 0; k < 5; ++k) marks.point_set[k] = job.points[k].row != 0;
  marks.segment = job.segment;
  marks.segment_set = job.segment.first_row != 0 || job.segment.last_row != 0;
  return marks;
}

// The channels a curve block named, as the curve read holds them: by name,
// in N and mm (the gauge, the area and the sheet have served).
Curve_request Held_channels(const Curve_request& block, const Export_reading& reading) {
  Curve_request held;
  if (block.load) held.load = Channel_request{*reading.load_name, "N", {}, {}};
  if (block.deformation) held.deformation = Channel_request{*reading.deformation_name, "mm", {}, {}};
  return held;
}

}  // namespace

Studio_test Open_test_file(const std::string& path) {
  Studio_test test;
  test.source = path;
  test.name = std::filesystem::path(path).stem().string();
  if (!Is_job_file(path)) {
    test.curve = Share_curve(Read_machine_export(path, {}, Curve_reading_sharing(1)).table);
    test.channels = test.curve->names;
    return test;
  }
  Job job = Read_job_file(path);
  Export_reading reading = Read_job_export(job, Curve_reading_sharing(1));
  test.curve = Share_curve(std::move(reading.table));
  test.curve_request = Held_channels(job.curve_request, reading);
  test.method = job.method;
  test.settings = job.settings;
  test.standard = job.standard;
  test.channels = job.channels ? *job.channels : test.curve->names;
  test.marks = Marks_of(job);
  test.specimen = Specimen_of(job);
  return test;
}

Job Job_of(const Studio_test& test, const std::string& curve_path) {
  Job job;
  job.path = test.source;
  job.method = test.method;
  job.curve_path = curve_path;
  job.curve_request = test.curve_request;
  job.channels = test.channels;
  job.settings = test.settings;
  job.standard = test.standard;
  job.points = test.marks.points;
  job.segment = test.marks.segment;
  // A length of 0 is one not given (b may be 0).
  auto given = [](double value) { return value != 0 ? Specimen_value(value) : Specimen_value(); };
  job.specimen[0] = test.specimen.shape;
  job.specimen[1] = given(test.specimen.a);
  job.specimen[2] = test.specimen.b;
  job.specimen[3] = given(test.specimen.gauge);
  job.specimen[5] = given(test.specimen.l0);
  job.specimen[6] = given(test.specimen.lu);
  return job;
}

}  // namespace tmet::studio

