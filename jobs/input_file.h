// Opening the files a job names for reading: a job file or a curve file must
// be a regular file (not a folder, a FIFO or a device, which could hang the
// read or never end) of at most a documented size; and the short, escaped
// excerpt of a file's text that an error message may quote.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tmet::jobs {

// The largest job file: far more than any settings block and marks need.
constexpr uint64_t Most_job_file_bytes = uint64_t{16} << 20;
// The largest curve file: 2 GiB, some 100 million rows of two channels.
constexpr uint64_t Most_curve_file_bytes = uint64_t{2} << 30;

// An input file opened for reading, checked: a regular file of at most the
// size given. The descriptor is closed with the object.
class Input_file {
 public:
  Input_file(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~Input_file();
  Input_file(const Input_file&) = delete;
  Input_file& operator=(const Input_file&) = delete;
  Input_file(Input_file&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

  int Descriptor() const { return fd_; }
  uint64_t Size() const { return size_; }  // when opened

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// Opens the file at path; a Host_error naming it when it cannot be opened,
// is a folder or not a regular file, or is larger than most bytes. kind
// names the file in messages ("job file", "curve file"). A reader that
// streams the file reads from the descriptor and must itself stop at most.
Input_file Open_input_file(const std::string& path, const std::string& kind, uint64_t most);

// The error of a file of kind found larger than most bytes while read.
[[noreturn]] void Fail_too_large(const std::string& path, const std::string& kind, uint64_t most);

// The whole content of the file at path, opened as above; also a Host_error
// when it cannot be read or grows beyond most bytes while read.
std::string Read_input_file(const std::string& path, const std::string& kind, uint64_t most);

// A text as an error message may quote it: control bytes escaped (\n, \t,
// \r, \0, \xHH), bytes that are not UTF-8 as \xHH, at most most
// characters, a longer text cut with "…".
std::string Excerpt(std::string_view text, size_t most = 40);

}  // namespace tmet::jobs

