#include "host/host_error.h"

Host_error::Host_error(std::string file, const std::string& what)
    : std::runtime_error(what), file_(std::move(file)) {}

std::string Host_error::Line() const { return "tmet: " + file_ + ": " + what(); }
