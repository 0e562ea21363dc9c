// A test written as a job file of the tmet program (and read back), so that
// a test from the workstation can be run by tmet and a stored configuration
// keeps the job file's form.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "studio/model/studio_test.h"

namespace tmet::studio {

// The settings block in the job file's form.
nlohmann::json Settings_json(const jobs::Job_settings& settings);

// The "standard" block in the job file's form.
nlohmann::json Standard_block_json(const jobs::Standard_job& standard);

// The job: method, curve (as given; an object when the test's curve block
// named channels, naming them with the units the written curve holds them
// in, N and mm), channels, settings, marks, specimen, and the standard block
// when the test has one.
nlohmann::json Job_json(const Studio_test& test, const std::string& curve_file);

// The settings block read back from its JSON text; where names the text in errors.
jobs::Job_settings Settings_of_json(const std::string& text, const std::string& where);

// Writes the job file and its curve (CSV, shortest float texts) beside it;
// a Host_error names the file that could not be written. Each file is
// written to a temporary name and renamed, so nothing is left half-written.
void Write_job_files(const Studio_test& test, const std::string& job_path, const std::string& curve_path);

// The curve as CSV text: the names line, then one line per row.
std::string Curve_csv_text(const jobs::Curve_table& curve);

// Writes text to path through a temporary file in the same folder.
void Write_file_whole(const std::string& path, const std::string& text);

}  // namespace tmet::studio

