#include "jobs/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <tmet/temporary_files.h>

#include "jobs/host_error.h"
#include "jobs/output_file.h"

namespace tmet::jobs {

void Write_file_atomically(const std::string& path, const std::string& content, const std::string& what) {
  Output_target output = Output_target_of(path, what);
  // Leftovers of killed writes of this file go first; a write in progress
  // (another run) holds its temporary file and keeps it.
  tmet::Remove_stale_temporaries(output.path);
  std::string temp;
  int fd = tmet::Create_temporary_beside(output.path, temp);
  if (fd < 0) throw Host_error(path, "cannot write the " + what + ": " + std::strerror(errno));
  size_t written = 0;
  while (written < content.size()) {
    ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  int saved = errno;
  mode_t mask = ::umask(0);  // a new file gets the permissions of any new file
  ::umask(mask);
  mode_t mode = output.exists ? output.mode : (0666 & ~mask);
  bool ok = written == content.size() && ::fchmod(fd, mode) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), output.path.c_str()) == 0) return;
  saved = errno ? errno : saved;
  ::unlink(temp.c_str());
  throw Host_error(path, "cannot write the " + what + ": " + std::strerror(saved));
}

}  // namespace tmet::jobs

