#include "platform/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/error.h"
#include <tmet/temporary_files.h>

#if defined(TMET_FAULT_INJECTION)
#include "platform/file_fault_injection.h"
#define TMET_FAULT_POINT(stage, bytes) Run_file_fault_point(File_fault_stage::stage, bytes)
#define TMET_FAULT_ERROR(stage) File_fault_error(File_fault_stage::stage)
#else
#define TMET_FAULT_POINT(stage, bytes) ((void)0)
#define TMET_FAULT_ERROR(stage) 0
#endif

namespace tmet {

namespace {

std::recursive_mutex update_mutex;

std::string Errno_text(int error_number) { return std::strerror(error_number); }
std::string Errno_text() { return Errno_text(errno); }

constexpr size_t Write_chunk_size = 4096;
constexpr int Most_link_steps = 40;

// A failed system call, or the error a test's fault point injects.
bool Failed_with(int injected) {
  if (injected == 0) return false;
  errno = injected;
  return true;
}

bool Write_all(int fd, const std::string& content) {
  size_t written = 0;
  while (written < content.size()) {
    if (Failed_with(TMET_FAULT_ERROR(Chunk_written))) return false;
    size_t chunk = std::min(Write_chunk_size, content.size() - written);
    ssize_t n = ::write(fd, content.data() + written, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(n);
    TMET_FAULT_POINT(Chunk_written, written);
  }
  return true;
}

std::string Folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Name_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The target of one symbolic link, relative links taken from its folder.
std::string Link_target(const std::string& link) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
  if (n < 0) Raise_file_error("cannot follow the link " + link + ": " + Errno_text());
  std::string target(buffer, static_cast<size_t>(n));
  if (!target.empty() && target.front() == '/') return target;
  return Folder_of(link) + "/" + target;
}

constexpr const char* Temporary_mark = ".~tmet-unfinished-";
constexpr size_t Temporary_suffix_size = 6;  // mkstemp's XXXXXX

// TARGET + Temporary_mark + six letters or digits, as Create_temporary_beside
// names it; nothing else is taken for a temporary file.
bool Is_temporary_name(const std::string& name, const std::string& base) {
  std::string prefix = base + Temporary_mark;
  if (name.size() != prefix.size() + Temporary_suffix_size || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// True when the open file is still the one at path (no cleaner removed it
// between its creation and its lock).
bool Still_at(int fd, const std::string& path) {
  struct stat open_file{};
  struct stat named{};
  return ::fstat(fd, &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 && open_file.st_ino == named.st_ino &&
         open_file.st_dev == named.st_dev;
}

// Removes one leftover when no writer holds it: its lock is free.
void Remove_if_unheld(const std::string& leftover) {
  int fd = ::open(leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return;
  struct stat info{};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && Still_at(fd, leftover))
    ::unlink(leftover.c_str());
  ::close(fd);
}

// The temporary file gets the mode and owner of the file it replaces.
void Take_over_attributes(int fd, const struct stat* old_file) {
  if (old_file == nullptr) {
    ::fchmod(fd, 0644);
    return;
  }
  // Changing the owner needs rights a user may lack; the file then belongs
  // to the user who saved it, as any new file would.
  if (old_file->st_uid != ::geteuid() || old_file->st_gid != ::getegid())
    (void)::fchown(fd, old_file->st_uid, old_file->st_gid);
  ::fchmod(fd, old_file->st_mode & 07777);
}

}  // namespace

bool File_exists(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Read_whole_file(const std::string& path, std::string& content, uint64_t limit) {
  // O_NONBLOCK: a FIFO at the path must not hang the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info{};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= limit;
  content.clear();
  char buffer[65536];
  while (ok) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    content.append(buffer, static_cast<size_t>(n));
    if (content.size() > limit) ok = false;
  }
  ::close(fd);
  return ok;
}

bool Read_file_part(const std::string& path, uint64_t offset, size_t size, std::string& part) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info{};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  part.assign(size, '\0');
  size_t done = 0;
  while (ok && done < size) {
    ssize_t n = ::pread(fd, part.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}

std::string Write_target_of(const std::string& path) {
  std::string target = path;
  for (int step = 0;; ++step) {
    struct stat info{};
    if (::lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) return target;  // a new file (a dangling link is written through)
      Raise_file_error("cannot write " + path + ": " + Errno_text());
    }
    if (S_ISLNK(info.st_mode)) {
      if (step == Most_link_steps) Raise_file_error("cannot write " + path + ": " + Errno_text(ELOOP));
      target = Link_target(target);
      continue;
    }
    if (!S_ISREG(info.st_mode)) Raise_file_error("cannot write " + path + ": it is not a regular file");
    // An in-place write of a file without write permission fails; so does
    // this replacement, also for a user whose rights would allow it.
    if ((info.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0)
      Raise_file_error("cannot write " + path + ": " + Errno_text(EACCES));
    return target;
  }
}

void Replace_file_content(const std::string& path, const std::string& content) {
  std::string target = Write_target_of(path);
  struct stat old_file{};
  bool replacing = ::stat(target.c_str(), &old_file) == 0;
  std::string temp;
  int fd = Failed_with(TMET_FAULT_ERROR(Temp_created)) ? -1 : Create_temporary_beside(target, temp);
  if (fd < 0) Raise_file_error("cannot create a file in " + Folder_of(target) + ": " + Errno_text());
  Take_over_attributes(fd, replacing ? &old_file : nullptr);
  TMET_FAULT_POINT(Temp_created, 0);
  bool ok = Write_all(fd, content) && ::fsync(fd) == 0;
  if (ok) TMET_FAULT_POINT(Temp_complete, content.size());
  std::string why = ok ? "" : Errno_text();
  if (::close(fd) != 0 && ok) ok = false, why = Errno_text();
  if (ok && (Failed_with(TMET_FAULT_ERROR(Temp_complete)) || ::rename(temp.c_str(), target.c_str()) != 0))
    ok = false, why = Errno_text();
  if (!ok) {
    ::unlink(temp.c_str());
    Raise_file_error("cannot write " + path + ": " + why);
  }
  TMET_FAULT_POINT(Renamed, content.size());
  int dir = ::open(Folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

int Create_temporary_beside(const std::string& target, std::string& temp_path) {
  for (;;) {
    temp_path = target + Temporary_mark + "XXXXXX";
    int fd = ::mkstemp(temp_path.data());
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX) == 0 && Still_at(fd, temp_path)) return fd;
    ::close(fd);  // a cleaner took it for a leftover before it was locked
  }
}

void Remove_stale_temporaries(const std::string& target) {
  std::string folder = Folder_of(target);
  std::string base = Name_of(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (Is_temporary_name(name, base)) Remove_if_unheld(folder + "/" + name);
  }
  ::closedir(dir);
}

File_update_lock::File_update_lock(const std::string& path) {
  update_mutex.lock();
  folder_fd_ = ::open(Folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int error_number = errno;
  while (folder_fd_ >= 0 && ::flock(folder_fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error_number = errno;
    ::close(folder_fd_);
    folder_fd_ = -1;
  }
  if (folder_fd_ < 0) {
    update_mutex.unlock();
    Raise_file_error("cannot lock the folder " + Folder_of(path) + ": " + Errno_text(error_number));
  }
}

File_update_lock::~File_update_lock() {
  ::close(folder_fd_);  // releases the flock
  update_mutex.unlock();
}

#if defined(TMET_FAULT_INJECTION)
namespace {
std::mutex fault_mutex;
File_fault_hook& Fault_hook() {
  static File_fault_hook hook;
  return hook;
}
int fault_errors[4] = {0, 0, 0, 0};
}  // namespace

void Set_file_fault_hook(File_fault_hook hook) {
  std::lock_guard<std::mutex> lock(fault_mutex);
  Fault_hook() = std::move(hook);
}

void Run_file_fault_point(File_fault_stage stage, size_t bytes_written) {
  File_fault_hook hook;
  {
    std::lock_guard<std::mutex> lock(fault_mutex);
    hook = Fault_hook();
  }
  if (hook) hook(stage, bytes_written);
}

void Set_file_fault_error(File_fault_stage stage, int error_number) {
  std::lock_guard<std::mutex> lock(fault_mutex);
  fault_errors[static_cast<int>(stage)] = error_number;
}

int File_fault_error(File_fault_stage stage) {
  std::lock_guard<std::mutex> lock(fault_mutex);
  return fault_errors[static_cast<int>(stage)];
}
#endif

}  // namespace tmet
