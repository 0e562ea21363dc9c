#include "studio/studio_command.h"

#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "jobs/host_error.h"
#include <tmet/component_folder.h>
#include <tmet/message_box.h>
#include "studio/ui/main_window.h"
#include "studio/ui/studio_translation.h"

namespace tmet::studio {

using namespace tmet::jobs;
using namespace tmet::figure;

namespace {

const char* Usage =
    "usage: tmet-studio [FILE] [--open FILE] [--database DB] [--lot LOT] [--add FILE]...\n"
    "                   [--evaluate] [--save] [--replay RATE] [--export-csv OUT.csv] [--report OUT.pdf]\n"
    "                   [--figure OUT] [--language zh|en] [--page test|series]\n"
    "                   [--screenshot OUT.png]\n"
    "  FILE, --open FILE   a job file (.json) or a curve (.csv) to open\n"
    "  --database DB       the SQLite file of the test series (created when missing)\n"
    "  --lot LOT           the series (lot) to show and save into (default \"lot 1\")\n"
    "  --add FILE          open, evaluate and add a job file to the series (repeatable)\n"
    "  --evaluate          evaluate the opened test\n"
    "  --save              store the opened test in the series\n"
    "  --replay RATE       replay the curve as a live test at RATE samples per second, then evaluate\n"
    "  --export-csv OUT    write the results (of the series when there is one) as CSV\n"
    "  --report OUT.pdf    write the PDF test report (of the series when there is one)\n"
    "  --figure OUT        write the test's figure (.svg, .png or .pdf)\n"
    "  --language zh|en    the language of the captions, the report and the figure (default: the captions\n"
    "                      in the system's language, the report and the figure in Chinese)\n"
    "  --page test|series  the page shown beside the curve (default test)\n"
    "  --screenshot OUT    render the window to a PNG and end\n"
    "environment: TMET_FOLDER  folder of the settings file tmet.ini (default: the component's folder when\n"
    "             writable, else $XDG_CONFIG_HOME/tmet or ~/.config/tmet)\n";

struct Options {
  QString open, database, lot, export_csv, screenshot, page, report, figure, language;
  QStringList add;
  bool evaluate = false, save = false;
  double replay = 0;
};

bool Parse(const QStringList& args, Options& options, QString& error) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    auto value = [&](QString& out) {
      if (i + 1 >= args.size()) {
        error = arg + QStringLiteral(" needs a value");
        return false;
      }
      out = args[++i];
      return true;
    };
    QString text;
    if (arg == QLatin1String("--open")) { if (!value(options.open)) return false; }
    else if (arg == QLatin1String("--database")) { if (!value(options.database)) return false; }
    else if (arg == QLatin1String("--lot")) { if (!value(options.lot)) return false; }
    else if (arg == QLatin1String("--export-csv")) { if (!value(options.export_csv)) return false; }
    else if (arg == QLatin1String("--screenshot")) { if (!value(options.screenshot)) return false; }
    else if (arg == QLatin1String("--report")) { if (!value(options.report)) return false; }
    else if (arg == QLatin1String("--figure")) { if (!value(options.figure)) return false; }
    else if (arg == QLatin1String("--language")) {
      if (!value(options.language)) return false;
      if (options.language != QLatin1String("zh") && options.language != QLatin1String("en")) {
        error = QStringLiteral("--language: \"") + options.language + QStringLiteral("\" is not zh or en");
        return false;
      }
    }
    else if (arg == QLatin1String("--page")) {
      if (!value(options.page)) return false;
      if (options.page != QLatin1String("test") && options.page != QLatin1String("series")) {
        error = QStringLiteral("--page: \"") + options.page + QStringLiteral("\" is not test or series");
        return false;
      }
    }
    else if (arg == QLatin1String("--add")) { if (!value(text)) return false; options.add << text; }
    else if (arg == QLatin1String("--replay")) {
      if (!value(text)) return false;
      bool ok = false;
      options.replay = text.toDouble(&ok);
      if (!ok || !(options.replay > 0)) {
        error = QStringLiteral("--replay: \"") + text + QStringLiteral("\" is not a positive rate");
        return false;
      }
    }
    else if (arg == QLatin1String("--evaluate")) options.evaluate = true;
    else if (arg == QLatin1String("--save")) options.save = true;
    else if (!arg.startsWith(QLatin1String("--")) && options.open.isEmpty()) options.open = arg;
    else {
      error = QStringLiteral("unknown argument ") + arg;
      return false;
    }
  }
  return true;
}

int Fail(const QString& what) {
  std::cerr << "tmet-studio: " << what.toStdString() << '\n';
  return 2;
}

bool Run_steps(Main_window& window, const Options& options) {
  if (!options.database.isEmpty() && !window.Open_database(options.database)) return false;
  if (!options.lot.isEmpty()) window.Set_lot(options.lot);
  if (!options.add.isEmpty() && !window.Add_all_to_series(options.add)) return false;
  if (!options.open.isEmpty() && !window.Open_file(options.open)) return false;
  if (options.replay > 0) {
    QEventLoop loop;
    QObject::connect(&window, &Main_window::Evaluated, &loop, &QEventLoop::quit);
    window.Start_replay(options.replay);
    loop.exec();
    if (!window.Last_error().isEmpty()) return false;
  } else if (options.evaluate && !window.Evaluate()) {
    return false;
  }
  if (options.save && !window.Save_test()) return false;
  if (!options.export_csv.isEmpty() && !window.Export_results_csv(options.export_csv)) return false;
  bool english = options.language == QLatin1String("en");
  window.Set_english(english);
  if (!options.report.isEmpty() && !window.Export_report_pdf(options.report, english)) return false;
  if (!options.figure.isEmpty() && !window.Export_figure(options.figure, english)) return false;
  if (options.page == QLatin1String("series")) window.Show_page(1);
  return true;
}

}  // namespace

int Run_studio_command(int argc, char** argv) {
  QStringList args = QCoreApplication::arguments();
  (void)argc, (void)argv;
  Options options;
  QString error;
  if (args.contains(QStringLiteral("--help"))) {
    std::cout << Usage;
    return 0;
  }
  if (!Parse(args, options, error)) {
    std::cerr << Usage;
    return Fail(error);
  }
  if (const char* folder = std::getenv("TMET_FOLDER"); folder != nullptr && *folder != '\0') Set_component_folder(folder);
  // Past the file-size limit a write fails with EFBIG, which the database
  // and the exports report, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  bool scripted = !options.screenshot.isEmpty();
  // Scripted runs answer nobody: the component's message boxes are recorded
  // (and shown in the window's status text) instead of waiting for OK.
  if (scripted) Set_message_box_handler({});
  try {
    QString captions = options.language.isEmpty() ? System_language() : options.language;
    if (!Use_caption_language(captions)) return Fail(captions + QStringLiteral(": no translation of the captions"));
    Component_session session;
    Main_window window(session);
    window.show();
    bool ok = Run_steps(window, options);
    if (!ok) {
      int status = Fail(window.Last_error());
      if (!scripted) return status;
    }
    if (scripted) {
      QApplication::processEvents();
      if (!window.grab().save(options.screenshot, "PNG")) return Fail(options.screenshot + QStringLiteral(": cannot be written"));
      return ok ? 0 : 2;
    }
    return QApplication::exec();
  } catch (const Host_error& failure) {
    return Fail(QString::fromStdString(failure.Shown_file() + ": " + failure.what()));
  } catch (const std::exception& failure) {
    return Fail(QString::fromUtf8(failure.what()));
  }
}

}  // namespace tmet::studio

