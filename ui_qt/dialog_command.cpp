#include "ui_qt/dialog_command.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tmet/tmet_class.h>
#include <tmet/settings_dialogs.h>
#include <tmet/component_folder.h>
#include <tmet/controls.h>
#include "platform/error.h"
#include "ui_qt/qt_text.h"
#include "ui_qt/qt_ui_backend.h"
#include "figure/qt_environment.h"

namespace tmet {

namespace {

struct Dialog_options {
  std::string method;
  std::optional<int> tab;
  std::string screenshot;
  std::string folder;
};

// Every error is one line "PROGRAM: what is wrong" on standard error (the
// program is "tmet" for "tmet dialog", else the tool's own name) and exit
// status 2, as for the other commands of tmet.
constexpr int Failed = 2;
std::string Program_prefix = "tmet: ";

void Set_program_prefix(const char* name) {
  std::string word = name;
  size_t blank = word.find(' ');
  if (blank != std::string::npos) word.resize(blank);
  size_t slash = word.rfind('/');
  if (slash != std::string::npos) word.erase(0, slash + 1);
  Program_prefix = (word.empty() ? std::string("tmet") : word) + ": ";
}

std::ostream& Error() { return std::cerr << Program_prefix; }

void Print_usage(const char* name) {
  std::cerr << "usage: " << name << " METHOD [--tab N] [--screenshot FILE.png] [--folder DIR]\n"
            << "  METHOD: 拉伸试验 压缩试验 三点弯曲试验 四点弯曲试验 剪切试验, 1 to 5,\n"
            << "          or tensile compression bend3 bend4 shear\n";
}

bool Parse_tab(const std::string& text, int& tab) {
  try {
    size_t used = 0;
    tab = std::stoi(text, &used);
    return used == text.size() && tab >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

// The options, or nullopt after an error line naming the wrong argument.
std::optional<Dialog_options> Parse_options(int argc, char** argv) {
  Dialog_options options;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    bool valued = argument == "--tab" || argument == "--screenshot" || argument == "--folder";
    if (valued && i + 1 >= argc) {
      Error() << argument << ": needs a value\n";
      return std::nullopt;
    }
    if (argument == "--tab") {
      int tab = 0;
      std::string text = argv[++i];
      if (!Parse_tab(text, tab)) {
        Error() << "--tab: needs a tab number from 0, not \"" << text << "\"\n";
        return std::nullopt;
      }
      options.tab = tab;
    } else if (argument == "--screenshot") {
      options.screenshot = argv[++i];
    } else if (argument == "--folder") {
      options.folder = argv[++i];
    } else if (argument.starts_with("--")) {
      Error() << argument << ": unknown option\n";
      return std::nullopt;
    } else if (!options.method.empty()) {
      Error() << argument << ": one method only (" << options.method << " is given)\n";
      return std::nullopt;
    } else {
      options.method = argument;
    }
  }
  if (options.method.empty()) {
    Error() << "dialog: no method given\n";
    return std::nullopt;
  }
  return options;
}

// The method's number (1 to 6) from its name as the component lists it, its
// number or an alias; 0 when there is no such method.
int16_t Method_number(const std::string& given, const std::array<Text, 21>& names) {
  static const std::vector<std::string> aliases = {"tensile", "compression", "bend3", "bend4", "shear", "fatigue"};
  for (size_t i = 0; i < aliases.size(); ++i) {
    bool named = !names[i].empty() && names[i] == Utf8_to_text(given);
    if (named || given == aliases[i] || given == std::to_string(i + 1)) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

// Prints what the host receives: the menus and, asked for, the result names.
struct Printing_listener : Tmet_Listener {
  std::array<Text, 21> names;
  bool print = false;  // from the operator's OK on

  void ProcName(std::array<Text, 21>& Tmet_name) override { names = Tmet_name; }
  void MenuData(std::array<Text, 4>& Main_menu, std::array<Vb_bool, 4>& Main_menu_en,
                std::array<Text, 5>& Sub_menu, std::array<Vb_bool, 5>& Sub_menu_en,
                Array2<uint8_t, 2, 2>& Xy_ch, Vb_bool&) override {
    if (!print) return;
    std::cout << "menus:";
    for (size_t i = 0; i < Main_menu.size(); ++i)
      if (!Main_menu[i].empty()) std::cout << ' ' << Text_to_utf8(Main_menu[i]) << '=' << Is_true(Main_menu_en[i]);
    for (size_t i = 0; i < Sub_menu.size(); ++i)
      if (!Sub_menu[i].empty()) std::cout << ' ' << Text_to_utf8(Sub_menu[i]) << '=' << Is_true(Sub_menu_en[i]);
    std::cout << "\nchannels: load " << int(Xy_ch(0, 1)) << ", deformation " << int(Xy_ch(0, 0)) << '\n';
  }
  void JgDataOk(std::array<Text, 21>& Jg_name, std::array<float, 21>&, std::array<int32_t, 5>&,
                std::array<uint8_t, 5>&, Array2<float, 2, 2>&, std::array<uint8_t, 2>&) override {
    std::cout << "result names:";
    for (const Text& name : Jg_name)
      if (!name.empty()) std::cout << ' ' << Text_to_utf8(name);
    std::cout << '\n';
  }
};

bool Check(const Tmet_status& status, const char* call) {
  if (status.Ok()) return true;
  Error() << call << " failed: " << status.message << '\n';
  return false;
}

Control_tab* First_tab_control(Control_window& window) {
  for (Control* control : window.Controls())
    if (control->Kind() == Control_kind::Tab_control) return static_cast<Control_tab*>(control);
  return nullptr;
}

bool Switch_tab(Control_window& window, int tab) {
  Control_tab* tabs = First_tab_control(window);
  if (tabs == nullptr || tab >= tabs->Tab_count()) {
    Error() << "--tab: the dialog has no tab " << tab << " (it has " << (tabs ? tabs->Tab_count() : 0) << ")\n";
    return false;
  }
  tabs->Set_current_tab(tab);
  return true;
}

bool Save_screenshot(Control_window& window, const std::string& file) {
  QWidget* widget = Installed_qt_ui_backend()->Window_widget(window);
  if (widget == nullptr) return false;
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  if (!widget->grab().save(QString::fromStdString(file), "PNG")) {
    Error() << file << ": cannot write the screenshot\n";
    return false;
  }
  std::cout << "screenshot: " << file << '\n';
  return true;
}

// Runs the event loop until the operator has pressed OK.
void Wait_for_operator(Control_window& window) {
  int id = window.Observe([](Control& changed, Control_change change) {
    if (change == Control_change::Window_state && !static_cast<Control_window&>(changed).Shown())
      QCoreApplication::quit();
  });
  QApplication::exec();
  if (window.Shown()) window.Unobserve(id);
}

std::string Display_name() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return "WAYLAND_DISPLAY=" + qEnvironmentVariable("WAYLAND_DISPLAY").toStdString();
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) return "DISPLAY=" + qEnvironmentVariable("DISPLAY").toStdString();
  return "(neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

// Showing a dialog to an operator needs a display: without one, one error
// line instead of the platform plugin's abort. With a display named, the
// offscreen platform is the fallback, so that an unreachable display is
// reported the same way.
bool Display_reachable() {
  QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (chosen == "offscreen" || chosen == "minimal") {
    Error() << "dialog: QT_QPA_PLATFORM=" << chosen.toStdString()
            << " has no screen for an operator to press OK on; to render the dialog, give --screenshot FILE.png\n";
    return false;
  }
  if (!chosen.isEmpty()) return true;  // the caller chose the platform
  bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (!wayland && qEnvironmentVariableIsEmpty("DISPLAY")) {
    Error() << "dialog: showing a settings dialog needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set; "
               "to render the dialog without one, give --screenshot FILE.png\n";
    return false;
  }
  qputenv("QT_QPA_PLATFORM", wayland ? "wayland;xcb;offscreen" : "xcb;offscreen");
  return true;
}

int Run_dialog(const Dialog_options& options) {
  if (!options.folder.empty()) Set_component_folder(options.folder);
  Printing_listener listener;
  Tmet_Class tmet(&listener);
  Text method;
  uint8_t channel_count = 3;
  std::vector<Text> channels = {u"负荷", u"变形", u"时间"};
  if (!Check(tmet.Init(), "Init")) return Failed;
  int16_t number = Method_number(options.method, listener.names);
  if (number == 0) {
    Error() << options.method << ": no such method (拉伸试验 压缩试验 三点弯曲试验 四点弯曲试验 剪切试验, 1 to 5, "
               "or tensile compression bend3 bend4 shear)\n";
    return Failed;
  }
  method = listener.names[static_cast<size_t>(number - 1)];
  if (!Check(tmet.Set_Proc(method), "Set_Proc")) return Failed;
  if (!Check(tmet.Set_Data_Ch(channel_count, channels), "Set_Data_Ch")) return Failed;
  if (!Check(tmet.Show_Sz_Form(), "Show_Sz_Form")) return Failed;
  Control_window* window = Settings_dialog_window(number);
  if (window == nullptr || !window->Shown()) {
    Error() << options.method << ": this method has no settings dialog\n";
    return Failed;
  }
  try {
    if (options.tab && !Switch_tab(*window, *options.tab)) return Failed;
  } catch (const Tmet_error& error) {
    Error() << error.what() << '\n';
    return Failed;
  }
  if (!options.screenshot.empty()) return Save_screenshot(*window, options.screenshot) ? 0 : Failed;
  listener.print = true;
  Wait_for_operator(*window);
  if (window->Shown()) return 0;  // the application quit some other way
  std::cout << "settings saved to " << Component_file_path("tmet.ini") << '\n';
  int16_t results = 3;
  return Check(tmet.Raise_Event(results), "Raise_Event") ? 0 : Failed;
}

}  // namespace

int Run_dialog_command(int argc, char** argv) {
  const char* name = argc > 0 ? argv[0] : "tmet dialog";
  Set_program_prefix(name);
  std::optional<Dialog_options> options = Parse_options(argc, argv);
  if (!options) {
    Print_usage(name);
    return Failed;
  }
  std::unique_ptr<QApplication> own_application;
  if (QCoreApplication::instance() == nullptr) {
    figure::Quiet_qt_messages();
    if (!options->screenshot.empty()) {
      figure::Use_offscreen_without_display();
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!Display_reachable()) {
      return Failed;
    }
    static int qt_argc = 1;
    static char* qt_argv[] = {const_cast<char*>(name), nullptr};
    own_application = std::make_unique<QApplication>(qt_argc, qt_argv);
    if (options->screenshot.empty() && QGuiApplication::platformName() == "offscreen") {
      Error() << "dialog: cannot open the display " << Display_name()
              << "; to render the dialog without one, give --screenshot FILE.png\n";
      return Failed;
    }
  }
  bool own_backend = Installed_qt_ui_backend() == nullptr;
  Install_qt_ui_backend();
  int result = Run_dialog(*options);
  if (own_backend) Uninstall_qt_ui_backend();
  return result;
}

}  // namespace tmet

extern "C" int Tmet_qt_run_dialog_command(int argc, char** argv) { return tmet::Run_dialog_command(argc, argv); }
