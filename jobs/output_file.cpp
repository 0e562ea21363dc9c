/*
 * Finds the file that a write to a path would reach, following symbolic links one step at a time,
 * and throws if it could not be written. It only inspects the file system and creates nothing.
 */
#include "jobs/output_file.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "jobs/host_error.h"

namespace tmet::jobs {

namespace {

std::string Folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr int Most_link_steps = 40;

}  // namespace

Output_target Output_target_of(const std::string& path, const std::string& kind) {
  auto fail = [&](const std::string& why) { throw Host_error(path, "cannot write the " + kind + ": " + why); };
  Output_target target;
  target.path = path;
  for (int step = 0;; ++step) {
    struct stat info{};
    // lstat reports a link itself rather than its target. ENOENT is no failure: the file, or the
    // one a dangling link names, is yet to be created.
    if (::lstat(target.path.c_str(), &info) != 0) {
      if (errno != ENOENT) fail(std::strerror(errno));
      break;
    }
    if (S_ISLNK(info.st_mode)) {
      // Ends a cycle of links, which would otherwise loop forever.
      if (step == Most_link_steps) fail(std::strerror(ELOOP));
      char buffer[PATH_MAX];
      ssize_t n = ::readlink(target.path.c_str(), buffer, sizeof buffer - 1);
      if (n < 0) fail(std::strerror(errno));
      std::string link(buffer, static_cast<size_t>(n));
      // A relative link counts from the link's own folder: /out/a pointing to ../b becomes
      // /out/../b.
      target.path = !link.empty() && link.front() == '/' ? link : Folder_of(target.path) + "/" + link;
      continue;
    }
    if (!S_ISREG(info.st_mode)) fail("it is not a regular file");
    // The same answer an in-place write gives, also for root.
    if ((info.st_mode & S_IWUSR) == 0 || ::access(target.path.c_str(), W_OK) != 0) fail(std::strerror(EACCES));
    target.exists = true;
    target.mode = info.st_mode & 07777;
    break;
  }
  if (::access(Folder_of(target.path).c_str(), W_OK | X_OK) != 0) fail(std::strerror(errno));
  return target;
}

}  // namespace tmet::jobs

