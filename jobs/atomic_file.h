// Writing an output file (a figure, a report) whole or not at all: through a
// temporary file in the same folder renamed over the target, so that a
// failed run leaves no half-written file (and a killed one a temporary file
// that the next write of the same file removes, see <tmet/temporary_files.h>). A symbolic link at the path is
// written through and an existing file keeps its mode; anything but a
// regular file there is refused (see output_file.h).
#pragma once

#include <string>

namespace tmet::jobs {

// A Host_error naming path on failure ("cannot write the WHAT: reason").
void Write_file_atomically(const std::string& path, const std::string& content, const std::string& what);

}  // namespace tmet::jobs

