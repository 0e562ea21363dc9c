/*
 * Opens and reads input files under a size limit and reports each failure as a Host_error carrying
 * the path. Read_input_file gets its descriptor from Open_input_file, which examines the opened
 * descriptor rather than the path, so the file that was checked is the file that is read. The
 * limit is applied to the size at opening and again after each chunk.
 */
#include "jobs/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "jobs/host_error.h"
#include <tmet/excerpt.h>

namespace tmet::jobs {

namespace {

// Limits of whole GiB are shown in GiB, others in MiB rounded down: 2 << 30 gives "2 GiB", 16 <<
// 20 gives "16 MiB".
std::string Size_text(uint64_t bytes) {
  if (bytes >= (uint64_t{1} << 30) && bytes % (uint64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
  return std::to_string(bytes >> 20) + " MiB";
}

Host_error Too_large(const std::string& path, const std::string& kind, uint64_t most) {
  return Host_error(path, "is larger than the " + Size_text(most) + " a " + kind + " may have");
}

}  // namespace

void Fail_too_large(const std::string& path, const std::string& kind, uint64_t most) {
  throw Too_large(path, kind, most);
}

Input_file::~Input_file() {
  // A moved-from object holds -1, so only the last owner closes the descriptor.
  if (fd_ >= 0) ::close(fd_);
}

Input_file Open_input_file(const std::string& path, const std::string& kind, uint64_t most) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw Host_error(path, "cannot read the " + kind + ": " + std::strerror(errno));
  struct stat info{};
  bool stated = ::fstat(fd, &info) == 0;
  Input_file file(fd, stated ? static_cast<uint64_t>(info.st_size) : 0);  // closes fd on every way out
  if (!stated) throw Host_error(path, "cannot read the " + kind + ": " + std::strerror(errno));
  if (S_ISDIR(info.st_mode)) throw Host_error(path, "is a folder, not a " + kind);
  if (!S_ISREG(info.st_mode)) throw Host_error(path, "is not a regular file, so not a " + kind);
  if (file.Size() > most) throw Too_large(path, kind, most);
  return file;
}

std::string Read_input_file(const std::string& path, const std::string& kind, uint64_t most) {
  Input_file file = Open_input_file(path, kind, most);
  std::string content;
  // The size at opening only saves reallocations; the loop runs until read returns 0.
  content.reserve(static_cast<size_t>(file.Size()));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(file.Descriptor(), buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) throw Host_error(path, "cannot read the " + kind + ": " + std::strerror(errno));
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
    if (content.size() > most) throw Too_large(path, kind, most);  // the file grew while read
  }
  return content;
}

std::string Excerpt(std::string_view text, size_t most) { return Excerpt_of(text, most); }

}  // namespace tmet::jobs

