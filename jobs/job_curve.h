// Reading a job's curve file as the job asks: the channels its curve block
// or its settings name, in the units they give, with the specimen's gauge
// and area for a strain or a stress channel.
#pragma once

#include "jobs/curve_csv.h"
#include "jobs/job_file.h"
#include "jobs/machine_export.h"

namespace tmet::jobs {

// What the job asks of its curve: the curve block's request, the settings'
// channel names where the block names none, the specimen's gauge (gauge,
// else l0) and area (a round bar's or a rectangle's, from a and b).
Curve_request Curve_request_of(const Job& job);

// Reads the job's curve; a channel the curve block names becomes the
// settings' load or deformation channel where the settings name none.
Curve_table Read_job_curve(Job& job, const Curve_reading& reading = {});

// The same with the names of the channels the request resolved.
Export_reading Read_job_export(Job& job, const Curve_reading& reading = {});

}  // namespace tmet::jobs
