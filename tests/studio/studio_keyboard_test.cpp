// The workstation driven from the keyboard and its menus only, as an
// operator without a mouse would: the three recorded 1045 bars added to the
// series (Ctrl+Shift+A, each file name typed into the file dialog and
// Enter), the series page (Ctrl+2) with its specimen grid, a diameter
// retyped there (the test evaluated again), undone (Ctrl+Z) and redone
// (Ctrl+Shift+Z), the reports switched to English from the
// View menu (Alt+V, then the item's accelerator E), and the report printed
// to PDF (Ctrl+P, its file name typed), the results exported as .xlsx
// (Ctrl+Shift+X). The PDF holds the series and each
// specimen; the files opened are the recent files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <fstream>

#include "command_output.h"
#include "standard_curves.h"
#include "studio_test_support.h"

using namespace tmet::studio;

namespace {

// A recorded 1045 bar as a job file: loads in N, extensions over 25.4 mm.
std::filesystem::path Write_bar_job(const std::filesystem::path& folder, int number, double diameter) {
  std::string csv = Curve_csv(Recorded_curve("gibbons_1045N_" + std::to_string(number) + ".csv"));
  std::string name = "bar" + std::to_string(number);
  std::ofstream(folder / (name + ".csv")) << csv;
  return Write_job(folder, name + ".json",
                   {{"method", "拉伸试验"},
                    {"curve", name + ".csv"},
                    {"settings",
                     {{"load", "负荷"},
                      {"deformation", "变形"},
                      {"outputs", {"Fsu", "σsu", "FsL", "σsL", "Fb", "σb"}},
                      {"elastic", "slope"},
                      {"yield", "auto"}}},
                    {"specimen", {{"shape", "圆形"}, {"a", diameter}, {"gauge", 25.4}}}});
}

// The file dialog shown, or null.
QFileDialog* Shown_file_dialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Types the name into the file dialog that the next key opens, and presses
// Enter; looks for the dialog every 50 ms for up to 30 s.
void Answer_file_dialog(const QString& path, int tries = 600) {
  QTimer::singleShot(50, [path, tries] {
    QFileDialog* dialog = Shown_file_dialog();
    if (!dialog) {
      if (tries > 0) Answer_file_dialog(path, tries - 1);
      return;
    }
    dialog->activateWindow();
    QWidget* field = dialog->focusWidget();
    if (!qobject_cast<QLineEdit*>(field)) {
      ADD_FAILURE() << "the file name box of the dialog does not have the focus";
      dialog->reject();
      return;
    }
    auto* box = static_cast<QLineEdit*>(field);
    // The box completes names in a popup as one types (Escape closes it) and
    // follows a typed folder while the dialog still lists it: the name is
    // typed again over whatever the box holds until the dialog takes it.
    for (int attempt = 0; attempt < 40 && dialog->isVisible(); ++attempt) {
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, path);
      QTest::qWait(50);
      if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
      // Enter on the dialog itself presses its default button (Open, Save).
      QTest::keyClick(dialog, Qt::Key_Return);
      QTest::qWait(100);
    }
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog did not take " << path.toStdString() << ": its box holds \""
                    << box->text().toStdString() << "\"; focus "
                    << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
                    << ", modal "
                    << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className()
                                                          : "none")
                    << ", popup "
                    << (QApplication::activePopupWidget() ? QApplication::activePopupWidget()->metaObject()->className()
                                                          : "none")
                    << ", directory " << dialog->directory().path().toStdString();
      dialog->reject();
    }
  });
}

// Types text into whatever has the focus, key by key, as a keyboard does.
void Type(const QString& text) {
  for (QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

double Result_of(const Studio_test& test, const std::string& name) {
  for (const tmet::jobs::Named_result& item : test.result->results)
    if (item.name == name && item.Computed()) return item.value;
  std::string names;
  for (const tmet::jobs::Named_result& item : test.result->results) names += item.name + " ";
  ADD_FAILURE() << test.name << " has no " << name << " among " << names;
  return 0;
}

class Studio_keyboard_test : public Studio_fixture {
 protected:
  // A key pressed in the main window, as the active window (a dialog that
  // closed gives the activation back to it, which the offscreen platform
  // does not do by itself).
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(&Window(), key, modifiers);
  }
};

TEST_F(Studio_keyboard_test, SeriesOfRecordedBarsToAPrintedReportByKeyboardAndMenusOnly) {
  // The dialogs open in the folder of the test's files (the working folder
  // at first, then the folder of the file opened last): the operator types
  // the names.
  QString before = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(Folder().string()));
  struct Back {
    QString folder;
    ~Back() { QDir::setCurrent(folder); }
  } back{before};
  const double diameters[] = {7.13, 7.08, 7.23};
  for (int k = 1; k <= 3; ++k) {
    std::filesystem::path job = Write_bar_job(Folder(), k, diameters[k - 1]);
    Answer_file_dialog(QString::fromStdString(job.filename().string()));
    Press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(Window().Series().size(), static_cast<size_t>(k)) << Window().Last_error().toStdString();
  }
  Press(Qt::Key_2, Qt::ControlModifier);
  EXPECT_TRUE(Window().Statistics_table()->isVisible());
  // The grid has the focus on the first diameter: down to bar2's, 7.5 typed
  // over 7.08 and Enter. The area and the strengths follow the diameter
  // squared.
  Specimen_grid* grid = Window().Grid();
  ASSERT_EQ(QApplication::focusWidget(), grid);
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(1, Specimen_grid::Column_id)->text(), QStringLiteral("bar2"));
  EXPECT_EQ(grid->item(1, Specimen_grid::Column_a)->text(), QStringLiteral("7.08"));
  const Studio_test bar2 = Window().Series()[1];
  QTest::keyClick(grid, Qt::Key_Down);
  Type(QStringLiteral("7.5"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::qWait(50);
  const double squared = (7.5 / 7.08) * (7.5 / 7.08);
  auto expect_diameter = [&](double diameter, double ratio) {
    const Studio_test& test = Window().Series()[1];
    EXPECT_EQ(test.specimen.a, diameter);
    EXPECT_NEAR(test.result->area, std::acos(-1.0) / 4 * diameter * diameter, 1e-4);
    EXPECT_NEAR(Result_of(test, "σb(Mpa)") * ratio, Result_of(bar2, "σb(Mpa)"), 1e-3 * Result_of(bar2, "σb(Mpa)"));
    EXPECT_EQ(Result_of(test, "Fb(kN)"), Result_of(bar2, "Fb(kN)"));
    EXPECT_EQ(grid->item(1, Specimen_grid::Column_a)->text(), QString::number(diameter));
  };
  expect_diameter(7.5, squared);
  EXPECT_TRUE(grid->item(1, Specimen_grid::Column_results)->text().contains(QStringLiteral("σ")));
  EXPECT_EQ(Window().Series()[0].specimen.a, 7.13);
  Press(Qt::Key_Z, Qt::ControlModifier);
  expect_diameter(7.08, 1);
  Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  expect_diameter(7.5, squared);
  // The View menu by its accelerator, then its English item by its own.
  Press(Qt::Key_V, Qt::AltModifier);
  QMenu* view = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(view, nullptr) << "Alt+V opens the View menu";
  QTest::keyClick(view, Qt::Key_E);
  auto* english = Window().findChild<QAction*>(QStringLiteral("English_action"));
  ASSERT_NE(english, nullptr);
  EXPECT_TRUE(english->isChecked());
  // The curve on screen in English too.
  EXPECT_EQ(Window().View()->Shown_figure().x_title, "Extension ΔL / mm");
  std::filesystem::path pdf = Folder() / "bars.pdf";
  Answer_file_dialog(QString::fromStdString(pdf.filename().string()));
  Press(Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(std::filesystem::exists(pdf)) << Window().Last_error().toStdString();
  std::string text = Output_of("pdftotext '" + pdf.string() + "' -");
  EXPECT_NE(text.find("Series statistics"), std::string::npos) << text;
  EXPECT_NE(text.find("3 specimens"), std::string::npos) << text;
  for (const char* job : {"bar1", "bar2", "bar3"}) EXPECT_NE(text.find(job), std::string::npos) << job;
  EXPECT_NE(text.find("Tested by"), std::string::npos);
  // The results as a workbook (Ctrl+Shift+X): a zip whose sheet names the bars.
  std::filesystem::path workbook = Folder() / "bars.xlsx";
  Answer_file_dialog(QString::fromStdString(workbook.filename().string()));
  Press(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(std::filesystem::exists(workbook)) << Window().Last_error().toStdString();
  std::string strings = Output_of("/usr/bin/python3 -c \"import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).read('xl/sharedStrings.xml').decode())\" '" + workbook.string() + "'");
  for (const char* job : {"bar1", "bar2", "bar3", "σb(Mpa)"}) EXPECT_NE(strings.find(job), std::string::npos) << job;
  // The files opened, newest first.
  QStringList recent = Window().Recent_files();
  ASSERT_GE(recent.size(), 3);
  EXPECT_TRUE(recent[0].endsWith(QStringLiteral("bar3.json"))) << recent[0].toStdString();
  EXPECT_TRUE(recent[2].endsWith(QStringLiteral("bar1.json"))) << recent[2].toStdString();
}

// A size that is not a non-negative number is refused: the cell shows the
// old value again, the test keeps its results and the error names the
// specimen and the column.
TEST_F(Studio_keyboard_test, AWrongSizeInTheGridIsRefusedAndNamed) {
  std::filesystem::path job = Write_bar_job(Folder(), 1, 7.13);
  ASSERT_TRUE(Window().Add_to_series(QString::fromStdString(job.string()))) << Window().Last_error().toStdString();
  Specimen_grid* grid = Window().Grid();
  const float area = Window().Series()[0].result->area;
  for (const char* typed : {"abc", "-1", "1e999"}) {
    grid->item(0, Specimen_grid::Column_a)->setText(QString::fromLatin1(typed));
    QApplication::processEvents();
    EXPECT_EQ(grid->item(0, Specimen_grid::Column_a)->text(), QStringLiteral("7.13")) << typed;
    EXPECT_EQ(Window().Series()[0].specimen.a, 7.13) << typed;
    EXPECT_EQ(Window().Series()[0].result->area, area) << typed;
    EXPECT_TRUE(Window().Last_error().contains(QStringLiteral("bar1"))) << Window().Last_error().toStdString();
    EXPECT_TRUE(Window().Last_error().contains(QStringLiteral("a (mm)"))) << Window().Last_error().toStdString();
  }
  EXPECT_FALSE(Window().Undo_stack().canUndo());
}

}  // namespace
