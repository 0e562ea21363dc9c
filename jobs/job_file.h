// Reading a job file: the UTF-8 JSON that names the method, the curve file,
// the channel names, an optional settings block, the operator's marks and the
// specimen values of one evaluation.
//
// Conventions: texts stay UTF-8 here (the component's UTF-16 starts in
// run_job); rows and channels are 0-based as the component counts them; a
// missing entry reads as its empty value (0 for marks, empty for specimen
// values, "left as the dialog shows it" for settings).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <nlohmann/json_fwd.hpp>

#include "jobs/job.h"

namespace tmet::jobs {

// Reads and checks a job file; a Host_error names the file and the problem
// (missing file, bad JSON with its line and column, a field of a wrong type).
Job Read_job_file(const std::string& path);

// The same for job text already in memory; path names it in errors and is
// the base of a relative curve path.
Job Parse_job_text(const std::string& text, const std::string& path);

// Arrays and objects nest at most this deep in a job (a job itself needs 3).
inline constexpr int Most_json_depth = 100;

// The JSON value of a job's text, or of one of its blocks given alone: a
// Host_error naming path for bad JSON (with its line and column), a key
// given twice in one object, or nesting deeper than Most_json_depth. What
// it returns nests no deeper, so that copying, printing or destroying it
// never recurses far.
nlohmann::json Parse_job_json(std::string_view text, const std::string& path);

// The same for a job already read as a JSON value.
Job Read_job_value(const nlohmann::json& root, const std::string& path);

// 1-based line and column (in characters) of the character at a 0-based byte
// offset of a UTF-8 text.
struct Text_position {
  size_t line = 1;
  size_t column = 1;
};
Text_position Position_of_byte(const std::string& text, size_t offset);

}  // namespace tmet::jobs

