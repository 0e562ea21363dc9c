// A test as the operator's workstation keeps it: the specimen values, the
// method and its configuration, the curve, the operator's marks and what the
// last evaluation answered. Plain data, free of widgets and of the database.
//
// Conventions: texts are UTF-8; rows and channels 0-based as the component
// counts them; the curve holds loads in N and deformations in mm.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "jobs/curve_csv.h"
#include "jobs/job_file.h"
#include "jobs/run_job.h"
#include <tmet/text.h>

namespace tmet::studio {

// The specimen values of the specimen form; Val1 of Set_Data is built from
// them (shape, a, b, gauge, -, L0, Lu).
struct Specimen {
  std::string shape = "圆形";  // 圆形 round, 矩形 rectangular, 管形 tube, "area": a is the area
  double a = 0;      // diameter, thickness or outer diameter (mm), or the area (mm²)
  double b = 0;      // width or wall thickness (mm)
  double gauge = 0;  // gauge length of the extensometer (mm)
  double l0 = 0;     // original gauge length for the elongation after fracture (mm)
  double lu = 0;     // gauge length after fracture (mm)
};

// The operator's marks: the five point slots of S_point_ptr / S_point_ch and
// the elastic segment of Two_point_ptr / Two_point_ch, each with whether the
// operator has set it.
struct Studio_marks {
  std::array<jobs::Mark_point, 5> points{};
  std::array<bool, 5> point_set{};
  jobs::Segment_mark segment;
  bool segment_set = false;
};

// What one evaluation answered: the session's outcome itself, as tmet's run
// of the same job gives it (the report's fields beside it, job_read, the
// curve, the menus and the standard evaluation, are filled when a report or
// a figure is made), and the failure a component method returned. The
// series file stores status, area, results, points, line, messages and
// error; a test read from it has the rest empty.
struct Test_result : jobs::Job_outcome {
  std::string error;  // a failure a component method returned
};

struct Studio_test {
  long long id = 0;         // row in the database, 0 when not stored
  std::string name;         // the specimen's name in its series
  std::string source;       // the file it came from
  std::string method = "拉伸试验";
  std::optional<jobs::Job_settings> settings;  // the configuration, as a settings block
  std::optional<jobs::Standard_job> standard;  // the job's options of the standards evaluation
  std::vector<std::string> channels;     // names passed to Set_Data_Ch
  // The load and deformation channels the job's curve block named, by
  // their names in the curve, in N and mm: the units the curve holds them in.
  jobs::Curve_request curve_request;
  // Shared by the copies of the test (the series, the exports' lists, the
  // outcome drawn): its samples are held once.
  jobs::Shared_curve curve = jobs::No_curve();
  Studio_marks marks;
  Specimen specimen;
  std::optional<Test_result> result;
};

// Reads a job file (its curve, settings, marks and specimen) or a curve file
// (.csv: the method and configuration stay as the caller has them), a long
// curve on several threads; a Host_error names the file and the problem.
Studio_test Open_test_file(const std::string& path);

// The job the test would be as a job file for the tmet program, curve_path
// naming its curve file.
jobs::Job Job_of(const Studio_test& test, const std::string& curve_path);

}  // namespace tmet::studio

