// The command line of tmet-studio, so that tests and screenshots can drive it:
//
//   tmet-studio [FILE] [--open FILE] [--database DB] [--lot LOT]
//               [--add FILE]... [--evaluate] [--save] [--replay RATE]
//               [--export-csv OUT.csv] [--page test|series] [--screenshot OUT.png]
//
// Without --screenshot the window stays open for the operator; with it the
// steps run, the window is rendered to the PNG and the program ends.
#pragma once

namespace tmet::studio {

// Runs the workstation inside an existing QApplication; answers the exit status.
int Run_studio_command(int argc, char** argv);

}  // namespace tmet::studio

