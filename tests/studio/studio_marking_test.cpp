// Marking a recorded curve with the mouse: the marking menu as MenuData
// gives it, the yield point by a click and the elastic segment by a drag at
// the pixels of chosen rows, the evaluation, and tmet's answer on the same
// job; zoom, pan and editing a mark by dragging it.
#include <QAction>
#include <QComboBox>
#include <cstdlib>
#include <map>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <tmet/settings_dialogs.h>
#include "studio/model/job_json.h"
#include "studio/model/status_text.h"
#include "studio_test_support.h"

using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::studio;

namespace {

using nlohmann::json;

json Steel_sheet_job(const std::string& curve) {
  return {{"method", "拉伸试验"},
          {"curve", curve},
          {"settings",
           {{"load", "负荷"},
            {"deformation", "变形"},
            {"outputs", {"Fs", "σs", "Fb", "σb", "E"}},
            {"elastic", "manual"},
            {"yield", "manual"}}},
          {"specimen", {{"shape", "矩形"}, {"a", 2.9}, {"b", 11.7}, {"gauge", 50}, {"l0", 50}, {"lu", 62}}}};
}

// A click at a row's pixel marks the sample drawn nearest that pixel: the
// row itself, or a neighbour drawn on the same pixel where rows are dense.
void Expect_marked_at(Curve_view* view, int32_t marked, int32_t chosen) {
  EXPECT_LE((view->Pixel_of_row(static_cast<size_t>(marked)) - view->Pixel_of_row(static_cast<size_t>(chosen))).manhattanLength(), 2)
      << "marked row " << marked << " for row " << chosen;
  EXPECT_LE(std::abs(marked - chosen), 3) << "marked row " << marked << " for row " << chosen;
}

QAction* Menu_action(QMenu* menu, const QString& name) {
  for (QAction* action : menu->actions())
    if (action->objectName() == name) return action;
  ADD_FAILURE() << "the marking menu has no " << name.toStdString();
  return nullptr;
}

class Studio_marking_test : public Studio_fixture {
 protected:
  void Open_steel_sheet() {
    Write_steel_sheet_curve(Folder());
    job_ = Write_job(Folder(), "st1594.json", Steel_sheet_job("st1594.csv"));
    ASSERT_TRUE(Window().Open_file(QString::fromStdString(job_.string()))) << Window().Last_error().toStdString();
  }

  // Chooses a marking item through the curve's context menu.
  void Choose(const QString& item) {
    std::unique_ptr<QMenu> menu(Window().View()->Marking_menu(nullptr));
    QAction* action = Menu_action(menu.get(), item);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << item.toStdString() << " is disabled";
    action->trigger();
  }

  std::filesystem::path job_;
};

TEST_F(Studio_marking_test, MarkingMenuShowsTheCaptionsAndFlagsOfMenuData) {
  Open_steel_sheet();
  const std::optional<Menu_report>& menus = session_->Menus();
  ASSERT_TRUE(menus.has_value());
  std::unique_ptr<QMenu> menu(Window().View()->Marking_menu(nullptr));
  for (int k = 0; k < 4; ++k) {
    QAction* action = Menu_action(menu.get(), QStringLiteral("Main_menu(%1)").arg(k));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), menus->Main_menu[static_cast<size_t>(k)]);
    EXPECT_EQ(action->isEnabled(), menus->Main_menu_en[static_cast<size_t>(k)]);
  }
  // Manual yield with Fs ticked enables the yield point; manual elastic the segment.
  EXPECT_EQ(Menu_action(menu.get(), QStringLiteral("Sub_menu(0)"))->text(), QStringLiteral("屈服点标记"));
  EXPECT_TRUE(Menu_action(menu.get(), QStringLiteral("Sub_menu(0)"))->isEnabled());
  EXPECT_FALSE(Menu_action(menu.get(), QStringLiteral("Sub_menu(1)"))->isEnabled());
  EXPECT_EQ(Menu_action(menu.get(), QStringLiteral("Main_menu(3)"))->text(), QStringLiteral("弹性段标记"));
  EXPECT_TRUE(Menu_action(menu.get(), QStringLiteral("Main_menu(3)"))->isEnabled());
}

TEST_F(Studio_marking_test, ClickedMarksGiveTheResultsOfTmetOnTheSameJob) {
  Open_steel_sheet();
  Curve_view* view = Window().View();
  const int32_t yield_row = 60, first = 1, last = 2;

  Choose(QStringLiteral("Sub_menu(0)"));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(yield_row));
  Choose(QStringLiteral("Main_menu(3)"));
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(first));
  QTest::mouseMove(view, view->Pixel_of_row(last));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(last));

  const Studio_marks& marks = Window().Test().marks;
  ASSERT_TRUE(marks.point_set[0]);
  EXPECT_EQ(marks.points[0].row, yield_row);
  EXPECT_EQ(marks.points[0].channel, 0);  // the load channel
  ASSERT_TRUE(marks.segment_set);
  EXPECT_EQ(marks.segment.first_row, first);
  EXPECT_EQ(marks.segment.last_row, last);

  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  const Test_result& result = *Window().Test().result;
  EXPECT_EQ(result.status, 0);

  std::filesystem::path marked = Folder() / "marked.json";
  Write_job_files(Window().Test(), marked.string(), (Folder() / "marked.csv").string());
  json tmet = Run_tmet(marked, Folder() / "tmet");
  Expect_same_as_tmet(result, tmet);
  // The hand-marked yield point and the segment are what the results rest on.
  EXPECT_EQ(tmet.at("points").at(0).at("row").get<int>(), yield_row);
}

TEST_F(Studio_marking_test, WheelZoomsAroundTheCursorAndMiddleDragPans) {
  Open_steel_sheet();
  Curve_view* view = Window().View();
  QPoint centre = view->Pixel_of_row(600);
  QPoint far_before = view->Pixel_of_row(900);
  QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &wheel);
  // Zooming in keeps the point under the cursor and spreads the others.
  EXPECT_LE((view->Pixel_of_row(600) - centre).manhattanLength(), 2);
  EXPECT_GT((view->Pixel_of_row(900) - centre).manhattanLength(), (far_before - centre).manhattanLength());

  QPoint before = view->Pixel_of_row(600);
  QTest::mousePress(view, Qt::MiddleButton, Qt::NoModifier, QPoint(300, 300));
  QTest::mouseMove(view, QPoint(340, 280));
  QTest::mouseRelease(view, Qt::MiddleButton, Qt::NoModifier, QPoint(340, 280));
  QPoint after = view->Pixel_of_row(600);
  EXPECT_NEAR(after.x() - before.x(), 40, 1);
  EXPECT_NEAR(after.y() - before.y(), -20, 1);
  // Marking still finds the sample under the cursor in the zoomed window.
  Choose(QStringLiteral("Sub_menu(0)"));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(600));
  Expect_marked_at(view, Window().Test().marks.points[0].row, 600);
}

TEST_F(Studio_marking_test, DraggingAMarkMovesItToAnotherSample) {
  Open_steel_sheet();
  Curve_view* view = Window().View();
  Choose(QStringLiteral("Sub_menu(0)"));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(60));
  Choose(QStringLiteral("Stop_marking"));
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(60));
  QTest::mouseMove(view, view->Pixel_of_row(200));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(200));
  Expect_marked_at(view, Window().Test().marks.points[0].row, 200);
  // Marking again with the item chosen replaces the mark.
  Choose(QStringLiteral("Sub_menu(0)"));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(120));
  Expect_marked_at(view, Window().Test().marks.points[0].row, 120);
}

// Pounds-force and inches from the View menu: the axes and the results
// table in them (1 lbf = 4.4482216152605 N, 1 in = 25.4 mm, 1 ksi =
// 6.894757293168 MPa), the test's values unchanged, and a click still
// marks the row drawn under it.
TEST_F(Studio_marking_test, DisplayUnitsChangeTheAxesAndTablesNotTheTest) {
  Open_steel_sheet();
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  const Test_result before = *Window().Test().result;
  for (const char* unit : {"Unit_lbf", "Unit_in", "Unit_ksi"}) {
    auto* action = Window().findChild<QAction*>(QString::fromLatin1(unit));
    ASSERT_NE(action, nullptr) << unit;
    action->trigger();
  }
  Curve_view* view = Window().View();
  EXPECT_TRUE(QString::fromStdString(view->Shown_figure().x_title).endsWith(QStringLiteral("/ in")));
  EXPECT_TRUE(QString::fromStdString(view->Shown_figure().y_title).endsWith(QStringLiteral("/ lbf")));
  QTableWidget* table = Window().Results_table();
  std::map<QString, double> shown;
  for (int row = 0; row < table->rowCount(); ++row) shown[table->item(row, 0)->text()] = table->item(row, 1)->text().toDouble();
  for (const Named_result& item : before.results) {
    if (!item.Computed()) continue;
    QString name = QString::fromStdString(item.name);
    if (name.startsWith(QStringLiteral("Fb"))) EXPECT_NEAR(shown[QStringLiteral("Fb(lbf)")], item.value * 1000 / 4.4482216152605, 0.01);
    if (name.startsWith(QStringLiteral("σb"))) EXPECT_NEAR(shown[QStringLiteral("σb(ksi)")], item.value / 6.894757293168, 0.001);
  }
  EXPECT_NEAR(shown[QStringLiteral("area (in²)")], before.area / (25.4 * 25.4), 1e-5);
  EXPECT_EQ(Window().Test().result->results[0].value, before.results[0].value);
  Choose(QStringLiteral("Sub_menu(0)"));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(600));
  Expect_marked_at(view, Window().Test().marks.points[0].row, 600);
}

// Each marking gesture is one step: Ctrl+Z takes the marks back one gesture
// at a time (the view and the test alike), Ctrl+Shift+Z puts them again.
TEST_F(Studio_marking_test, UndoAndRedoTakeMarkingGesturesBackAndForth) {
  Open_steel_sheet();
  Curve_view* view = Window().View();
  int32_t first_row = Window().Test().marks.points[0].row;
  bool first_set = Window().Test().marks.point_set[0];
  Choose(QStringLiteral("Sub_menu(0)"));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(60));
  Choose(QStringLiteral("Stop_marking"));
  int32_t clicked = Window().Test().marks.points[0].row;
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(60));
  QTest::mouseMove(view, view->Pixel_of_row(200));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, view->Pixel_of_row(200));
  int32_t dragged = Window().Test().marks.points[0].row;
  ASSERT_NE(clicked, dragged);
  auto keys = [&](Qt::KeyboardModifiers modifiers) {
    Window().activateWindow();
    QTest::keyClick(&Window(), Qt::Key_Z, modifiers);
  };
  keys(Qt::ControlModifier);
  EXPECT_EQ(Window().Test().marks.points[0].row, clicked);
  EXPECT_EQ(view->Marks().points[0].row, clicked);
  keys(Qt::ControlModifier);
  EXPECT_EQ(Window().Test().marks.points[0].row, first_row);
  EXPECT_EQ(Window().Test().marks.point_set[0], first_set);
  EXPECT_EQ(view->Marks().point_set[0], first_set);
  keys(Qt::ControlModifier | Qt::ShiftModifier);
  keys(Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Window().Test().marks.points[0].row, dragged);
  EXPECT_EQ(view->Marks().points[0].row, dragged);
  // Another test opened starts with nothing to undo.
  Open_steel_sheet();
  EXPECT_FALSE(Window().Undo_stack().canUndo());
}

}  // namespace

namespace {

class Studio_configuration_test : public Studio_fixture {};

// The operator unticks E in the real dialog and presses OK: the test keeps
// that configuration, and its evaluation (and tmet on the job written from
// it) no longer gives E.
TEST_F(Studio_configuration_test, OkInTheSettingsDialogBecomesTheTestsConfiguration) {
  ASSERT_TRUE(Window().Open_file(QString::fromStdString((Examples_folder() / "steel_yield.json").string())));
  // The toolbar's Settings… opens the real dialog of the Qt backend.
  QAction* settings = Window().findChild<QAction*>(QStringLiteral("Settings"));
  ASSERT_NE(settings, nullptr);
  settings->trigger();
  EXPECT_NE(Shown_top_level(QStringLiteral("Lssy_Form")), nullptr);
  Control_window* dialog = Settings_dialog_window(1);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->Shown());
  auto* tabs = Find_control<Control_tab>(*dialog, "SSTab1");
  ASSERT_NE(tabs, nullptr);
  tabs->Operator_select_tab(1);
  auto* E_box = Find_control<Control_check>(*dialog, "Out_sz", 15);  // "  弹性模量E"
  ASSERT_NE(E_box, nullptr);
  ASSERT_TRUE(E_box->Value());
  E_box->Operator_click();
  Find_control<Control_button>(*dialog, "Command1")->Operator_click();
  EXPECT_FALSE(dialog->Shown());
  QApplication::processEvents();
  EXPECT_EQ(Shown_top_level(QStringLiteral("Lssy_Form")), nullptr);

  ASSERT_TRUE(Window().Test().settings.has_value());
  const std::vector<std::string>& outputs = *Window().Test().settings->outputs;
  EXPECT_EQ(outputs, (std::vector<std::string>{"Fsu", "σsu", "FsL", "σsL", "Fb", "σb", "δg", "δ5"}));
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  for (const Named_result& result : Window().Test().result->results) EXPECT_NE(result.name, "E(GPa)");

  std::filesystem::path job = Folder() / "unticked.json";
  Write_job_files(Window().Test(), job.string(), (Folder() / "unticked.csv").string());
  Expect_same_as_tmet(*Window().Test().result, Run_tmet(job, Folder() / "tmet"));
}

// The standards evaluation of the steel example stands beside the method's
// answer: Rm beside σb (the curve was made for 430 MPa), the modulus with
// its fit quality. The method's elastic line, up to the upper yield point,
// covers the band of the standard fit: nothing to warn about.
TEST_F(Studio_configuration_test, StandardsEvaluationStandsBesideTheMethodsResults) {
  ASSERT_TRUE(Window().Open_file(QString::fromStdString((Examples_folder() / "steel_yield.json").string())));
  ASSERT_TRUE(Window().Evaluate());
  QTableWidget* table = Window().Standard_table();
  int rm = -1, modulus = -1;
  for (int r = 0; r < table->rowCount(); ++r) {
    if (table->item(r, 0)->text() == QStringLiteral("Rm (MPa)")) rm = r;
    if (table->item(r, 0)->text() == QStringLiteral("E (GPa)")) modulus = r;
  }
  ASSERT_GE(rm, 0);
  EXPECT_NEAR(table->item(rm, 1)->text().toDouble(), 430, 1);
  EXPECT_EQ(table->item(rm, 3)->text(), QStringLiteral("430"));
  ASSERT_GE(modulus, 0);
  EXPECT_NEAR(table->item(modulus, 1)->text().toDouble(), 205, 2);
  EXPECT_TRUE(table->item(modulus, 4)->text().contains(QStringLiteral("R²")));
  QLabel* warnings = Window().Plausibility_label();
  EXPECT_FALSE(warnings->text().contains(QStringLiteral("elastic segment"))) << warnings->text().toStdString();
  EXPECT_FALSE(warnings->styleSheet().contains(QStringLiteral("background")));
}

// n, Z and the work stand in the standards table with ± U, as tmet run
// gives them for the same job: the straight segments (Z from du = 6.2 mm,
// the work, no time column) and the Hollomon curve (n = 0.2, recorded with
// a time column: the rates of each range under the table).
class Standard_further_test : public Studio_fixture, public testing::WithParamInterface<const char*> {};

// The row of a quantity of tmet's output, named "Rm (MPa)" or "n".
int Row_named(QTableWidget* table, const json& quantity) {
  std::string unit = quantity.at("unit").get<std::string>();
  QString name = QString::fromStdString(quantity.at("symbol").get<std::string>() + (unit.empty() ? "" : " (" + unit + ")"));
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, 0)->text() == name) return r;
  return -1;
}

// A row against tmet's quantity: the value to the decimals shown and U to
// its two digits, or "—" with the reason.
void Expect_row_as_tmet(QTableWidget* table, const json& quantity, double decimals_step) {
  std::string name = quantity.at("symbol").get<std::string>();
  int r = Row_named(table, quantity);
  ASSERT_GE(r, 0) << name;
  if (quantity.at("value").is_null()) {
    EXPECT_EQ(table->item(r, 1)->text(), QStringLiteral("—")) << name;
    QString why = table->item(r, 4)->toolTip().isEmpty() ? table->item(r, 4)->text() : table->item(r, 4)->toolTip();
    EXPECT_EQ(why.toStdString(), quantity.at("why").get<std::string>()) << name;
    return;
  }
  EXPECT_NEAR(table->item(r, 1)->text().toDouble(), quantity.at("value").get<double>(), decimals_step / 2 * 1.001) << name;
  ASSERT_TRUE(quantity.contains("U")) << name;
  QString U = table->item(r, 2)->text();
  ASSERT_TRUE(U.startsWith(QStringLiteral("± "))) << U.toStdString();
  double expected = quantity.at("U").get<double>();
  EXPECT_NEAR(U.mid(2).toDouble(), expected, expected * 0.05) << name;
}

TEST_P(Standard_further_test, NZAndTheWorkWithTheirUncertaintyAsTmetGivesThem) {
  std::filesystem::path job = Examples_folder().parent_path() / "validation" / GetParam();
  json tmet = Run_tmet(job, Folder() / "tmet");
  const json& further = tmet.at("standard").at("further");
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(job.string()))) << Window().Last_error().toStdString();
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  QTableWidget* table = Window().Standard_table();
  Expect_row_as_tmet(table, further.at("n"), 0.001);
  Expect_row_as_tmet(table, further.at("Z"), 0.1);
  for (const json& work : further.at("energy")) Expect_row_as_tmet(table, work, 0.01);
  // ± U beside the standard's own quantities too.
  for (const json& u : further.at("uncertainty").at("quantities")) {
    int r = Row_named(table, u);
    ASSERT_GE(r, 0) << u.at("symbol");
    EXPECT_NEAR(table->item(r, 2)->text().mid(2).toDouble(), u.at("U").get<double>(), u.at("U").get<double>() * 0.05)
        << u.at("symbol");
  }
  // Under the table: each range's rates (or why there are none) and every assumption.
  QString lines = Window().Standard_further_label()->text();
  const json& rates = further.at("rates");
  if (rates.contains("ranges")) {
    ASSERT_FALSE(rates.at("ranges").empty());
    for (const json& range : rates.at("ranges")) {
      QString name = QStringLiteral("testing rate ") + QString::fromStdString(range.at("range").get<std::string>());
      qsizetype at = lines.indexOf(name);
      ASSERT_GE(at, 0) << lines.toStdString();
      QString line = lines.mid(at).section(QLatin1Char('\n'), 0, 0);
      double rate = line.section(QStringLiteral("): "), 1).section(QLatin1Char(' '), 0, 0).toDouble();
      EXPECT_NEAR(rate, range.at("strain_rate_per_s").get<double>(), range.at("strain_rate_per_s").get<double>() * 0.01)
          << line.toStdString();
      EXPECT_TRUE(line.contains(range.at("method_B").at("met").get<bool>() ? QStringLiteral("method B met")
                                                                           : QStringLiteral("method B not met")));
    }
  } else {
    EXPECT_TRUE(lines.contains(QString::fromStdString(rates.at("why").get<std::string>()))) << lines.toStdString();
  }
  for (const json& assumed : further.at("uncertainty").at("assumed"))
    EXPECT_TRUE(lines.contains(QString::fromStdString(assumed.get<std::string>()))) << assumed;
}

INSTANTIATE_TEST_SUITE_P(Validation_cases, Standard_further_test, testing::Values("segments.json", "hollomon.json"));

// An elastic segment marked by hand past the proof strength of the recorded
// sheet steel: the warning names it, highlighted.
TEST_F(Studio_configuration_test, ASegmentMarkedInThePlasticRangeIsWarnedAbout) {
  Write_steel_sheet_curve(Folder());
  json job = Steel_sheet_job("st1594.csv");
  job["marks"] = {{"points", {{60, 0}}}, {"segment", {200, 300, 0}}};
  std::filesystem::path path = Write_job(Folder(), "plastic.json", job);
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(path.string()))) << Window().Last_error().toStdString();
  Window().Evaluate();
  ASSERT_TRUE(Window().Test().result.has_value());
  QLabel* warnings = Window().Plausibility_label();
  EXPECT_TRUE(warnings->text().contains(QStringLiteral("elastic segment (rows 200–300"))) << warnings->text().toStdString();
  EXPECT_TRUE(warnings->text().contains(QStringLiteral("plastic range"))) << warnings->text().toStdString();
  EXPECT_TRUE(warnings->styleSheet().contains(QStringLiteral("background")));
}

}  // namespace

namespace {

// One window opens tests one after another, longer and shorter curves,
// other methods and axes: the view always shows the curve of the test.
TEST_F(Studio_marking_test, OpeningAnotherTestReplacesTheCurveShown) {
  Open_steel_sheet();
  for (const char* name : {"compression.json", "steel_yield.json", "alloy_rp02.json"}) {
    ASSERT_TRUE(Window().Open_file(QString::fromStdString((Examples_folder() / name).string())));
    size_t rows = Window().Test().curve->Row_count();
    Curve_view* view = Window().View();
    EXPECT_TRUE(view->rect().contains(view->Pixel_of_row(rows - 1))) << name;
    EXPECT_EQ(view->Pixel_of_row(rows), QPoint()) << name;  // past the curve
    view->grab();  // paints without touching the old curve
  }
  EXPECT_TRUE(session_->Menus().has_value());
}

}  // namespace

namespace {

// The method list is ProcName's; choosing compression calls Set_Proc, and
// its MenuData reverses the load axis: the view then draws loads downwards.
TEST_F(Studio_marking_test, ChoosingAMethodSelectsItAndTheViewFollowsItsMenus) {
  Open_steel_sheet();
  auto* methods = Window().findChild<QComboBox*>(QStringLiteral("Methods"));
  ASSERT_NE(methods, nullptr);
  std::vector<std::string> listed;
  for (int k = 0; k < methods->count(); ++k) listed.push_back(methods->itemText(k).toStdString());
  EXPECT_EQ(listed, (std::vector<std::string>{"拉伸试验", "压缩试验", "三点弯曲试验", "四点弯曲试验", "剪切试验", "低周疲劳试验"}));

  Curve_view* view = Window().View();
  size_t peak = 924;  // the row of the highest load
  EXPECT_LT(view->Pixel_of_row(peak).y(), view->Pixel_of_row(0).y());  // up
  int index = methods->findText(QStringLiteral("压缩试验"));
  methods->setCurrentIndex(index);
  emit methods->textActivated(methods->itemText(index));
  EXPECT_EQ(Window().Test().method, "压缩试验");
  ASSERT_TRUE(session_->Menus().has_value());
  EXPECT_TRUE(session_->Menus()->Y_rev);
  EXPECT_EQ(session_->Proc_no(), 2);
  EXPECT_GT(view->Pixel_of_row(peak).y(), view->Pixel_of_row(0).y());  // down
}

}  // namespace

namespace {

// The workstation drives the component through the job session: a shape
// other than the three is the area form (a is the cross-section itself),
// and its status line says so.
TEST_F(Studio_fixture, AShapeOfAnotherNameIsTheAreaFormWithANote) {
  Studio_test test;
  test.source = "sheet";
  test.curve = Share_curve(Read_curve_file(Write_steel_sheet_curve(Folder()).string()));
  test.channels = test.curve->names;
  Job_settings settings;
  settings.load = test.channels[0];
  settings.deformation = test.channels[1];
  settings.outputs = std::vector<std::string>{"Fb", "σb"};
  test.settings = settings;
  test.specimen.shape = "板材";
  test.specimen.a = 40;
  test.specimen.gauge = 50;
  session_->Evaluate(test);
  ASSERT_TRUE(test.result.has_value());
  EXPECT_FLOAT_EQ(test.result->area, 40.0f);
  ASSERT_EQ(test.result->information.size(), 1u);
  EXPECT_NE(test.result->information[0].find("\"板材\" is none of 圆形"), std::string::npos);
  EXPECT_NE(Status_text(*test.result).find("\nnote: \"specimen.shape\" \"板材\""), std::string::npos);
}

}  // namespace
