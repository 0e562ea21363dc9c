// File access of the component: existence test, bounded reads, and a
// replacement of a whole file that never leaves a half-written file behind
// (the new content goes to a temporary file beside the target, which is then
// renamed over it). Files are opened and closed within one call.
//
// A replacement writes only regular files: a symbolic link is followed and
// its target replaced (the link stays), anything else that is not a regular
// file (a device, a FIFO, a folder) is refused, and so is a file whose owner
// may not write it (also when running as root). The replaced file keeps its
// mode and, where the process may set it, its owner and group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <tmet/temporary_files.h>

namespace tmet {

// True for a regular file (or a link to one).
bool File_exists(const std::string& path);

// Reads the whole file when it is a regular file of at most limit bytes;
// false when it cannot be opened or read, is not a regular file or is larger.
bool Read_whole_file(const std::string& path, std::string& content, uint64_t limit);

// Reads size bytes at offset; false when the file cannot be read or holds
// fewer bytes there.
bool Read_file_part(const std::string& path, uint64_t offset, size_t size, std::string& part);

// The regular file that a write to path replaces: path itself, or the file a
// symbolic link (or a chain of them) leads to. A file error when the path
// holds something else, or the file is read-only.
std::string Write_target_of(const std::string& path);

// Replaces the content of the file at path (see Write_target_of) atomically;
// a failure is a file error and leaves the old file as it was.
void Replace_file_content(const std::string& path, const std::string& content);

// Serialises the read-modify-write of a file among the threads of the
// process and among processes: an exclusive advisory lock (flock) on the
// folder that holds the file, released when the lock object goes or the
// process ends. A file error when the folder cannot be opened.
class File_update_lock {
 public:
  explicit File_update_lock(const std::string& path);
  ~File_update_lock();
  File_update_lock(const File_update_lock&) = delete;
  File_update_lock& operator=(const File_update_lock&) = delete;

 private:
  int folder_fd_ = -1;
};

}  // namespace tmet
