// The workstation's tests run offscreen in one QApplication with the Qt
// dialog backend installed; the component's message boxes are recorded, not
// waited on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <tmet/message_box.h>
#include "ui_qt/qt_ui_backend.h"

using namespace tmet;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The workstation's own settings (its recent files) in a folder of the
  // run, not in the user's.
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
  QApplication application(argc, argv);
  Install_qt_ui_backend();
  Set_message_box_handler({});
  int result = RUN_ALL_TESTS();
  Uninstall_qt_ui_backend();
  return result;
}
