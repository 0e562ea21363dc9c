// The statically linked tmet hands the commands that draw (figures, reports,
// dialogs) to tmet-qt, the same program linked to the shared component,
// which loads the figure library and the Qt backend; and it names the folder
// of the component's shared library, so that both programs read and write
// the same settings file.
#pragma once

namespace tmet::host {

// Takes the folder of the component's shared library as the component's
// own: beside the installed tmet, the library folder of the prefix; for
// the tmet of the build tree, where the build made the library.
void Place_component_library();

// Runs tmet-qt in place of this program with the same command line (never
// returns); `option` names the request in the error when tmet-qt is missing
// or cannot be run.
[[noreturn]] void Hand_over_to_qt_program(const char* option);

// Keeps the command line that Hand_over_to_qt_program passes on.
void Keep_command_line(char** argv);

}  // namespace tmet::host
