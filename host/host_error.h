// The one kind of error of the tmet program: a file (or command-line item)
// and what is wrong with it, printed as "tmet: FILE: what is wrong".
#pragma once

#include <stdexcept>
#include <string>

class Host_error : public std::runtime_error {
 public:
  Host_error(std::string file, const std::string& what);

  // The file (or option) the error is about, as the user named it.
  const std::string& File() const { return file_; }
  // The full line "tmet: FILE: what" without a newline.
  std::string Line() const;

 private:
  std::string file_;
};
