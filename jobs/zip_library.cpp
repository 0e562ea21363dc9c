#include "jobs/zip_library.h"

#include <dlfcn.h>

#include <optional>

#include "jobs/host_error.h"

namespace tmet::jobs {

namespace {

struct Loading {
  std::optional<Zip_library> library;
  std::string problem;
};

template <typename Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  return function != nullptr;
}

Loading Load() {
  Loading loading;
  void* handle = ::dlopen(TMET_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    loading.problem = why ? why : "not found";
    return loading;
  }
  Zip_library zip{};
  bool found = Find(handle, "zip_error_init", zip.error_init) && Find(handle, "zip_error_fini", zip.error_fini) &&
               Find(handle, "zip_error_strerror", zip.error_strerror) &&
               Find(handle, "zip_source_buffer_create", zip.source_buffer_create) &&
               Find(handle, "zip_source_free", zip.source_free) &&
               Find(handle, "zip_open_from_source", zip.open_from_source) && Find(handle, "zip_discard", zip.discard) &&
               Find(handle, "zip_stat", zip.stat) && Find(handle, "zip_fopen", zip.fopen) &&
               Find(handle, "zip_fread", zip.fread) && Find(handle, "zip_fclose", zip.fclose);
  if (!found) {
    loading.problem = "it lacks a function the reader needs";
    return loading;
  }
  loading.library = zip;
  return loading;
}

}  // namespace

const Zip_library& Loaded_zip_library(const std::string& path) {
  static const Loading loading = Load();
  if (!loading.library)
    throw Host_error(path, std::string("reading an Excel file needs libzip (" TMET_LIBZIP_SONAME
                                       "), which cannot be loaded: ") + loading.problem + ": save it as CSV");
  return *loading.library;
}

}  // namespace tmet::jobs
