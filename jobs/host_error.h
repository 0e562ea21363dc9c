// The one kind of error of the tmet program: a file (or command-line item)
// and what is wrong with it, printed as "tmet: FILE: what is wrong".
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include <tmet/error.h>

namespace tmet::jobs {

class Host_error : public std::runtime_error {
 public:
  Host_error(std::string file, const std::string& what);
  // A failure returned by a component method, with the component's error kind.
  Host_error(std::string file, const std::string& what, tmet::Tmet_error_kind kind);

  // The file (or option) the error is about, as the user named it.
  const std::string& File() const { return file_; }
  // The file as a message shows it: escaped, and cut past
  // Most_shown_file_characters as every text quoted from input.
  std::string Shown_file() const;
  static constexpr size_t Most_shown_file_characters = 160;
  // The full line "tmet: FILE: what" without a newline (FILE as shown).
  std::string Line() const;
  // The component's error kind when a component method failed, else None.
  tmet::Tmet_error_kind Kind() const { return kind_; }

 private:
  std::string file_;
  tmet::Tmet_error_kind kind_ = tmet::Tmet_error_kind::None;
};

}  // namespace tmet::jobs

