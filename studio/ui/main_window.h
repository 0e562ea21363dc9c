// The main window of the workstation: the menu bar with the usual shortcuts
// (File: open, recent files, add to the series, database, save, export as
// CSV or .xlsx,
// print the report to PDF, the figure, quit; Test: settings, evaluate,
// replay; Edit: undo and redo of marks and specimen sizes; View: the test
// or the series page, the display units, English reports), the toolbar
// (open, method, settings, evaluate, replay, database, export), the curve
// view, and beside it the specimen form, the method's results with its
// message, the standards evaluation and the test series: its specimen grid
// and its statistics.
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QUndoStack>
#include <memory>
#include <optional>
#include <vector>

#include "studio/model/component_session.h"
#include "studio/model/curve_replay.h"
#include "studio/model/studio_test.h"
#include "studio/model/test_database.h"
#include "studio/ui/curve_view.h"
#include "studio/ui/specimen_form.h"
#include "studio/ui/specimen_grid.h"

namespace tmet::studio {

class Main_window : public QMainWindow {
  Q_OBJECT

 public:
  explicit Main_window(Component_session& session, QWidget* parent = nullptr);
  ~Main_window() override;

  // Each answers false and shows (and keeps) the error when it fails.
  bool Open_file(const QString& path);
  bool Evaluate();
  bool Open_database(const QString& path);
  bool Save_test();
  bool Reopen_test(long long id);
  bool Add_to_series(const QString& path);  // opens, evaluates and adds a test file
  // The same for several files: with a database, none is stored unless all
  // open, evaluate and are stored.
  bool Add_all_to_series(const QStringList& paths);
  bool Export_results_csv(const QString& path);
  bool Export_results_xlsx(const QString& path);  // the same cells as an Excel workbook
  // The PDF test report (of the series when it holds tests, else of the
  // test) and the figure of the test (.svg, .png, .pdf); false without the
  // figure code in the build. english: the report's language.
  bool Export_report_pdf(const QString& path, bool english);
  bool Export_figure(const QString& path, bool english);
  void Start_replay(double rate);
  // Gives the series' test of that row the specimen and evaluates it again
  // (the test on screen too when it is that test); an undoable step.
  bool Edit_series_specimen(int row, const Specimen& specimen);

  Curve_view* View() const { return view_; }
  Specimen_form* Specimen_editor() const { return specimen_; }
  Studio_test& Test() { return test_; }
  const std::vector<Studio_test>& Series() const { return series_; }
  QTableWidget* Results_table() const { return results_; }
  QTableWidget* Statistics_table() const { return statistics_; }
  Specimen_grid* Grid() const { return grid_; }
  // The marks and specimen edits of the test on screen and the series,
  // since that test was opened (Ctrl+Z, Ctrl+Shift+Z).
  QUndoStack& Undo_stack() { return undo_; }
  QTableWidget* Standard_table() const { return standard_; }
  QLabel* Plausibility_label() const { return standard_note_; }
  QLabel* Standard_further_label() const { return standard_further_; }
  // The force and the extension of the last row shown, in the display units.
  QLabel* Readout() const { return readout_; }
  QString Last_error() const { return last_error_; }
  Curve_replay& Replay() { return replay_; }
  void Set_lot(const QString& lot);
  // The files opened last, newest first (at most 8), kept in the
  // workstation's settings (QSettings "tmet", "tmet-studio").
  QStringList Recent_files() const;
  // Forces, lengths and stresses of the curve's axes and of the tables in
  // these units (the tests keep theirs).
  void Set_units(const Display_units& units);
  const Display_units& Units() const { return units_; }
  // Reports, figures and the curve on screen in English (else Chinese).
  void Set_english(bool english);
  // Shows page 0 (the test) or 1 (the series) beside the curve.
  void Show_page(int page);

 signals:
  void Evaluated();

 private:
  void Build_toolbar();
  void Build_menus();
  void Build_units_menu(QMenu* view);
  void Remember_recent(const QString& path);
  void Fill_recent_menu();
  void Pick_add_to_series();
  // Where the file dialogs open: the folder of the file opened last.
  QString Dialog_folder() const;
  QWidget* Build_side_panel();
  QWidget* Build_series_panel();
  void Choose_method(const QString& name);
  void Show_settings();
  void Show_test();
  // Makes test the one on screen: the view lets go of the old test, a
  // settings dialog left open closes, and the component takes the test's
  // method and configuration.
  void Take_test(Studio_test test);
  void Show_results();
  void Show_series();
  // The tests of the lot read from the database; the damaged ones named.
  void Take_series(Series_load loaded);
  // The tests this window holds of the database (on screen and in the
  // series), whose curves a reload of the series keeps instead of reading.
  std::vector<const Studio_test*> Held_tests() const;
  QString Damaged_text() const;
  void Show_standard();
  void Menus_raised(const std::optional<jobs::Job_settings>& confirmed);
  void Marks_edited();
  void Apply_marks(const Studio_marks& marks);
  bool Set_series_specimen(int row, const Specimen& specimen);
  bool Fail(const QString& what);
  void Clear_error();
  void Pick_and_open();
  void Pick_database();
  void Pick_export();
  void Pick_export_xlsx();
  void Pick_report();
  void Pick_figure();
  void Reopen_selected();
  void Replay_finished();
  void Rows_arrived(size_t rows);

  Component_session& session_;
  Studio_test test_;
  std::vector<Studio_test> series_;
  QStringList damaged_;  // a line for each test of the lot that could not be read
  std::unique_ptr<Test_database> database_;
  Curve_replay replay_;
  QUndoStack undo_;
  Display_units units_;

  Curve_view* view_;
  QComboBox* methods_;
  QDoubleSpinBox* rate_;
  Specimen_form* specimen_;
  QTableWidget* results_;
  QTableWidget* standard_;
  QTabWidget* pages_;
  QLabel* message_;
  QLabel* standard_note_;
  QLabel* standard_further_;  // the testing rates and the inputs of the uncertainty
  QLabel* readout_;
  QLineEdit* lot_;
  Specimen_grid* grid_;
  QTableWidget* statistics_;
  QLabel* database_label_;
  QMenu* recent_menu_ = nullptr;
  QAction* english_ = nullptr;  // reports and figures in English
  QString last_error_;
};

}  // namespace tmet::studio

