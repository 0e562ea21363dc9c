// The PDF report, read back with poppler's pdfinfo and pdftotext: one page
// per specimen, a first page of series statistics for a batch, the texts
// each page must show; and the statistics themselves on known values.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "command_output.h"
#include "job_figures/report_pdf.h"
#include "host_test_support.h"

using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::job_figures;

namespace {

int Page_count(const std::string& pdf) {
  std::string info = Output_of("pdfinfo '" + pdf + "'");
  size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The text of one page (1-based), line breaks as pdftotext gives them.
std::string Page_text(const std::string& pdf, int page) {
  return Output_of("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf +
                   "' -");
}

class Report_test : public ::testing::Test {
 protected:
  Job_folder folder;

  void SetUp() override {
    for (const char* name : {"steel_yield", "alloy_rp02", "compression"}) {
      std::ifstream file(std::string(TMET_EXAMPLES_DIR) + "/" + name + ".json");
      std::stringstream text;
      text << file.rdbuf();
      nlohmann::json parsed = nlohmann::json::parse(text.str());
      parsed["curve"] = std::string(TMET_EXAMPLES_DIR) + "/" + parsed["curve"].get<std::string>();
      folder.Write(std::string(name) + ".json", parsed.dump());
    }
  }
};

TEST_F(Report_test, BatchReportHasTheStatisticsPageThenOnePagePerSpecimen) {
  Program_run run = Run_tmet(folder, {"run", "steel_yield.json", "alloy_rp02.json", "compression.json", "--report",
                                      "report.pdf", "--lang", "en"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string pdf = folder.File("report.pdf");
  ASSERT_EQ(Page_count(pdf), 4);
  std::string statistics = Page_text(pdf, 1);
  EXPECT_NE(statistics.find("Series statistics"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("3 specimens"), std::string::npos);
  // A series per method: σb of the two tensile examples, 430 and 294.6 MPa
  // (mean 362.3), apart from the compression specimen.
  EXPECT_NE(statistics.find("Tensile test 2 specimens"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("Compression test 1 specimen"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("362.3"), std::string::npos) << statistics;
  // The standard evaluation's quantities too: Rm over the same two specimens.
  EXPECT_NE(statistics.find("standard evaluation (ISO 6892-1 / ASTM E8)"), std::string::npos) << statistics;
  size_t rm = statistics.find("Rm(MPa)");
  ASSERT_NE(rm, std::string::npos) << statistics;
  EXPECT_NE(statistics.substr(rm, statistics.find('\n', rm) - rm).find("362.3"), std::string::npos) << statistics;
  for (const char* job : {"steel_yield.json", "alloy_rp02.json", "compression.json"})
    EXPECT_NE(statistics.find(job), std::string::npos) << job;
  std::string steel = Page_text(pdf, 2);
  for (const char* text : {"Test report", "steel_yield.json", "Tensile test", "Specimen", "Settings",
                           "Results of the method", "σsu(Mpa)", "289.3", "status", "Force F / kN"})
    EXPECT_NE(steel.find(text), std::string::npos) << text << "\n" << steel;
  EXPECT_NE(Page_text(pdf, 4).find("Compression test"), std::string::npos);
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"alloy_rp02.json", "compression.json", "report.pdf",
                                                      "steel_yield.json", "tmet.ini"}));
}

// A long batch: the statistics and the list of specimens run on to further
// pages, and every specimen still has its own page.
TEST_F(Report_test, StatisticsOfALongBatchRunOnToFurtherPages) {
  std::vector<std::string> args = {"run"};
  for (int k = 0; k < 45; ++k) {
    std::string name = "steel_" + std::to_string(k) + ".json";
    folder.Write(name, folder.Read("steel_yield.json"));
    args.push_back(name);
  }
  for (const char* more : {"--report", "long.pdf", "--lang", "en", "--json"}) args.push_back(more);
  Program_run run = Run_tmet(folder, args);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string pdf = folder.File("long.pdf");
  int pages = Page_count(pdf);
  ASSERT_GT(pages, 46);  // more than one page of statistics, and 45 specimen pages
  int statistics_pages = pages - 45;
  EXPECT_NE(Page_text(pdf, 1).find("Tensile test 45 specimens"), std::string::npos);
  std::string last = Page_text(pdf, statistics_pages);
  EXPECT_NE(last.find("steel_44.json"), std::string::npos) << last;
  EXPECT_NE(last.find("n − 1"), std::string::npos) << last;  // the note closes the statistics
  EXPECT_NE(Page_text(pdf, statistics_pages + 1).find("Test report"), std::string::npos);
  EXPECT_NE(Page_text(pdf, pages).find("steel_44.json"), std::string::npos);
}

TEST_F(Report_test, SingleJobReportIsOnePageWithMessagesAndTheirMeanings) {
  // A failed evaluation: a percentage range given high-to-low (status 5).
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "E(GPa)"}, .elastic_low = 50, .elastic_high = 40});
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", {{"specimen", {{"shape", "round"}, {"a", 10}, {"gauge", 50}}}}));
  Program_run run = Run_tmet(folder, {"run", "job.json", "--report", "one.pdf"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  ASSERT_EQ(Page_count(folder.File("one.pdf")), 1);
  std::string page = Page_text(folder.File("one.pdf"), 1);
  for (const char* text : {"试验报告", "试样", "方法的结果", "线性太差！自动计算所选取的弹性段可能有误！",
                           "linearity too poor", "not calculated", "—"})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

// The standards evaluation beside the method's: the steel example's curve
// is made with a modulus of 205 GPa, an upper yield point of 290 MPa, a
// plateau down to 262 MPa and a tensile strength of 430 MPa.
TEST_F(Report_test, SpecimenPageShowsTheStandardEvaluationBesideTheMethods) {
  Program_run run = Run_tmet(folder, {"run", "steel_yield.json", "--report", "steel.pdf", "--lang", "en"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  ASSERT_EQ(Page_count(folder.File("steel.pdf")), 1);
  std::string page = Page_text(folder.File("steel.pdf"), 1);
  for (const char* text : {"Results of the method", "Standard evaluation", "ISO 6892-1 / ASTM E8, fitted band 10–40 % Fm", "205.0 GPa",
                           "290.0 MPa", "262.0 MPa", "430.0 MPa", "standard: modulus E = 205.0 GPa"})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  // A quantity the curve cannot give is listed with its whole reason: the
  // example has no specified total, so no Rt; Rp0.2 is there.
  EXPECT_NE(page.find("Rp0.2"), std::string::npos);
}

// A specimen table's page names the specimen's ID and shows the metadata
// the machine wrote beside the curve.
TEST_F(Report_test, SpecimenPageShowsTheIdAndTheCurvesMetadata) {
  folder.Write("specimens.csv", "ID,shape,a,b,gauge,curve,load,deformation\nSt-7,矩形,2.9,11.7,50," +
                                    std::string(TMET_RECORDED_DIR) + "/bezborodow_St1594.csv,Load,Tensile strain (Strain 1)\n");
  Program_run run = Run_tmet(folder, {"run", "--table", "specimens.csv", "--report", "table.pdf", "--lang", "en"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  ASSERT_EQ(Page_count(folder.File("table.pdf")), 1);
  std::string page = Page_text(folder.File("table.pdf"), 1);
  for (const char* text : {"specimens.csv St-7", "the test's metadata in the curve file: General : Specimen number",
                           "Specimen properties : Thickness,2.9,mm"})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

// Beside each standard quantity its expanded uncertainty, the n-value with
// its range and the work, and what the uncertainty assumed: the example
// gives no classes, so all four defaults.
TEST_F(Report_test, SpecimenPageGivesTheUncertaintiesAndTheFurtherQuantities) {
  Program_run run = Run_tmet(folder, {"run", "steel_yield.json", "--report", "steel.pdf", "--lang", "en"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string page = Page_text(folder.File("steel.pdf"), 1);
  for (const char* text : {"430.0 MPa ± ", "205.0 GPa ± ", "24.0 % ± ", "Wm, Wt", "± U: expanded uncertainty, k = 2",
                           "of class 1 (ISO 7500-1) assumed"})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  EXPECT_TRUE(std::regex_search(page, std::regex("\\bn +0\\.2[0-9]+ ± [0-9.]+ +\\(10–19\\.[0-9] %\\)"))) << page;
}

TEST_F(Report_test, ReportWithAnotherExtensionIsRefused) {
  Program_run run = Run_tmet(folder, {"run", "steel_yield.json", "--report", "report.html"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "tmet: --report: writes a .pdf file, not \"report.html\"\n");
}

TEST(Series_statistics_test, MeanDeviationAndVariationOverTheCalculatedValues) {
  auto outcome = [](std::vector<Named_result> results) {
    Job_outcome o;
    o.results = std::move(results);
    return o;
  };
  // 10, 12, 14: mean 12, s = 2 (n - 1), CV = 16.67 %; one missing value.
  std::vector<Job_outcome> outcomes = {outcome({{"Fb(kN)", 10, {}}, {"E(GPa)", 200, {}}}),
                                       outcome({{"Fb(kN)", 12, {}}, {"E(GPa)", 0, "not calculated"}}),
                                       outcome({{"Fb(kN)", 14, {}}})};
  std::vector<Series_statistic> statistics = Series_statistics(outcomes);
  ASSERT_EQ(statistics.size(), 2u);
  EXPECT_EQ(statistics[0].name, "Fb(kN)");
  EXPECT_EQ(statistics[0].count, 3u);
  EXPECT_DOUBLE_EQ(statistics[0].mean, 12);
  EXPECT_DOUBLE_EQ(statistics[0].deviation, 2);
  EXPECT_NEAR(statistics[0].variation, 100.0 / 6, 1e-12);
  EXPECT_EQ(statistics[1].count, 1u);
  EXPECT_EQ(statistics[1].missing, 1u);
  EXPECT_DOUBLE_EQ(statistics[1].mean, 200);
  EXPECT_DOUBLE_EQ(statistics[1].deviation, 0);
}

// A series is the specimens of one method: a compression specimen in a
// tensile batch is a series of its own, even for a result of the same name.
TEST(Series_statistics_test, EachMethodIsASeriesOfItsOwn) {
  auto outcome = [](const char* method, float fb) {
    Job_outcome o;
    o.method = method;
    o.results = {{"Fb(kN)", fb, {}}};
    return o;
  };
  std::vector<Series_statistic> statistics = Series_statistics(
      {outcome("拉伸试验", 10), outcome("压缩试验", 40), outcome("拉伸试验", 14)});
  ASSERT_EQ(statistics.size(), 2u);
  EXPECT_EQ(statistics[0].method, "拉伸试验");
  EXPECT_EQ(statistics[0].count, 2u);
  EXPECT_DOUBLE_EQ(statistics[0].mean, 12);
  EXPECT_EQ(statistics[1].method, "压缩试验");
  EXPECT_EQ(statistics[1].count, 1u);
  EXPECT_DOUBLE_EQ(statistics[1].mean, 40);
}

}  // namespace
