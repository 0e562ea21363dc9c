/*
 * Keeps the file name raw and escapes and cuts it only when a message is built, so File() still
 * gives the name that was passed in.
 */
#include "jobs/host_error.h"

#include <tmet/excerpt.h>

namespace tmet::jobs {

Host_error::Host_error(std::string file, const std::string& what)
    : std::runtime_error(what), file_(std::move(file)) {}

Host_error::Host_error(std::string file, const std::string& what, tmet::Tmet_error_kind kind)
    : std::runtime_error(what), file_(std::move(file)), kind_(kind) {}

std::string Host_error::Shown_file() const { return Excerpt_of(file_, Most_shown_file_characters); }

std::string Host_error::Line() const { return "tmet: " + Shown_file() + ": " + what(); }

}  // namespace tmet::jobs

