// Jobs held in memory, for the hosts that hold their curves as arrays (the
// C interface, the Python package): a job's fields without a curve file, a curve given
// as two arrays of doubles, method names by their short English aliases, and
// a job run on a fresh component state exactly as a job of `tmet run` is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "jobs/curve_csv.h"
#include "jobs/job_file.h"
#include "jobs/run_job.h"

namespace tmet::jobs {

// The method name passed to Set_Proc for an alias ("tensile" 拉伸试验,
// "compression", "bend3", "bend4", "shear", "fatigue"); any other text is
// returned as it is.
std::string Method_name_of(const std::string& method);
// "tensile, compression, bend3, bend4, shear, fatigue".
std::string Method_aliases();

// Reads the fields of a job file other than "curve" (method, channels,
// settings, marks, specimen, standard) from a JSON object, or its text; a
// Host_error names `name` and the field that is wrong, with the words a job
// file gets.
Job Job_of_fields(nlohmann::json fields, const std::string& name);
Job Job_of_fields(const std::string& fields_json, const std::string& name);

// The curve of two channels, "负荷" (load, N) and "变形" (deformation, mm),
// narrowed to 32-bit floats as the CSV reader narrows them: a value beyond
// the float range is refused (a Host_error naming `name`, the array and the
// row); NaN is handed on, and the component refuses it.
Curve_table Curve_of_arrays(const double* load, const double* deformation, size_t rows, const std::string& name);

// Runs `work` on the calling thread after starting its component state
// afresh (Reset_thread_state), so that it answers as a job of `tmet run` on
// its new thread does; a Host_error when the thread's state is in use.
Job_outcome Run_on_fresh_state(const std::function<Job_outcome()>& work);

}  // namespace tmet::jobs
