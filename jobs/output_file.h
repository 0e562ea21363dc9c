// Where an output file of tmet (the plot) goes: the regular file at the path,
// or the file a symbolic link there leads to (the link stays). Anything else
// at the path (a device such as /dev/null, a FIFO, a folder) is refused, as
// is a read-only file or a folder that cannot be written, so that a write
// never replaces what isn't a regular file.
#pragma once

#include <string>
#include <sys/types.h>

namespace tmet::jobs {

struct Output_target {
  std::string path;       // the file that is written
  bool exists = false;    // it is there already; its mode is kept
  mode_t mode = 0;
};

// The target of a write to path; a Host_error naming path and the problem.
// kind names the file in messages ("plot").
Output_target Output_target_of(const std::string& path, const std::string& kind);

}  // namespace tmet::jobs

