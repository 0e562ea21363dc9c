// libzip, loaded (dlopen) when the first workbook is read: linked in, it and
// the libraries it needs (a cryptography library among them) would cost
// every start of a program over the job layer more than half a millisecond,
// and most runs read no workbook.
#pragma once

#include <zip.h>

#include <string>

namespace tmet::jobs {

// The functions of libzip the workbook reader calls.
struct Zip_library {
  decltype(&::zip_error_init) error_init;
  decltype(&::zip_error_fini) error_fini;
  decltype(&::zip_error_strerror) error_strerror;
  decltype(&::zip_source_buffer_create) source_buffer_create;
  decltype(&::zip_source_free) source_free;
  decltype(&::zip_open_from_source) open_from_source;
  decltype(&::zip_discard) discard;
  decltype(&::zip_stat) stat;
  decltype(&::zip_fopen) fopen;
  decltype(&::zip_fread) fread;
  decltype(&::zip_fclose) fclose;
};

// libzip's functions, the library loaded on the first call; a Host_error
// about `path` (the workbook being read) when it cannot be loaded.
const Zip_library& Loaded_zip_library(const std::string& path);

}  // namespace tmet::jobs
