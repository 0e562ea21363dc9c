#include "studio/ui/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QUndoCommand>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <exception>
#include <functional>

#include "jobs/host_error.h"
#include "jobs/output.h"
#include "studio/model/job_json.h"
#include "studio/model/results_csv.h"
#include "studio/model/results_xlsx.h"
#include "studio/model/series_statistics.h"
#include "studio/model/standard_comparison.h"
#include "studio/model/status_text.h"
#include "studio/model/test_report.h"

namespace tmet::studio {

using namespace tmet::jobs;
using namespace tmet::figure;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QTableWidget* Make_table(QWidget* parent, const QString& name, const QStringList& headers) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setStretchLastSection(true);
  table->setAlternatingRowColors(true);
  QFont font = table->font();
  font.setPointSizeF(11);
  table->setFont(font);
  return table;
}

void Put(QTableWidget* table, int row, int column, const QString& text) {
  auto* item = new QTableWidgetItem(text);
  if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  table->setItem(row, column, item);
}

QString Figure_text(double value) { return QString::number(value, 'g', 6); }

// An undoable step: what redo and undo each apply.
class Step : public QUndoCommand {
 public:
  Step(const QString& text, std::function<void()> apply, std::function<void()> revert)
      : QUndoCommand(text), apply_(std::move(apply)), revert_(std::move(revert)) {}
  void redo() override { apply_(); }
  void undo() override { revert_(); }

 private:
  std::function<void()> apply_, revert_;
};

void Put_colored(QTableWidget* table, int row, int column, const QString& text, const QColor& background) {
  Put(table, row, column, text);
  table->item(row, column)->setBackground(background);
  table->item(row, column)->setToolTip(text);
  if (column == 3) table->item(row, column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

Main_window::Main_window(Component_session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
  setObjectName(QStringLiteral("Studio_main_window"));
  setWindowTitle(tr("tmet studio"));
  view_ = new Curve_view(this);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(view_);
  splitter->addWidget(Build_side_panel());
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  setCentralWidget(splitter);
  Build_toolbar();
  Build_menus();
  session_.on_menus = [this](const std::optional<Job_settings>& confirmed) { Menus_raised(confirmed); };
  connect(view_, &Curve_view::Marks_changed, this, &Main_window::Marks_edited);
  connect(&replay_, &Curve_replay::Rows_arrived, this, &Main_window::Rows_arrived);
  connect(&replay_, &Curve_replay::Finished, this, &Main_window::Replay_finished);
  resize(1680, 960);
  Show_test();
}

Main_window::~Main_window() { session_.on_menus = nullptr; }

void Main_window::Build_menus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("File_menu"));
  auto add = [this](QMenu* menu, const QString& text, const QKeySequence& keys, auto slot, const char* name) {
    QAction* action = menu->addAction(text, this, slot);
    action->setShortcut(keys);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  add(file, tr("&Open…"), QKeySequence::Open, &Main_window::Pick_and_open, "Open_action");
  recent_menu_ = file->addMenu(tr("Open &recent"));
  recent_menu_->setObjectName(QStringLiteral("Recent_menu"));
  Fill_recent_menu();
  add(file, tr("&Add a test to the series…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
      &Main_window::Pick_add_to_series, "Add_to_series_action");
  file->addSeparator();
  add(file, tr("Open &database…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), &Main_window::Pick_database,
      "Database_action");
  add(
      file, tr("&Save the test"), QKeySequence::Save, [this] { Save_test(); }, "Save_action");
  file->addSeparator();
  add(file, tr("&Export the results as CSV…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
      &Main_window::Pick_export, "Export_action");
  add(file, tr("Export the results as E&xcel…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X),
      &Main_window::Pick_export_xlsx, "Export_xlsx_action");
  add(file, tr("&Print the report to PDF…"), QKeySequence::Print, &Main_window::Pick_report, "Print_action");
  add(file, tr("Save the &figure…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), &Main_window::Pick_figure,
      "Figure_action");
  file->addSeparator();
  add(file, tr("&Quit"), QKeySequence::Quit, &QWidget::close, "Quit_action");
  QMenu* test = menuBar()->addMenu(tr("&Test"));
  add(test, tr("&Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), &Main_window::Show_settings, "Settings_action");
  add(
      test, tr("&Evaluate"), QKeySequence(Qt::Key_F5), [this] { Evaluate(); }, "Evaluate_action");
  add(
      test, tr("&Replay live"), QKeySequence(Qt::Key_F6), [this] { Start_replay(rate_->value()); }, "Replay_action");
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  QAction* undo = undo_.createUndoAction(this, tr("&Undo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  undo->setObjectName(QStringLiteral("Undo_action"));
  QAction* redo = undo_.createRedoAction(this, tr("&Redo"));
  redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  redo->setObjectName(QStringLiteral("Redo_action"));
  edit->addAction(undo);
  edit->addAction(redo);
  QMenu* view = menuBar()->addMenu(tr("&View"));
  add(
      view, tr("The &test"), QKeySequence(Qt::CTRL | Qt::Key_1), [this] { Show_page(0); }, "Test_page_action");
  add(
      view, tr("The &series"), QKeySequence(Qt::CTRL | Qt::Key_2),
      [this] {
        Show_page(1);
        grid_->setFocus();
        // On a size: typing there edits it.
        if (grid_->rowCount() > 0 && grid_->currentColumn() < Specimen_grid::Column_a)
          grid_->setCurrentCell(std::max(grid_->currentRow(), 0), Specimen_grid::Column_a);
      },
      "Series_page_action");
  Build_units_menu(view);
  view->addSeparator();
  english_ = view->addAction(tr("Reports and figures in &English"));
  english_->setObjectName(QStringLiteral("English_action"));
  english_->setCheckable(true);
  // The curve on screen follows the language of the figures written.
  connect(english_, &QAction::toggled, this, [this](bool english) {
    view_->Set_language(english ? Figure_language::English : Figure_language::Chinese);
  });
}

void Main_window::Build_units_menu(QMenu* view) {
  QMenu* units = view->addMenu(tr("&Units"));
  units->setObjectName(QStringLiteral("Units_menu"));
  // One exclusive group per quantity; each item sets its unit.
  auto group = [this, units](const QString& title, auto choices, auto current, auto set) {
    units->addSection(title);
    auto* exclusive = new QActionGroup(units);
    for (auto unit : choices) {
      QAction* action = units->addAction(Q(Unit_name(unit)));
      action->setObjectName(QStringLiteral("Unit_") + Q(Unit_name(unit)));
      action->setCheckable(true);
      action->setChecked(unit == current);
      exclusive->addAction(action);
      connect(action, &QAction::triggered, this, [this, set, unit] {
        Display_units changed = units_;
        set(changed, unit);
        Set_units(changed);
      });
    }
  };
  group(tr("Force"), std::array{Force_unit::N, Force_unit::kN, Force_unit::lbf}, units_.force,
        [](Display_units& u, Force_unit unit) { u.force = unit; });
  group(tr("Length"), std::array{Length_unit::mm, Length_unit::in}, units_.length,
        [](Display_units& u, Length_unit unit) { u.length = unit; });
  group(tr("Stress"), std::array{Stress_unit::MPa, Stress_unit::ksi}, units_.stress,
        [](Display_units& u, Stress_unit unit) { u.stress = unit; });
}

void Main_window::Set_units(const Display_units& units) {
  units_ = units;
  for (QAction* action : findChildren<QAction*>()) {
    QString name = action->objectName();
    if (name.startsWith(QStringLiteral("Unit_")))
      action->setChecked(name.mid(5) == Q(Unit_name(units.force)) || name.mid(5) == Q(Unit_name(units.length)) ||
                         name.mid(5) == Q(Unit_name(units.stress)));
  }
  view_->Set_units(units);
  Show_results();
  Show_series();
}

QString Main_window::Dialog_folder() const {
  // Not a folder removed since.
  QStringList recent = Recent_files();
  return recent.isEmpty() || !QFileInfo(recent.front()).absoluteDir().exists() ? QString()
                                                                                : QFileInfo(recent.front()).absolutePath();
}

QStringList Main_window::Recent_files() const {
  return QSettings(QStringLiteral("tmet"), QStringLiteral("tmet-studio"))
      .value(QStringLiteral("recent"))
      .toStringList();
}

void Main_window::Remember_recent(const QString& path) {
  QStringList recent = Recent_files();
  QString absolute = QFileInfo(path).absoluteFilePath();
  recent.removeAll(absolute);
  recent.prepend(absolute);
  while (recent.size() > 8) recent.removeLast();
  QSettings(QStringLiteral("tmet"), QStringLiteral("tmet-studio")).setValue(QStringLiteral("recent"), recent);
  Fill_recent_menu();
}

void Main_window::Fill_recent_menu() {
  recent_menu_->clear();
  QStringList recent = Recent_files();
  for (qsizetype k = 0; k < recent.size(); ++k) {
    QString path = recent[k];
    // &1 … &8: the digit opens it from the open menu.
    QAction* action = recent_menu_->addAction(QStringLiteral("&%1  %2").arg(k + 1).arg(QFileInfo(path).fileName()));
    action->setToolTip(path);
    connect(action, &QAction::triggered, this, [this, path] { Open_file(path); });
  }
  recent_menu_->setEnabled(!recent.isEmpty());
}

void Main_window::Pick_add_to_series() {
  QString path = QFileDialog::getOpenFileName(this, tr("Add a test to the series"), Dialog_folder(),
                                              tr("Job files and curves (*.json *.csv);;All files (*)"));
  if (!path.isEmpty()) Add_to_series(path);
}

void Main_window::Build_toolbar() {
  QToolBar* bar = addToolBar(tr("Test"));
  bar->setObjectName(QStringLiteral("Test_toolbar"));
  bar->addAction(tr("Open…"), this, &Main_window::Pick_and_open);
  methods_ = new QComboBox(bar);
  methods_->setObjectName(QStringLiteral("Methods"));
  for (const std::string& name : session_.Method_names()) methods_->addItem(Q(name));
  bar->addWidget(new QLabel(tr(" Method "), bar));
  bar->addWidget(methods_);
  connect(methods_, &QComboBox::textActivated, this, &Main_window::Choose_method);
  bar->addAction(tr("Settings…"), this, &Main_window::Show_settings)->setObjectName(QStringLiteral("Settings"));
  bar->addAction(tr("Evaluate"), this, [this] { Evaluate(); })->setObjectName(QStringLiteral("Evaluate"));
  bar->addSeparator();
  rate_ = new QDoubleSpinBox(bar);
  rate_->setRange(1, 100000);
  rate_->setValue(200);
  rate_->setSuffix(tr(" samples/s"));
  bar->addAction(tr("Replay live"), this, [this] { Start_replay(rate_->value()); });
  bar->addWidget(rate_);
  readout_ = new QLabel(bar);
  readout_->setObjectName(QStringLiteral("Live_readout"));
  QFont readout_font = readout_->font();
  readout_font.setPointSizeF(13);
  readout_font.setBold(true);
  readout_->setFont(readout_font);
  readout_->setMinimumWidth(320);
  bar->addWidget(readout_);
  bar->addSeparator();
  bar->addAction(tr("Database…"), this, &Main_window::Pick_database);
  bar->addAction(tr("Save test"), this, [this] { Save_test(); });
  bar->addAction(tr("Export CSV…"), this, &Main_window::Pick_export);
  bar->addAction(tr("PDF report…"), this, &Main_window::Pick_report);
  bar->addAction(tr("Figure…"), this, &Main_window::Pick_figure);
}

QWidget* Main_window::Build_side_panel() {
  auto* tabs = new QTabWidget(this);
  pages_ = tabs;
  auto* page = new QWidget(tabs);
  auto* layout = new QVBoxLayout(page);
  // Left column: the specimen and the method's results; right column: the
  // standards evaluation beside them.
  auto* columns = new QHBoxLayout();
  auto* left = new QVBoxLayout();
  auto* specimen_box = new QGroupBox(tr("Specimen"), page);
  auto* specimen_layout = new QVBoxLayout(specimen_box);
  specimen_ = new Specimen_form(specimen_box);
  specimen_layout->addWidget(specimen_);
  left->addWidget(specimen_box);
  auto* results_box = new QGroupBox(tr("Results of the method"), page);
  auto* results_layout = new QVBoxLayout(results_box);
  results_ = Make_table(results_box, QStringLiteral("Results"), {tr("result"), tr("value")});
  results_layout->addWidget(results_);
  left->addWidget(results_box, 1);
  auto* standard_box = new QGroupBox(tr("Standards evaluation"), page);
  auto* standard_layout = new QVBoxLayout(standard_box);
  standard_ = Make_table(standard_box, QStringLiteral("Standard_results"),
                         {tr("quantity"), tr("standard"), tr("± U (k = 2)"), tr("method"), tr("quality / why")});
  standard_further_ = new QLabel(standard_box);
  standard_further_->setWordWrap(true);
  standard_further_->setObjectName(QStringLiteral("Standard_further"));
  standard_note_ = new QLabel(standard_box);
  standard_note_->setWordWrap(true);
  standard_note_->setObjectName(QStringLiteral("Plausibility_warnings"));
  // The reasons wrap in the last column: the rows grow with it.
  standard_->setWordWrap(true);
  connect(standard_->horizontalHeader(), &QHeaderView::sectionResized, standard_, [this] { standard_->resizeRowsToContents(); });
  standard_layout->addWidget(standard_, 1);
  standard_layout->addWidget(standard_further_);
  standard_layout->addWidget(standard_note_);
  columns->addLayout(left, 2);
  columns->addWidget(standard_box, 3);
  layout->addLayout(columns, 1);

  message_ = new QLabel(page);
  message_->setObjectName(QStringLiteral("Status_message"));
  message_->setWordWrap(true);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font = message_->font();
  font.setPointSizeF(11);
  message_->setFont(font);
  layout->addWidget(message_);
  tabs->addTab(page, tr("Test"));
  tabs->addTab(Build_series_panel(), tr("Series"));
  return tabs;
}

QWidget* Main_window::Build_series_panel() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* lot_row = new QHBoxLayout();
  lot_ = new QLineEdit(QStringLiteral("lot 1"), page);
  lot_->setObjectName(QStringLiteral("Lot"));
  lot_row->addWidget(new QLabel(tr("Lot"), page));
  lot_row->addWidget(lot_);
  auto* load = new QPushButton(tr("Load series"), page);
  lot_row->addWidget(load);
  layout->addLayout(lot_row);
  database_label_ = new QLabel(tr("No database open: the series is kept in memory."), page);
  database_label_->setWordWrap(true);
  layout->addWidget(database_label_);
  grid_ = new Specimen_grid(page);
  layout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout();
  auto* add = new QPushButton(tr("Add current test"), page);
  auto* reopen = new QPushButton(tr("Reopen selected"), page);
  buttons->addWidget(add);
  buttons->addWidget(reopen);
  layout->addLayout(buttons);
  statistics_ = Make_table(page, QStringLiteral("Series_statistics"), {tr("result"), tr("n"), tr("mean"), tr("sd"), tr("CV %")});
  layout->addWidget(statistics_, 1);
  connect(add, &QPushButton::clicked, this, [this] { Save_test(); });
  connect(reopen, &QPushButton::clicked, this, &Main_window::Reopen_selected);
  connect(load, &QPushButton::clicked, this, [this] { Set_lot(lot_->text()); });
  connect(grid_, &Specimen_grid::Specimen_edited, this, &Main_window::Edit_series_specimen);
  connect(grid_, &Specimen_grid::Edit_refused, this, &Main_window::Fail);
  // The ID, shape, status and results cells are not edited: a double click
  // there opens the test.
  connect(grid_, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem* item) {
    if (!(item->flags() & Qt::ItemIsEditable)) Reopen_selected();
  });
  return page;
}

bool Main_window::Fail(const QString& what) {
  last_error_ = what;
  message_->setText(what);
  message_->setStyleSheet(QStringLiteral("color: #b00000"));
  return false;
}

void Main_window::Clear_error() {
  last_error_.clear();
  message_->setStyleSheet(QString());
}

void Main_window::Take_test(Studio_test test) {
  view_->Set_test(nullptr);  // the view lets go of the old test first
  session_.Close_settings_dialogs();
  test_ = std::move(test);
  undo_.clear();  // the steps were those of the test before
  session_.Select_method(test_);
  session_.Apply_configuration(test_);
}

bool Main_window::Open_file(const QString& path) {
  Clear_error();
  replay_.Stop();
  try {
    Studio_test opened = Open_test_file(path.toStdString());
    if (opened.settings == std::nullopt && QFileInfo(path).suffix().compare(QStringLiteral("json"), Qt::CaseInsensitive) != 0)
      opened.method = test_.method;  // a bare curve keeps the chosen method
    Take_test(std::move(opened));
  } catch (const Host_error& error) {
    return Fail(Q(error.Line()).replace(QStringLiteral("tmet: "), QString()));
  } catch (const std::exception& error) {
    return Fail(path + QStringLiteral(": ") + QString::fromUtf8(error.what()));
  }
  Remember_recent(path);
  Show_test();
  return true;
}

void Main_window::Choose_method(const QString& name) {
  Clear_error();
  test_.method = name.toStdString();
  test_.settings.reset();
  test_.result.reset();
  try {
    session_.Select_method(test_);
  } catch (const Host_error& error) {
    Fail(Q(error.what()));
  }
  Show_test();
}

void Main_window::Show_settings() {
  Clear_error();
  try {
    if (session_.Proc_no() == 0) session_.Select_method(test_);
    session_.Show_settings();
  } catch (const Host_error& error) {
    Fail(Q(error.what()));
  }
}

void Main_window::Menus_raised(const std::optional<Job_settings>& confirmed) {
  if (confirmed) test_.settings = confirmed;
  view_->Set_menus(session_.Menus());
}

void Main_window::Marks_edited() {
  Studio_marks before = test_.marks, after = view_->Marks();
  undo_.push(new Step(
      tr("marks"), [this, after] { Apply_marks(after); }, [this, before] { Apply_marks(before); }));
}

void Main_window::Apply_marks(const Studio_marks& marks) {
  test_.marks = marks;
  view_->Set_marks(marks);
}

bool Main_window::Edit_series_specimen(int row, const Specimen& specimen) {
  if (row < 0 || static_cast<size_t>(row) >= series_.size()) return Fail(tr("No test %1 in the series").arg(row));
  Specimen before = series_[static_cast<size_t>(row)].specimen;
  QString name = Q(series_[static_cast<size_t>(row)].name);
  undo_.push(new Step(
      tr("sizes of %1").arg(name), [this, row, specimen] { Set_series_specimen(row, specimen); },
      [this, row, before] { Set_series_specimen(row, before); }));
  return last_error_.isEmpty();
}

bool Main_window::Set_series_specimen(int row, const Specimen& specimen) {
  Clear_error();
  Studio_test& test = series_[static_cast<size_t>(row)];
  test.specimen = specimen;
  bool on_screen = test.source == test_.source && test.name == test_.name;
  QString failure;
  try {
    session_.Evaluate(test);
    if (database_) database_->Save(lot_->text().toStdString(), test);
  } catch (const Host_error& error) {
    failure = Q(error.what());
  }
  try {
    // The component goes back to the test on screen.
    session_.Select_method(test_);
    session_.Apply_configuration(test_);
  } catch (const Host_error& error) {
    if (failure.isEmpty()) failure = Q(error.what());
  }
  if (!failure.isEmpty()) {
    Show_series();
    return Fail(failure);
  }
  if (on_screen) {
    test_.specimen = test.specimen;
    test_.result = test.result;
    specimen_->Show_specimen(test_.specimen);
    Show_results();
  }
  Show_series();
  return true;
}

bool Main_window::Evaluate() {
  Clear_error();
  if (replay_.Running()) return Fail(tr("The live test is still running: evaluate when the last row has arrived."));
  if (test_.curve->Row_count() == 0) return Fail(tr("No curve: open a job file or a curve first."));
  Specimen specimen;
  if (!specimen_->Read(specimen)) return Fail(tr("The specimen values are wrong:\n") + specimen_->Problems());
  test_.specimen = specimen;
  test_.marks = view_->Marks();
  try {
    session_.Evaluate(test_);
  } catch (const Host_error& error) {
    return Fail(Q(error.what()));
  } catch (const std::exception& error) {
    return Fail(QString::fromUtf8(error.what()));
  }
  Show_results();
  emit Evaluated();
  if (!test_.result->error.empty()) return Fail(Q(Status_text(*test_.result)));
  return true;
}

void Main_window::Show_test() {
  int index = methods_->findText(Q(test_.method));
  if (index >= 0) methods_->setCurrentIndex(index);
  view_->Set_test(&test_);
  view_->Set_menus(session_.Menus());
  view_->Set_marks(test_.marks);
  specimen_->Show_specimen(test_.specimen);
  // The test's metadata a machine's export wrote beside the curve.
  QStringList metadata;
  for (const std::string& line : test_.curve->metadata) metadata << Q(line);
  specimen_->setToolTip(metadata.join(QLatin1Char('\n')));
  setWindowTitle(test_.source.empty() ? tr("tmet studio") : tr("tmet studio — %1").arg(Q(test_.source)));
  Show_results();
}

void Main_window::Show_results() {
  view_->Test_changed();
  results_->setRowCount(0);
  standard_->setRowCount(0);
  standard_further_->clear();
  standard_note_->clear();
  standard_note_->setStyleSheet(QString());
  if (!test_.result) {
    message_->setText(test_.curve->Row_count() ? tr("%1 rows. Mark the curve (right button), then Evaluate.").arg(test_.curve->Row_count())
                                              : QString());
    return;
  }
  const Test_result& result = *test_.result;
  results_->setRowCount(static_cast<int>(result.results.size()) + 1);
  // In the display units; a value in the test's own unit as the method gave it.
  double per_mm = Per_millimetre(units_.length);
  Put(results_, 0, 0, tr("area (%1)").arg(Q(Unit_name(units_.length)) + QStringLiteral("²")));
  Put(results_, 0, 1, per_mm == 1 ? Q(Float_text(result.area)) : Figure_text(result.area * per_mm * per_mm));
  for (size_t k = 0; k < result.results.size(); ++k) {
    const Named_result& item = result.results[k];
    Shown_result shown = Shown(item.name, item.value, units_);
    Put(results_, static_cast<int>(k) + 1, 0, Q(shown.name));
    QString value = shown.factor == 1 ? Q(Float_text(item.value)) : Figure_text(shown.value);
    Put(results_, static_cast<int>(k) + 1, 1, item.Computed() ? value : tr("—"));
    if (!item.Computed()) {
      results_->item(static_cast<int>(k) + 1, 0)->setToolTip(Q(item.why));
      results_->item(static_cast<int>(k) + 1, 1)->setToolTip(Q(item.why));
    }
  }
  results_->resizeColumnsToContents();
  Show_standard();
  message_->setText(Q(Status_text(result)));
  message_->setStyleSheet(Evaluated_ok(result) ? QString() : QStringLiteral("color: #b00000"));
}

bool Main_window::Open_database(const QString& path) {
  Clear_error();
  try {
    database_ = std::make_unique<Test_database>(path.toStdString());
  } catch (const Host_error& error) {
    database_.reset();
    return Fail(Q(error.Line()).replace(QStringLiteral("tmet: "), QString()));
  }
  database_label_->setText(tr("Database: %1").arg(path));
  Set_lot(lot_->text());
  return true;
}

void Main_window::Set_lot(const QString& lot) {
  lot_->setText(lot);
  if (database_) {
    try {
      Take_series(database_->Load_series(lot.toStdString()));
    } catch (const Host_error& error) {
      Fail(Q(error.what()));
    }
  }
  Show_series();
}

void Main_window::Take_series(Series_load loaded) {
  series_ = std::move(loaded.tests);
  damaged_.clear();
  for (const std::string& line : loaded.damaged) damaged_ << Q(line);
  if (!damaged_.isEmpty()) Fail(Damaged_text());
}

std::vector<const Studio_test*> Main_window::Held_tests() const {
  std::vector<const Studio_test*> held = {&test_};
  for (const Studio_test& test : series_) held.push_back(&test);
  return held;
}

QString Main_window::Damaged_text() const {
  return damaged_.join(QLatin1Char('\n')) + tr("\n(the other tests of the series are shown)");
}

bool Main_window::Save_test() {
  Clear_error();
  if (test_.curve->Row_count() == 0) return Fail(tr("No test to save: open a job file or a curve first."));
  if (database_) {
    try {
      database_->Save(lot_->text().toStdString(), test_);
      Take_series(database_->Load_series(lot_->text().toStdString(), Held_tests()));
    } catch (const Host_error& error) {
      return Fail(Q(error.what()));
    }
  } else {
    bool replaced = false;
    for (Studio_test& kept : series_)
      if (&kept != &test_ && kept.source == test_.source && kept.name == test_.name) kept = test_, replaced = true;
    if (!replaced) series_.push_back(test_);
  }
  Show_series();
  return true;
}

bool Main_window::Add_to_series(const QString& path) {
  if (!Open_file(path) || !Evaluate()) return false;
  return Save_test();
}

bool Main_window::Add_all_to_series(const QStringList& paths) {
  if (!database_) {
    for (const QString& path : paths)
      if (!Add_to_series(path)) return false;
    return true;
  }
  // Each is opened and evaluated first; all are stored in one transaction.
  std::vector<Studio_test> evaluated;
  for (const QString& path : paths) {
    if (!Open_file(path) || !Evaluate()) return Fail(last_error_ + tr("\n(nothing was added to the series)"));
    evaluated.push_back(test_);
    evaluated.back().id = 0;
  }
  std::vector<Studio_test*> tests;
  for (Studio_test& test : evaluated) tests.push_back(&test);
  try {
    database_->Save_all(lot_->text().toStdString(), tests);
    std::vector<const Studio_test*> held(tests.begin(), tests.end());
    Take_series(database_->Load_series(lot_->text().toStdString(), held));
  } catch (const Host_error& error) {
    return Fail(Q(error.what()));
  }
  if (!evaluated.empty()) test_.id = evaluated.back().id;
  Show_series();
  return true;
}

bool Main_window::Reopen_test(long long id) {
  Clear_error();
  try {
    Studio_test reopened;
    if (database_) {
      reopened = database_->Load(id);
    } else {
      if (id < 0 || static_cast<size_t>(id) >= series_.size()) return Fail(tr("No test %1 in the series").arg(id));
      reopened = series_[static_cast<size_t>(id)];
    }
    replay_.Stop();
    Take_test(std::move(reopened));
  } catch (const Host_error& error) {
    return Fail(Q(error.what()));
  }
  Show_test();
  return true;
}

void Main_window::Reopen_selected() {
  int row = grid_->currentRow();
  if (row < 0 || static_cast<size_t>(row) >= series_.size()) return;
  Reopen_test(database_ ? series_[static_cast<size_t>(row)].id : row);
}

void Main_window::Show_series() {
  grid_->Show_series(series_, units_);
  std::vector<Result_statistics> statistics = Series_statistics(series_);
  statistics_->setRowCount(static_cast<int>(statistics.size()));
  for (size_t k = 0; k < statistics.size(); ++k) {
    int row = static_cast<int>(k);
    Shown_result shown = Shown(statistics[k].name, statistics[k].mean, units_);
    Put(statistics_, row, 0, Q(shown.name));
    Put(statistics_, row, 1, QString::number(statistics[k].count));
    Put(statistics_, row, 2, Figure_text(shown.value));
    // One value has no scatter.
    bool scatter = statistics[k].count > 1;
    Put(statistics_, row, 3, scatter ? Figure_text(statistics[k].sd * shown.factor) : tr("—"));
    Put(statistics_, row, 4, scatter ? QString::number(statistics[k].cv, 'f', 2) : tr("—"));
  }
  statistics_->resizeColumnsToContents();
}

bool Main_window::Export_results_csv(const QString& path) {
  Clear_error();
  bool series = !series_.empty();
  std::vector<Studio_test> tests = series ? series_ : std::vector<Studio_test>{test_};
  try {
    Write_file_whole(path.toStdString(), Results_csv(tests, series));
  } catch (const Host_error& error) {
    return Fail(Q(error.Line()).replace(QStringLiteral("tmet: "), QString()));
  }
  // The usable tests are written; the damaged ones are named.
  if (!damaged_.isEmpty()) return Fail(Damaged_text());
  return true;
}

bool Main_window::Export_results_xlsx(const QString& path) {
  Clear_error();
  bool series = !series_.empty();
  try {
    Write_results_xlsx(path.toStdString(), series ? series_ : std::vector<Studio_test>{test_}, series);
  } catch (const Host_error& error) {
    return Fail(Q(error.Line()).replace(QStringLiteral("tmet: "), QString()));
  }
  return true;
}

void Main_window::Start_replay(double rate) {
  if (test_.curve->Row_count() == 0) {
    Fail(tr("No curve to replay: open a job file or a curve first."));
    return;
  }
  test_.result.reset();
  Show_results();
  message_->setText(tr("Live test: %1 rows at %2 samples/s…").arg(test_.curve->Row_count()).arg(rate));
  size_t force = view_->Force_channel();
  replay_.Start(test_.curve->Row_count(), rate, force < test_.curve->channels.size() ? &test_.curve->channels[force] : nullptr);
}

void Main_window::Rows_arrived(size_t rows) {
  view_->Set_visible_rows(rows);
  size_t force = view_->Force_channel(), extension = view_->Extension_channel();
  if (rows == 0 || force >= test_.curve->channels.size() || extension >= test_.curve->channels.size()) {
    readout_->clear();
    return;
  }
  double newtons = test_.curve->channels[force][rows - 1], millimetres = test_.curve->channels[extension][rows - 1];
  readout_->setText(tr("F = %1 %2   ΔL = %3 %4")
                        .arg(Figure_text(newtons / 1000 * Per_kilonewton(units_.force)), Q(Unit_name(units_.force)),
                             Figure_text(millimetres * Per_millimetre(units_.length)), Q(Unit_name(units_.length))));
}

void Main_window::Replay_finished() {
  // The live rows stopped at the fracture; the test is evaluated on its
  // whole recorded curve, as the tmet program evaluates its file.
  view_->Set_visible_rows(test_.curve->Row_count());
  Evaluate();
}

void Main_window::Pick_and_open() {
  QString path = QFileDialog::getOpenFileName(this, tr("Open a test"), Dialog_folder(),
                                              tr("Job files and curves (*.json *.csv);;All files (*)"));
  if (!path.isEmpty()) Open_file(path);
}

void Main_window::Pick_database() {
  QString path = QFileDialog::getSaveFileName(this, tr("Open or create a database"), Dialog_folder(),
                                              tr("SQLite databases (*.sqlite *.db);;All files (*)"), nullptr,
                                              QFileDialog::DontConfirmOverwrite);
  if (!path.isEmpty()) Open_database(path);
}

void Main_window::Pick_export() {
  QString path = QFileDialog::getSaveFileName(this, tr("Export the results"), Dialog_folder(), tr("CSV files (*.csv)"));
  if (!path.isEmpty()) Export_results_csv(path);
}

void Main_window::Pick_export_xlsx() {
  QString path =
      QFileDialog::getSaveFileName(this, tr("Export the results"), Dialog_folder(), tr("Excel workbooks (*.xlsx)"));
  if (!path.isEmpty()) Export_results_xlsx(path);
}

void Main_window::Show_standard() {
  std::optional<Standard_comparison> comparison = Compare_with_standard(test_, session_.Menus());
  if (!comparison) {
    standard_note_->setText(tr("The standards evaluation covers the tensile and compression tests."));
    return;
  }
  const tmet::standard::Standard_result& standard = comparison->standard;
  std::vector<Standard_row> rows = Standard_rows(*comparison, *test_.result);
  const QColor plain(Qt::white), refused(245, 245, 245), warned(255, 214, 160);
  standard_->setRowCount(static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    const Standard_row& row = rows[r];
    QColor look = row.look == Standard_row::Look::Plain ? plain : row.look == Standard_row::Look::Refused ? refused : warned;
    int line = static_cast<int>(r);
    Put_colored(standard_, line, 0, Q(row.quantity), look);
    Put_colored(standard_, line, 1, Q(row.standard), look);
    Put_colored(standard_, line, 2, Q(row.uncertainty), look);
    Put_colored(standard_, line, 3, Q(row.method), look);
    // A refusal shows what is missing; why, in its tool tip.
    QString note = Q(row.note);
    qsizetype colon = note.indexOf(QStringLiteral(": "));
    bool shortened = row.look == Standard_row::Look::Refused && colon > 0;
    Put_colored(standard_, line, 4, shortened ? note.left(colon) + QStringLiteral(" …") : note, look);
    if (shortened) standard_->item(line, 4)->setToolTip(note);
  }
  // The first four columns as wide as their texts; the reasons wrap in the last.
  for (int c = 0; c < 4; ++c) standard_->resizeColumnToContents(c);
  standard_->resizeRowsToContents();
  QStringList further;
  for (const std::string& line : Standard_further_lines(*comparison)) further << Q(line);
  standard_further_->setText(further.join(QLatin1Char('\n')));
  QStringList notes;
  for (const std::string& warning : comparison->plausibility) notes << QStringLiteral("⚠ ") + Q(warning);
  for (const std::string& warning : standard.warnings) notes << Q(warning);
  if (!standard.curve_refusal.sentence.empty()) notes.prepend(Q(standard.curve_refusal.sentence));
  standard_note_->setText(notes.join(QLatin1Char('\n')));
  standard_note_->setStyleSheet(comparison->plausibility.empty()
                                    ? QString()
                                    : QStringLiteral("background: #ffd6a0; color: #6a2a00; padding: 4px; font-weight: bold"));
}

void Main_window::Show_page(int page) { pages_->setCurrentIndex(page); }

void Main_window::Set_english(bool english) { english_->setChecked(english); }

bool Main_window::Export_report_pdf(const QString& path, bool english) {
  Clear_error();
  std::vector<Studio_test> tests = series_.empty() ? std::vector<Studio_test>{test_} : series_;
  try {
    Write_test_report(tests, session_.Menus(), path.toStdString(), english ? Figure_language::English : Figure_language::Chinese);
  } catch (const Host_error& error) {
    return Fail(Q(error.Line()).replace(QStringLiteral("tmet: "), QString()));
  }
  if (!damaged_.isEmpty()) return Fail(Damaged_text());
  return true;
}

bool Main_window::Export_figure(const QString& path, bool english) {
  Clear_error();
  try {
    Write_test_figure(test_, session_.Menus(), path.toStdString(), english ? Figure_language::English : Figure_language::Chinese);
  } catch (const Host_error& error) {
    return Fail(Q(error.Line()).replace(QStringLiteral("tmet: "), QString()));
  }
  return true;
}

void Main_window::Pick_report() {
  QString path = QFileDialog::getSaveFileName(this, tr("PDF test report"), Dialog_folder(), tr("PDF files (*.pdf)"));
  if (!path.isEmpty()) Export_report_pdf(path, english_->isChecked());
}

void Main_window::Pick_figure() {
  QString path = QFileDialog::getSaveFileName(this, tr("Figure of the test"), Dialog_folder(),
                                              tr("Figures (*.svg *.png *.pdf)"));
  if (!path.isEmpty()) Export_figure(path, english_->isChecked());
}

}  // namespace tmet::studio

