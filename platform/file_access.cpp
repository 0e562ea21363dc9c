#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/error.h"

namespace {

std::recursive_mutex update_mutex;

std::string Errno_text() { return std::strerror(errno); }

bool Write_all(int fd, const std::string& content) {
  size_t written = 0;
  while (written < content.size()) {
    ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

std::string Folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool File_exists(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Read_whole_file(const std::string& path, std::string& content) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  content.clear();
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

void Replace_file_content(const std::string& path, const std::string& content) {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) Raise_file_error("cannot create a file in " + Folder_of(path) + ": " + Errno_text());
  ::fchmod(fd, 0644);
  bool ok = Write_all(fd, content) && ::fsync(fd) == 0;
  std::string why = ok ? "" : Errno_text();
  if (::close(fd) != 0 && ok) ok = false, why = Errno_text();
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, why = Errno_text();
  if (!ok) {
    ::unlink(temp.c_str());
    Raise_file_error("cannot write " + path + ": " + why);
  }
  int dir = ::open(Folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

File_update_lock::File_update_lock() { update_mutex.lock(); }
File_update_lock::~File_update_lock() { update_mutex.unlock(); }
