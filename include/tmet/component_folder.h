// The folder that holds the component's own file, where the settings file
// lives: the folder of the loaded shared object when its user may write
// there, else a per-user folder ($XDG_CONFIG_HOME/tmet, else ~/.config/tmet);
// a host or a test may set another.
#pragma once

#include <string>

#include <tmet/export.h>

namespace tmet {

// Why the component folder is the one it is.
enum class Folder_reason {
  Set_by_host,     // Set_component_folder gave it
  Beside_library,  // the folder of the component's library, writable
  Per_user,        // the library's folder is not writable: the user's own
};

struct Folder_choice {
  std::string folder;          // without a trailing "/"
  Folder_reason reason = Folder_reason::Beside_library;
  std::string library_folder;  // the folder of the component's library
};

// The folder of the component's file and why; a per-user folder is created
// (mode 0700) when it is chosen and missing.
TMET_API Folder_choice Component_folder_choice();

// The folder of the component's file (without a trailing "/").
TMET_API std::string Component_folder();

// For hosts and tests: use this folder instead of the component's own; an
// empty path returns to the component's own folder. Process-wide.
TMET_API void Set_component_folder(const std::string& folder);

// The path of a file in the component's folder.
TMET_API std::string Component_file_path(const std::string& file_name);

// Why the folder is in use, in words ("the folder of the component's
// library", "per-user folder: the folder of the component's library, DIR, is
// not writable", "set by the host"); a host that sets the folder may say
// itself where it came from.
TMET_API std::string Folder_reason_text(const Folder_choice& choice);

}  // namespace tmet
