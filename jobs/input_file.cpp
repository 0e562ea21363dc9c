#include "jobs/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "jobs/host_error.h"

namespace tmet::jobs {

namespace {

std::string Size_text(uint64_t bytes) {
  if (bytes >= (uint64_t{1} << 30) && bytes % (uint64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
  return std::to_string(bytes >> 20) + " MiB";
}

std::string Escaped_byte(unsigned char c) {
  switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\0': return "\\0";
    case '\\': return "\\\\";
    default: break;
  }
  if (c >= 0x20 && c != 0x7F) return std::string(1, static_cast<char>(c));
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
  return buffer;
}

Host_error Too_large(const std::string& path, const std::string& kind, uint64_t most) {
  return Host_error(path, "is larger than the " + Size_text(most) + " a " + kind + " may have");
}

}  // namespace

void Fail_too_large(const std::string& path, const std::string& kind, uint64_t most) {
  throw Too_large(path, kind, most);
}

Input_file::~Input_file() {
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

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when the bytes there are
// not one (a stray continuation byte, a cut or overlong sequence, a
// surrogate, a code point past U+10FFFF).
size_t Utf8_length_at(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  unsigned char second = static_cast<unsigned char>(text[i + 1]);
  if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
      (c == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

}  // namespace

std::string Excerpt(std::string_view text, size_t most) {
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < text.size();) {
    if (characters == most) return out + "…";
    ++characters;
    size_t length = Utf8_length_at(text, i);
    if (length == 0) {  // not UTF-8: the byte's value
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned char>(text[i]));
      out += buffer;
      ++i;
    } else if (length == 1) {
      out += Escaped_byte(static_cast<unsigned char>(text[i]));
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace tmet::jobs

