// What tmet prints for a job: the readable table, or the output object as
// one line of JSON. Every float is the component's 32-bit value written in
// the shortest form that reads back as the same 32-bit float ("45.123", not
// "45.12300109863281"); a non-finite value is written as null in JSON.
#pragma once

#include <string>

#include "jobs/job_outcome.h"

namespace tmet::jobs {

// Shortest round-trip text of a 32-bit float ("0.5", "78.53982", "-0").
std::string Float_text(float value);

// The English meaning of a message the component showed, or "" for another.
std::string Message_meaning_text(const std::string& message);

// The output object of a job, one line, no newline.
std::string Outcome_json(const Job_outcome& outcome);

// The line printed in a batch for a job that could not be run.
std::string Failure_json(const std::string& job, const std::string& error);

// The readable report: results, status, messages and the settings file.
std::string Outcome_table(const Job_outcome& outcome);

}  // namespace tmet::jobs

