#include "host/qt_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "jobs/host_error.h"
#include "platform/library_folder.h"

namespace tmet::host {

namespace {

char** command_line = nullptr;

std::filesystem::path Program_path() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program;
}

std::filesystem::path Program_folder() { return Program_path().parent_path(); }

// Whether this is the program the build made (not an installed copy).
bool Is_built_program() {
  std::error_code error;
  return std::filesystem::equivalent(Program_path(), TMET_BUILT_PROGRAM, error);
}

}  // namespace

void Place_component_library() {
  if (Is_built_program()) return Place_library_folder(TMET_BUILT_LIBRARY_FOLDER);
  std::filesystem::path folder = Program_folder();
  if (!folder.empty()) Place_library_folder((folder / TMET_PROGRAM_TO_LIB).string());
}

void Keep_command_line(char** argv) { command_line = argv; }

void Hand_over_to_qt_program(const char* option) {
  std::string path =
      Is_built_program()
          ? std::string(TMET_QT_PROGRAM)
          : (Program_folder() / TMET_BIN_TO_QT_PROGRAM / TMET_QT_PROGRAM_NAME).lexically_normal().string();
  std::cout.flush();
  ::execv(path.c_str(), command_line);
  int error_number = errno;
  throw jobs::Host_error(option, std::string("draws with ") + TMET_QT_PROGRAM_NAME + ", which cannot be run: " +
                                     path + ": " + std::strerror(error_number));
}

}  // namespace tmet::host
