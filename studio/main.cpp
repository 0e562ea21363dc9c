// tmet-studio: the operator's workstation over the test-method component.
#include <QApplication>
#include <cstring>

#include "studio/studio_command.h"
#include "ui_qt/qt_ui_backend.h"
#include "figure/qt_environment.h"

using namespace tmet;
using tmet::figure::Quiet_qt_messages;
using tmet::figure::Use_offscreen_without_display;
using tmet::studio::Run_studio_command;

int main(int argc, char** argv) {
  // A scripted run that only renders, or prints its usage, needs no display.
  Quiet_qt_messages();
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0 || std::strcmp(argv[i], "--help") == 0) Use_offscreen_without_display();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tmet-studio"));
  Install_qt_ui_backend();
  int status = Run_studio_command(argc, argv);
  Uninstall_qt_ui_backend();
  return status;
}
