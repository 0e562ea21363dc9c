// The folder of the component's loaded library and whether its user may
// write there, with a seam for the tests: they stand in a folder of their
// own choosing and say whether it is writable, so that the per-user folder
// is tested as any user, root too (who may write everywhere).
#pragma once

#include <optional>
#include <string>

namespace tmet {

struct Library_folder {
  std::string path;
  bool writable = false;
};

// The folder of the loaded library (its path made plain: no "." or ".."
// parts), probed for writing.
Library_folder Loaded_library_folder();

// For a program with the component linked into it: the folder to take as
// the library's, where the component's shared library lies for the
// program's other parts (so that both find the same settings file); probed
// for writing as the loaded library's folder is. "" takes the folder of the
// loaded object again.
void Place_library_folder(const std::string& folder);

// For tests: the library folder to report instead (nullopt: the real one).
void Stand_in_library_folder(std::optional<Library_folder> folder);

// The per-user folder: $XDG_CONFIG_HOME/tmet when that is an absolute path,
// else $HOME/.config/tmet, else the account's home/.config/tmet; "" when no
// home is known.
std::string Per_user_folder();

}  // namespace tmet
