#include <tmet/component_folder.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/library_folder.h"

namespace tmet {

namespace {

std::mutex folder_mutex;
std::string& Folder_override() {
  static std::string folder;
  return folder;
}

std::string& Placed_library_folder() {
  static std::string folder;
  return folder;
}

std::optional<Library_folder>& Library_stand_in() {
  static std::optional<Library_folder> folder;
  return folder;
}

std::string Folder_of_loaded_object() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Folder_of_loaded_object), &info) == 0 || info.dli_fname == nullptr)
    return ".";
  std::string path(info.dli_fname);
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The folder of the loaded library, looked up once: dladdr takes the
// dynamic loader's lock and walks every loaded object, and threads that
// each open a job's settings at once queued there.
std::string Without_trailing_slash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// A folder's path without "." or ".." parts (PREFIX/lib for PREFIX/bin/../lib).
std::string Plain_folder(const std::string& folder) {
  return Without_trailing_slash(std::filesystem::path(folder).lexically_normal().string());
}

const std::string& Loaded_object_folder() {
  static const std::string folder = Plain_folder(Folder_of_loaded_object());
  return folder;
}

std::string Home_folder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* account = ::getpwuid(::getuid());
  if (account != nullptr && account->pw_dir != nullptr && account->pw_dir[0] == '/') return account->pw_dir;
  return "";
}

// Creates the folder and its missing parents (mode 0700, as the user's
// configuration wants); a failure shows later, when a file is saved there.
void Make_folder(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (slash == std::string::npos) return;
  }
}

}  // namespace

Library_folder Loaded_library_folder() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(folder_mutex);
    if (Library_stand_in()) return *Library_stand_in();
    path = Placed_library_folder();
  }
  if (path.empty()) path = Loaded_object_folder();
  return {path, ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0};
}

void Place_library_folder(const std::string& folder) {
  std::string plain = folder.empty() ? folder : Plain_folder(folder);
  std::lock_guard<std::mutex> lock(folder_mutex);
  Placed_library_folder() = plain;
}

void Stand_in_library_folder(std::optional<Library_folder> folder) {
  std::lock_guard<std::mutex> lock(folder_mutex);
  Library_stand_in() = std::move(folder);
}

std::string Per_user_folder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return Without_trailing_slash(config) + "/tmet";
  std::string home = Without_trailing_slash(Home_folder());
  if (home.empty()) return "";
  return (home == "/" ? "" : home) + "/.config/tmet";
}

Folder_choice Component_folder_choice() {
  Folder_choice choice;
  {
    std::lock_guard<std::mutex> lock(folder_mutex);
    choice.folder = Folder_override();
  }
  Library_folder library = Loaded_library_folder();
  choice.library_folder = library.path;
  if (!choice.folder.empty()) {
    choice.reason = Folder_reason::Set_by_host;
    return choice;
  }
  std::string user = library.writable ? std::string() : Per_user_folder();
  if (user.empty()) {
    choice.folder = library.path;
    return choice;
  }
  Make_folder(user);
  choice.folder = user;
  choice.reason = Folder_reason::Per_user;
  return choice;
}

std::string Component_folder() { return Component_folder_choice().folder; }

void Set_component_folder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(folder_mutex);
  Folder_override() = Without_trailing_slash(folder);
}

std::string Component_file_path(const std::string& file_name) {
  std::string folder = Component_folder();
  return folder == "/" ? "/" + file_name : folder + "/" + file_name;
}

std::string Folder_reason_text(const Folder_choice& choice) {
  switch (choice.reason) {
    case Folder_reason::Set_by_host: return "set by the host";
    case Folder_reason::Per_user:
      return "per-user folder: the folder of the component's library, " +
             std::filesystem::path(choice.library_folder).lexically_normal().string() + ", is not writable";
    case Folder_reason::Beside_library: break;
  }
  return "the folder of the component's library";
}

}  // namespace tmet
