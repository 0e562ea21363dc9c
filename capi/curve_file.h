// A curve file read for a C host as a job reads its curve: a CSV file, a
// machine's export or an .xlsx sheet, its load and deformation channels
// named as a job's curve block names them, with their units, and turned
// into newtons and millimetres, with the metadata lines the file holds.
#pragma once

#include <string>
#include <vector>

#include <tmet/tmet.h>

namespace tmet::bindings {

struct Curve_file {
  std::vector<double> load;         // N, the curve's 32-bit floats widened
  std::vector<double> deformation;  // mm
  std::string load_name;            // the channels as the file names them
  std::string deformation_name;
  std::vector<std::string> metadata;
};

// Reads the file at path. curve_json is a job's "curve" block without its
// "file" (NULL or "" for none); a channel it does not name is the file's
// first (load) or second (deformation) column. specimen (NULL, or
// TMET_SPECIMEN_COUNT values) gives the gauge and the area a strain or a
// stress channel is multiplied by when the block states none. A Host_error
// names the file or the block's field and the problem.
Curve_file Read_curve_file_for_c(const std::string& path, const char* curve_json, const tmet_value* specimen);

}  // namespace tmet::bindings
