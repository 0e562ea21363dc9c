// The figures of the examples and of a recorded curve, laid out as the
// painter lays them out: labels overlap neither each other, the curve nor
// the straight lines, no leader runs through another label, labels stay in
// their frame, the compression curve rises, and the offset
// lines meet the curve at the method's forces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "figure/figure_painter.h"
#include "figure/qt_environment.h"
#include "job_figures/figure_of_job.h"
#include "jobs/job_file.h"
#include "jobs/run_job.h"
#include "host_test_support.h"
#include <tmet/component_folder.h>

using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::job_figures;

namespace {

// Runs a job in this process on a fresh thread (a fresh component state),
// with the settings file in the folder.
Job_outcome Outcome_of(const std::string& job_path, const Job_folder& folder) {
  Job_outcome outcome;
  std::thread worker([&] {
    Set_component_folder(folder.Path().string());
    outcome = Run_job(Read_job_file(job_path));
  });
  worker.join();
  return outcome;
}

bool Crosses_curve(const Figure_box& box, const std::vector<std::pair<double, double>>& curve) {
  for (size_t i = 0; i + 1 < curve.size(); ++i) {
    auto [x0, y0] = curve[i];
    auto [x1, y1] = curve[i + 1];
    int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0)));
    for (int s = 0; s <= steps; ++s) {
      double t = static_cast<double>(s) / steps;
      if (box.Contains(x0 + t * (x1 - x0), y0 + t * (y1 - y0))) return true;
    }
  }
  return false;
}

std::vector<std::pair<double, double>> Curve_in(const Figure& figure, const Figure_panel& panel, double x_limit) {
  std::vector<std::pair<double, double>> points;
  for (const Figure_xy& p : figure.curve)
    if (std::fabs(p.x) <= x_limit) points.emplace_back(panel.Px(p.x), panel.Py(p.y));
  return points;
}

// Whether the segment from a to b meets the box (sampled every half unit).
bool Segment_meets(const Figure_box& box, double ax, double ay, double bx, double by) {
  int steps = std::max(1, static_cast<int>(2 * std::hypot(bx - ax, by - ay)));
  for (int s = 0; s <= steps; ++s) {
    double t = static_cast<double>(s) / steps;
    if (box.Contains(ax + t * (bx - ax), ay + t * (by - ay))) return true;
  }
  return false;
}

// The straight lines of a figure in a panel's page units, cut to the panel.
std::vector<std::array<double, 4>> Lines_in(const Figure& figure, const Figure_panel& panel) {
  std::vector<Figure_line> lines;
  if (figure.elastic_line) lines.push_back(*figure.elastic_line);
  for (const Figure_construction& construction : figure.constructions) lines.push_back(construction.line);
  if (figure.standard) {
    if (figure.standard->modulus_line) lines.push_back(*figure.standard->modulus_line);
    for (const Figure_construction& construction : figure.standard->constructions) lines.push_back(construction.line);
  }
  std::vector<std::array<double, 4>> page;
  for (const Figure_line& line : lines) {
    if (line.a.x == line.b.x) {  // a vertical, where it stands in the panel
      if (line.a.x >= panel.x.low && line.a.x <= panel.x.high)
        page.push_back({panel.Px(line.a.x), panel.Py(line.a.y), panel.Px(line.b.x), panel.Py(line.b.y)});
      continue;
    }
    // Cut to the panel's extension range, where the line is drawn.
    auto at = [&](double x) { return line.a.y + (x - line.a.x) * (line.b.y - line.a.y) / (line.b.x - line.a.x); };
    double x0 = std::max(std::min(line.a.x, line.b.x), panel.x.low);
    double x1 = std::min(std::max(line.a.x, line.b.x), panel.x.high);
    if (x0 < x1) page.push_back({panel.Px(x0), panel.Py(at(x0)), panel.Px(x1), panel.Py(at(x1))});
  }
  return page;
}

// The leader: from the point to the nearest place on its label.
std::array<double, 4> Leader_of(const Placed_label& label) {
  return {label.anchor_x, label.anchor_y, std::clamp(label.anchor_x, label.box.left, label.box.Right()),
          std::clamp(label.anchor_y, label.box.top, label.box.Bottom())};
}

void Expect_readable_labels(const Figure& figure, const std::string& what) {
  Figure_layout layout = Figure_layout_of(figure);
  ASSERT_EQ(layout.labels.size(),
            figure.points.size() + figure.constructions.size() +
                (figure.standard ? figure.standard->constructions.size() + figure.standard->points.size() : 0))
      << what;
  for (size_t i = 0; i < layout.labels.size(); ++i) {
    const Placed_label& label = layout.labels[i];
    const Figure_panel& panel = label.in_inset ? layout.inset : layout.main;
    double x_limit = label.in_inset ? figure.detail_until : 1e300;
    EXPECT_FALSE(Crosses_curve(label.box, Curve_in(figure, panel, x_limit))) << what << ": " << label.text;
    EXPECT_GE(label.box.left, panel.box.left) << what << ": " << label.text;
    EXPECT_LE(label.box.Right(), panel.box.Right()) << what << ": " << label.text;
    EXPECT_GE(label.box.top, panel.box.top) << what << ": " << label.text;
    EXPECT_LE(label.box.Bottom(), panel.box.Bottom()) << what << ": " << label.text;
    for (const auto& line : Lines_in(figure, panel))
      EXPECT_FALSE(Segment_meets(label.box, line[0], line[1], line[2], line[3])) << what << ": a line crosses " << label.text;
    for (size_t k = 0; k < layout.labels.size(); ++k) {
      if (k == i) continue;
      const Placed_label& other = layout.labels[k];
      if (k < i) {
        EXPECT_FALSE(label.box.Overlaps(other.box)) << what << ": " << label.text << " / " << other.text;
      }
      // Each leader keeps clear of the other labels.
      auto [ax, ay, bx, by] = Leader_of(other);
      if (other.in_inset == label.in_inset) {
        EXPECT_FALSE(Segment_meets(label.box, ax, ay, bx, by)) << what << ": the leader of " << other.text
                                                               << " crosses " << label.text;
      }
    }
  }
}

class Figure_layout_test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Ensure_gui_application(); }
  Job_folder folder;
};

TEST_F(Figure_layout_test, ExampleLabelsAvoidEachOtherAndTheCurve) {
  for (const char* job : {"steel_yield.json", "alloy_rp02.json", "compression.json"}) {
    Job_outcome outcome = Outcome_of(std::string(TMET_EXAMPLES_DIR) + "/" + job, folder);
    ASSERT_EQ(outcome.status, 0) << job;
    for (Figure_language language : {Figure_language::Chinese, Figure_language::English}) {
      Figure figure = Figure_of_job(outcome, language, job);
      EXPECT_FALSE(figure.points.empty()) << job;
      Expect_readable_labels(figure, job);
    }
  }
}

// A bend test: its axis is the deflection, and the figure says that the
// method names results it never calculates, beside their "—".
TEST_F(Figure_layout_test, BendExampleNamesItsDeflectionAndItsUncalculatedResults) {
  Job_outcome outcome = Outcome_of(std::string(TMET_EXAMPLES_DIR) + "/bend_settings.json", folder);
  Figure figure = Figure_of_job(outcome, Figure_language::English, "bend_settings.json");
  EXPECT_EQ(figure.x_title, "Deflection f / mm");
  ASSERT_FALSE(figure.results.empty());
  for (const Figure_result_row& row : figure.results) EXPECT_EQ(row.value, "—") << row.name;
  ASSERT_FALSE(figure.notes.empty());
  EXPECT_EQ(figure.notes.front(), "this method calculates no results, it only names them");
  EXPECT_EQ(Figure_of_job(outcome, Figure_language::Chinese, "bend_settings.json").x_title, "挠度 f / mm");
}

TEST_F(Figure_layout_test, CompressionExampleRisesWithItsPositiveLoads) {
  // The method expects compressive loads as positive numbers (the slope
  // search refuses negative ones); the example records them so, and the
  // figure draws the curve rising although MenuData asks for a reversed axis.
  Job_outcome outcome = Outcome_of(std::string(TMET_EXAMPLES_DIR) + "/compression.json", folder);
  ASSERT_TRUE(outcome.menus && outcome.menus->Y_rev);
  Figure figure = Figure_of_job(outcome, Figure_language::Chinese, "compression.json");
  EXPECT_FALSE(figure.y_reversed);
  Figure_layout layout = Figure_layout_of(figure);
  const Figure_xy& peak = figure.points.back().at;  // the maximum force
  EXPECT_LT(layout.Py(peak.y), layout.Py(figure.curve.front().y));
}

TEST_F(Figure_layout_test, OffsetLinesMeetTheCurveAtTheMethodsForces) {
  Job_outcome outcome = Outcome_of(std::string(TMET_EXAMPLES_DIR) + "/alloy_rp02.json", folder);
  Figure figure = Figure_of_job(outcome, Figure_language::English, "alloy_rp02.json");
  ASSERT_EQ(figure.constructions.size(), 2u);  // σp0.2 and σt0.5; their forces share the lines
  for (const Figure_construction& construction : figure.constructions) {
    const std::string& label = construction.point.label;
    double method_kN = 0;
    for (const Named_result& result : outcome.results)
      if ((label.rfind("σp0.2", 0) == 0 && result.name == "Fp0.2(kN)") ||
          (label.rfind("σt0.5", 0) == 0 && result.name == "Ft0.5(kN)"))
        method_kN = result.value;
    ASSERT_GT(method_kN, 0) << label;
    EXPECT_NEAR(construction.point.at.y, method_kN, 0.01 * method_kN) << label;
    // The line runs parallel to the elastic line.
    const Figure_line& line = construction.line;
    const Figure_line& elastic = *figure.elastic_line;
    double slope = (line.b.y - line.a.y) / (line.b.x - line.a.x);
    double elastic_slope = (elastic.b.y - elastic.a.y) / (elastic.b.x - elastic.a.x);
    EXPECT_NEAR(slope, elastic_slope, 1e-6 * std::fabs(elastic_slope)) << label;
  }
}

TEST_F(Figure_layout_test, RecordedCurveLabelsAreReadable) {
  // A recorded tensile test: loads in kN and extensions as strain in the
  // file, turned into N and mm over the 25.4 mm gauge.
  std::ifstream source(std::string(TMET_RECORDED_DIR) + "/gibbons_1045N_1.csv");
  ASSERT_TRUE(source) << "the recorded curves are in tests/data/recorded";
  std::string line, csv = "负荷,变形\n";
  std::getline(source, line);
  while (std::getline(source, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    if (cells.size() < 4 || cells[2].empty() || cells[3].empty()) continue;
    csv += std::to_string(std::stod(cells[2]) * 1000) + "," + std::to_string(std::stod(cells[3]) * 25.4) + "\n";
  }
  folder.Write("curve.csv", csv);
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv",
                                    {{"settings", {{"load", "负荷"}, {"deformation", "变形"},
                                                   {"outputs", {"Fp", "σp", "Fsu", "σsu", "FsL", "σsL", "Fb", "σb", "E"}},
                                                   {"specified", {"0.2"}}, {"elastic", "slope"}, {"yield", "auto"}}},
                                     {"specimen", {{"shape", "round"}, {"a", 7.13}, {"gauge", 25.4}}}}));
  Job_outcome outcome = Outcome_of(folder.File("job.json"), folder);
  Figure figure = Figure_of_job(outcome, Figure_language::Chinese, "gibbons_1045N_1");
  EXPECT_GE(figure.points.size(), 1u);
  Expect_readable_labels(figure, "gibbons_1045N_1");
}

// A recorded sheet test where the slope search fits its line on the
// plastic part (E 3.8 GPa): the offset construction from that line meets the
// curve far from where the method took Fp, and the point is drawn where the
// method's value lies, not where the construction meets the curve.
TEST_F(Figure_layout_test, ConstructionPointsStayAtTheMethodsValuesOnABadlyFittedLine) {
  std::ifstream source(std::string(TMET_RECORDED_DIR) + "/bezborodow_St1594.csv");
  ASSERT_TRUE(source) << "the recorded curves are in tests/data/recorded";
  std::string line, csv = "负荷,变形\n";
  for (int k = 0; k < 14 && std::getline(source, line); ++k) {
  }
  while (std::getline(source, line)) {  // time, extension, load (N), strain over the 50 mm gauge
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    if (cells.size() < 4 || cells[2].empty() || cells[3].empty()) continue;
    csv += cells[2] + "," + std::to_string(std::stod(cells[3]) * 50) + "\n";
  }
  folder.Write("curve.csv", csv);
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv",
                                    {{"settings", {{"load", "负荷"}, {"deformation", "变形"},
                                                   {"outputs", {"Fp", "σp", "Fb", "σb", "E"}},
                                                   {"specified", {"0.2"}}, {"elastic", "slope"}, {"yield", "auto"}}},
                                     {"specimen", {{"shape", "rectangle"}, {"a", 2.9}, {"b", 11.7}, {"gauge", 50}}}}));
  Job_outcome outcome = Outcome_of(folder.File("job.json"), folder);
  ASSERT_EQ(outcome.status, 0);
  Figure figure = Figure_of_job(outcome, Figure_language::English, "bezborodow_St1594");
  ASSERT_EQ(figure.constructions.size(), 1u);
  double fp = 0;
  for (const Named_result& result : outcome.results)
    if (result.name == "Fp0.2(kN)") fp = result.value;
  ASSERT_GT(fp, 0);
  EXPECT_NEAR(figure.constructions[0].point.at.y, fp, 0.01 * fp + 0.001);
  Expect_readable_labels(figure, "bezborodow_St1594");
}

// The standards evaluation drawn beside the method's, on a straight rise of
// 200 N per 0.001 mm over rows 0..100 followed by hardening to about 30 kN,
// gauge length 50 mm: the rows it fitted are curve points of the straight
// part, its modulus line runs through that part from zero force, and its
// Rp0.2 line is parallel to it 0.1 mm (0.2 % of 50 mm) further along and
// ends on the curve. A compression curve recorded with negative signs is
// drawn in its own signs.
struct Standard_figure_case {
  const char* name;
  const char* method;
  int record;
  double sign;
  const char* proof;  // the symbol of the 0.2 % proof strength
};

void PrintTo(const Standard_figure_case& c, std::ostream* os) { *os << c.name; }

class Standard_figure_test : public Figure_layout_test, public ::testing::WithParamInterface<Standard_figure_case> {};

// How far p lies from the straight line through a and b, in kN at the
// curve's scale (x in mm times the rise's 200 kN/mm).
double Off_line(const Figure_xy& p, const Figure_xy& a, const Figure_xy& b) {
  double dx = (b.x - a.x) * 200, dy = b.y - a.y;
  return std::fabs(dy * (p.x - a.x) * 200 - dx * (p.y - a.y)) / std::hypot(dx, dy);
}

TEST_P(Standard_figure_test, FitAndProofConstructionLieOnTheCurve) {
  const Standard_figure_case& c = GetParam();
  std::string csv = "负荷,变形\n";
  std::vector<Figure_xy> rows;  // kN, mm
  auto row = [&](double load, double deformation) {
    csv += std::to_string(c.sign * load) + "," + std::to_string(c.sign * deformation) + "\n";
    rows.push_back({c.sign * deformation, c.sign * load / 1000});
  };
  for (int r = 0; r <= 100; ++r) row(200.0 * r, 0.001 * r);
  for (int r = 1; r <= 200; ++r) row(20000 + 10000 * (1 - std::exp(-r / 40.0)), 0.1 + 0.005 * r);
  folder.Write("curve.csv", csv);
  Write_settings_record(folder, c.record, {.names = {"Fb(kN)"}, .x_channel = 1, .y_channel = 0});
  folder.Write("job.json", Job_json(c.method, "curve.csv", {{"specimen", {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}}}}));
  Job_outcome outcome = Outcome_of(folder.File("job.json"), folder);
  ASSERT_TRUE(outcome.standard.has_value());
  Figure figure = Figure_of_job(outcome, Figure_language::English, c.name);
  ASSERT_TRUE(figure.standard.has_value());
  const Figure_standard& standard = *figure.standard;

  ASSERT_GE(standard.fitted_rows.size(), 5u);
  for (const Figure_xy& p : standard.fitted_rows) {
    EXPECT_LE(std::fabs(p.x), 0.1 + 1e-6) << "a fitted row past the straight part";
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                           [&](const Figure_xy& q) { return std::fabs(q.x - p.x) < 1e-6 && std::fabs(q.y - p.y) < 1e-6; }),
              rows.end());
  }
  ASSERT_TRUE(standard.modulus_line.has_value());
  const Figure_line& fit = *standard.modulus_line;
  EXPECT_NEAR(fit.a.y, 0, 1e-9);  // from zero force
  for (size_t r : {size_t{0}, size_t{50}, size_t{100}}) EXPECT_LT(Off_line(rows[r], fit.a, fit.b), 0.01) << "row " << r;

  auto proof = std::find_if(standard.constructions.begin(), standard.constructions.end(),
                            [&](const Figure_construction& k) { return k.point.label.rfind(c.proof, 0) == 0; });
  ASSERT_NE(proof, standard.constructions.end());
  const Figure_line& offset = proof->line;
  EXPECT_NEAR(offset.a.y, 0, 1e-9);
  EXPECT_NEAR(offset.a.x - fit.a.x, c.sign * 0.1, 1e-6);
  EXPECT_NEAR((offset.b.y - offset.a.y) / (offset.b.x - offset.a.x), (fit.b.y - fit.a.y) / (fit.b.x - fit.a.x), 1e-6);
  EXPECT_NEAR(offset.b.x, proof->point.at.x, 1e-9);
  EXPECT_NEAR(offset.b.y, proof->point.at.y, 1e-9);
  // The point lies on the curve, between two of its rows past the straight part.
  double nearest = 1e9;
  for (size_t r = 100; r + 1 < rows.size(); ++r)
    if ((proof->point.at.x - rows[r].x) * (proof->point.at.x - rows[r + 1].x) <= 0)
      nearest = std::min(nearest, Off_line(proof->point.at, rows[r], rows[r + 1]));
  EXPECT_LT(nearest, 0.01);
  Expect_readable_labels(figure, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, Standard_figure_test,
    ::testing::Values(Standard_figure_case{"tension", "拉伸试验", 1, 1, "Rp0.2"},
                      Standard_figure_case{"compression_recorded_negative", "压缩试验", 2, -1, "Rpc0.2"}),
    [](const testing::TestParamInfo<Standard_figure_case>& info) { return std::string(info.param.name); });

// The axes run over the data's own range: an end goes out to a whole tick
// only when that widens the range by 5 % at most.
struct Data_scale_case {
  double low, high;
  double axis_low, axis_high, step;
};

TEST(Data_scale, EndsGoToAWholeTickOnlyWhenItIsNear) {
  const Data_scale_case cases[] = {
      {-0.0002, 18.9, -0.0002, 18.9, 5},  // 20 and -5 are too far: the data's ends
      {0.3, 9.7, 0, 10, 2},               // 0 and 10 are within 5 % of 9.4
      {0, 29.8, 0, 30, 5},
      {-12.4, 0, -12.4, 0, 2},  // -14 is 13 % out
  };
  for (const Data_scale_case& c : cases) {
    Figure_scale scale = Data_scale(c.low, c.high);
    EXPECT_DOUBLE_EQ(scale.low, c.axis_low) << c.low << " .. " << c.high;
    EXPECT_DOUBLE_EQ(scale.high, c.axis_high) << c.low << " .. " << c.high;
    EXPECT_DOUBLE_EQ(scale.step, c.step) << c.low << " .. " << c.high;
  }
}

// A first sample a hair below zero (-0.0002 mm, as an extensometer zeroed a
// moment early gives) leaves the extension axis starting at it, not at a
// whole step of -1 mm.
TEST_F(Figure_layout_test, AxisStartsAtTheDatasOwnFirstSample) {
  std::string csv = "负荷,变形\n-0.5,-0.0002\n";
  for (int r = 1; r <= 300; ++r) {
    double x = 0.02 * r;
    csv += std::to_string(x < 0.5 ? 40000 * x : 20000 + 4000 * (1 - std::exp(-(x - 0.5)))) + "," + std::to_string(x) +
           "\n";
  }
  folder.Write("curve.csv", csv);
  folder.Write("job.json",
               Job_json("拉伸试验", "curve.csv",
                        {{"settings", {{"load", "负荷"}, {"deformation", "变形"}, {"outputs", {"Fb", "σb"}}}},
                         {"specimen", {{"shape", "round"}, {"a", 10}, {"gauge", 50}}}}));
  Job_outcome outcome = Outcome_of(folder.File("job.json"), folder);
  Figure_layout layout = Figure_layout_of(Figure_of_job(outcome, Figure_language::English, "job.json"));
  EXPECT_NEAR(layout.x.low, -0.0002, 1e-6);
  EXPECT_NEAR(layout.x.high, 6, 1e-9);
}

// The true curve on the figure when the job asks for it: on the same rise
// and hardening, its last point is Fm's row turned true, σ·So at the
// corrected origin plus ε·Le: (foot + Le·ln(1 + e), F·(1 + e)) with
// e = (x − foot)/Le; without the request nothing is drawn.
TEST_F(Figure_layout_test, TrueCurveIsDrawnWhenTheJobAsks) {
  folder.Write("curve.csv", Rise_and_hardening_csv());
  Write_settings_record(folder, 1, {.names = {"Fb(kN)"}, .x_channel = 1, .y_channel = 0});
  for (bool asked : {false, true}) {
    nlohmann::json job = {{"specimen", {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}}}, {"standard", {{"true_curve", asked}}}};
    folder.Write("job.json", Job_json("拉伸试验", "curve.csv", job));
    Job_outcome outcome = Outcome_of(folder.File("job.json"), folder);
    Figure figure = Figure_of_job(outcome, Figure_language::English, "true curve");
    ASSERT_TRUE(figure.standard.has_value());
    const std::vector<Figure_xy>& curve = figure.standard->true_curve;
    if (!asked) {
      EXPECT_TRUE(curve.empty());
      continue;
    }
    ASSERT_EQ(curve.size(), 301u);
    double foot = figure.standard->modulus_line->a.x;
    double x = 0.1 + 0.005 * 200, F = (20000 + 10000 * (1 - std::exp(-5.0))) / 1000;
    double e = (x - foot) / 50;
    EXPECT_NEAR(curve.back().x, foot + 50 * std::log1p(e), 1e-5);
    EXPECT_NEAR(curve.back().y, F * (1 + e), 1e-3);
    EXPECT_EQ(figure.standard->true_curve_label, "standard: true curve up to Fm");
    Expect_readable_labels(figure, "true curve");
  }
}

}  // namespace
