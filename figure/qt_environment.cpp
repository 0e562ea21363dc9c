#include "figure/qt_environment.h"

#include <QGuiApplication>
#include <QtGlobal>

namespace tmet::figure {

namespace {

QtMessageHandler Previous_handler = nullptr;

void Filter_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains("XDG_RUNTIME_DIR") || message.contains("could not connect to display") ||
      message.contains("Could not load the Qt platform plugin") ||
      message.contains("This plugin does not support propagateSizeHints"))
    return;
  if (Previous_handler != nullptr) Previous_handler(type, context, message);
}

}  // namespace

void Quiet_qt_messages() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Previous_handler = qInstallMessageHandler(Filter_message);
}

void Use_offscreen_without_display() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void Ensure_gui_application() {
  if (QCoreApplication::instance() != nullptr) return;
  Quiet_qt_messages();
  // A figure is painted on images and files only: the offscreen platform
  // serves every case and never needs a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tmet";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

}  // namespace tmet::figure

