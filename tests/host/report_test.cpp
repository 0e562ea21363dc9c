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

// The text of every page, as pdftotext gives it (pages end with a form feed).
std::vector<std::string> Pages(const std::string& pdf) {
  std::string text = Output_of("pdftotext -layout '" + pdf + "' -");
  std::vector<std::string> pages;
  for (size_t at = 0, end; (end = text.find('\f', at)) != std::string::npos; at = end + 1)
    pages.push_back(text.substr(at, end - at));
  return pages;
}

// The first page whose first line starts with the text (blanks between words
// as one), or the page count.
size_t Page_starting(const std::vector<std::string>& pages, const std::string& start);

std::string Joined_pages(const std::vector<std::string>& pages, size_t first, size_t end) {
  std::string text;
  for (size_t k = first; k < end && k < pages.size(); ++k) text += pages[k] + "\n";
  return text;
}


size_t Page_starting(const std::vector<std::string>& pages, const std::string& start) {
  for (size_t k = 0; k < pages.size(); ++k)
    if (Flowing(pages[k]).find(start) == 0 || Flowing(pages[k]).find(" " + start) == 0) return k;
  return pages.size();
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

TEST_F(Report_test, BatchReportHasTheSeriesThenEachSpecimenWithItsFigure) {
  Program_run run = Run_tmet(folder, {"run", "steel_yield.json", "alloy_rp02.json", "compression.json", "--report",
                                      "report.pdf", "--lang", "en"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::string> pages = Pages(folder.File("report.pdf"));
  ASSERT_GE(pages.size(), 4u);
  std::string statistics = pages[0];
  EXPECT_NE(statistics.find("Series statistics"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("3 specimens"), std::string::npos);
  // A series per method: σb of the two tensile examples, 430 and 294.6 MPa
  // (mean 362.3), apart from the compression specimen.
  EXPECT_NE(statistics.find("Tensile test (拉伸试验) 2 specimens"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("Compression test (压缩试验) 1 specimen"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("362.3"), std::string::npos) << statistics;
  // The standard evaluation's quantities too: Rm over the same two specimens.
  EXPECT_NE(statistics.find("standard evaluation (ISO 6892-1 / ASTM E8)"), std::string::npos) << statistics;
  size_t rm = statistics.find("Rm(MPa)");
  ASSERT_NE(rm, std::string::npos) << statistics;
  EXPECT_NE(statistics.substr(rm, statistics.find('\n', rm) - rm).find("362.3"), std::string::npos) << statistics;
  std::string series = Joined_pages(pages, 0, Page_starting(pages, "Test report steel_yield.json"));
  for (const char* job : {"steel_yield.json", "alloy_rp02.json", "compression.json"})
    EXPECT_NE(series.find(job), std::string::npos) << job;
  EXPECT_NE(series.find("Series 3 specimens"), std::string::npos) << series;  // the figure of all curves
  // Each specimen from its header on, its figure on the same page or the next.
  for (const char* job : {"steel_yield.json", "alloy_rp02.json", "compression.json"}) {
    size_t first = Page_starting(pages, std::string("Test report ") + job);
    ASSERT_LT(first, pages.size()) << job;
    std::string specimen = Joined_pages(pages, first, first + 2);
    for (const char* text : {"Specimen", "Settings", "Results of the method", "status", "Force F / kN", "Tested by"})
      EXPECT_NE(specimen.find(text), std::string::npos) << text << "\n" << specimen;
  }
  std::string steel = Joined_pages(pages, Page_starting(pages, "Test report steel_yield.json"), pages.size());
  EXPECT_NE(steel.find("σsu(Mpa)"), std::string::npos);
  EXPECT_NE(steel.find("289.3"), std::string::npos);
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"alloy_rp02.json", "compression.json", "report.pdf",
                                                      "steel_yield.json", "tmet.ini"}));
}

// A long batch: the statistics and the list of specimens run on to further
// pages, and every specimen still has its own pages.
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
  std::vector<std::string> pages = Pages(folder.File("long.pdf"));
  size_t first_specimen = Page_starting(pages, "Test report steel_0.json");
  ASSERT_GT(first_specimen, 1u) << "the series takes more than one page";
  ASSERT_LT(first_specimen, pages.size());
  EXPECT_NE(pages[0].find("Tensile test (拉伸试验) 45 specimens"), std::string::npos);
  std::string series = Joined_pages(pages, 0, first_specimen);
  EXPECT_NE(series.find("n − 1"), std::string::npos);  // the note closes the statistics
  for (int k = 0; k < 45; ++k) {
    std::string name = "steel_" + std::to_string(k) + ".json";
    EXPECT_NE(series.find(name), std::string::npos) << name;
    EXPECT_LT(Page_starting(pages, "Test report " + name), pages.size()) << name;
  }
}

TEST_F(Report_test, MessagesAreInTheReportsOneLanguage) {
  // A failed evaluation: a percentage range given high-to-low (status 5).
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "E(GPa)"}, .elastic_low = 50, .elastic_high = 40});
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", {{"specimen", {{"shape", "round"}, {"a", 10}, {"gauge", 50}}}}));
  Program_run run = Run_tmet(folder, {"run", "job.json", "--report", "zh.pdf"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string chinese = Document_text(folder.File("zh.pdf"));
  for (const char* text : {"试验报告", "试样", "方法的结果", "线性太差！自动计算所选取的弹性段可能有误！", "未计算",
                           "—", "试验人员", "审核人员"})
    EXPECT_NE(chinese.find(text), std::string::npos) << text << "\n" << chinese;
  EXPECT_EQ(chinese.find("linearity too poor"), std::string::npos) << chinese;
  run = Run_tmet(folder, {"run", "job.json", "--report", "en.pdf", "--lang", "en"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string english = Document_text(folder.File("en.pdf"));
  for (const char* text :
       {"线性太差！自动计算所选取的弹性段可能有误！ — linearity too poor", "not calculated", "Tested by"})
    EXPECT_NE(english.find(text), std::string::npos) << text << "\n" << english;
}

// The standards evaluation beside the method's: the steel example's curve
// is made with a modulus of 205 GPa, an upper yield point of 290 MPa, a
// plateau down to 262 MPa and a tensile strength of 430 MPa; the page and
// its figure write them as the table does ("205", not "205.0").
TEST_F(Report_test, SpecimenPageShowsTheStandardEvaluationBesideTheMethods) {
  Program_run run = Run_tmet(folder, {"run", "steel_yield.json", "--report", "steel.pdf", "--lang", "en"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string page = Document_text(folder.File("steel.pdf"));
  for (const char* text :
       {"Results of the method", "Standard evaluation", "ISO 6892-1 / ASTM E8, fitted band 10–40 % Fm", "205 GPa",
        "290 MPa", "262 MPa", "430 MPa", "standard: modulus E = 205 GPa"})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  // A quantity the curve cannot give is listed with its whole reason: the
  // example has no specified total, so no Rt; Rp0.2 is there.
  EXPECT_NE(page.find("Rp0.2"), std::string::npos);
}

// What the run says about the specimen and the results beside the method's
// answer: the area form noted, δ0 calculated with L0 given as 0 (the method
// names the elongation after L0) warned of.
TEST_F(Report_test, SpecimenPageShowsTheNotesOnTheSpecimenAndTheResults) {
  nlohmann::json job = nlohmann::json::parse(folder.Read("steel_yield.json"));
  job["specimen"] = {{"shape", "area"}, {"a", 78.5}, {"gauge", 50}, {"l0", 0}, {"lu", 62}};
  folder.Write("zero.json", job.dump());
  Program_run run = Run_tmet(folder, {"run", "zero.json", "--report", "zero.pdf", "--lang", "en"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string page = Document_text(folder.File("zero.pdf"));
  for (const char* text : {"Notes on the specimen and the results",
                           "note: \"specimen.shape\" \"area\": a is the cross-section area in mm²",
                           "warning: δ0(%) is the method's value calculated with \"specimen.l0\" = 0"})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

// A lab's template: its fields in its order ("—" for one the job lacks),
// only its quantities, its logo, title and signature lines, and its
// language when the command line names none.
TEST_F(Report_test, TemplateChoosesFieldsQuantitiesLogoTitleSignaturesAndLanguage) {
  nlohmann::json job = nlohmann::json::parse(folder.Read("steel_yield.json"));
  job["metadata"] = {{"lab", "Lab 3"}, {"specimen_id", "S-17"}, {"operator", "Wang Li"}, {"material", "Q235"}};
  folder.Write("steel.json", job.dump());
  // The smallest PNG: one white pixel.
  const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                               0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                               0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
                               0xD7, 0x63, 0xF8, 0xFF, 0xFF, 0x3F, 0x00, 0x05, 0xFE, 0x02, 0xFE, 0xDC, 0xCC, 0x59,
                               0xE7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  folder.Write("logo.png", std::string(reinterpret_cast<const char*>(png), sizeof png));
  folder.Write("lab.json", R"({"language": "en", "title": "Lab 3 tensile report",
                               "fields": ["specimen_id", "operator", "lot"], "quantities": ["E", "Rm", "σb"],
                               "logo": "logo.png", "signatures": ["Operator", "Head of lab"]})");
  Program_run run = Run_tmet(folder, {"run", "steel.json", "--report", "t.pdf", "--template", "lab.json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::string> pages = Pages(folder.File("t.pdf"));
  ASSERT_FALSE(pages.empty());
  std::string first = Flowing(pages[0]);
  for (const char* text : {"Lab 3 tensile report S-17", "specimen ID S-17", "operator Wang Li", "lot —", "Operator",
                           "Head of lab", "Results of the method", "σb(Mpa) 430", "Rm 430 MPa"})
    EXPECT_NE(first.find(text), std::string::npos) << text << "\n" << first;
  // Not chosen: the other fields and quantities (the figure's own results box
  // aside, which is on its own page here).
  for (const char* text : {"laboratory", "material", "Fsu(kN)", "ReH", "Tested by"})
    EXPECT_EQ(first.find(text), std::string::npos) << text << "\n" << first;
  EXPECT_LT(first.find("specimen ID"), first.find("operator"));
  std::string images = Output_of("pdfimages -list '" + folder.File("t.pdf") + "'");
  EXPECT_TRUE(std::regex_search(images, std::regex(R"(image\s+1\s+1\s+rgb)"))) << images;  // the logo, 1 x 1
  // --lang wins over the template's language.
  run = Run_tmet(folder, {"run", "steel.json", "--report", "zh.pdf", "--template", "lab.json", "--lang", "zh"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(Document_text(folder.File("zh.pdf")).find("试样编号 S-17"), std::string::npos);
}

struct Bad_template_case {
  const char* name;
  const char* text;
  const char* error;
};

void PrintTo(const Bad_template_case& c, std::ostream* os) { *os << c.name; }

class Bad_template_test : public Report_test, public ::testing::WithParamInterface<Bad_template_case> {};

TEST_P(Bad_template_test, IsRefusedWithTheFieldNamedBeforeAnythingRuns) {
  folder.Write("bad.json", GetParam().text);
  folder.Write("notes.txt", "not an image");
  std::vector<std::string> before = folder.Files();
  Program_run run = Run_tmet(folder, {"run", "steel_yield.json", "--report", "r.pdf", "--template", "bad.json"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, std::string("tmet: ") + GetParam().error + "\n");
  EXPECT_EQ(folder.Files(), before);  // no report, no settings file saved
}

INSTANTIATE_TEST_SUITE_P(
    Templates, Bad_template_test,
    ::testing::Values(Bad_template_case{"UnknownField", R"({"colour": "blue"})", "bad.json: unknown field \"colour\""},
                      Bad_template_case{
                          "UnknownMetadataKey", R"({"fields": ["lab", "room"]})",
                          "bad.json: \"fields\" names \"room\", which is none of lab, specimen_id, material, lot, "
                          "date, operator, machine, speed, temperature, standard"},
                      Bad_template_case{"LogoNotAnImage", R"({"logo": "notes.txt"})",
                                        "bad.json: \"logo\" notes.txt is neither a PNG nor a JPEG file"},
                      Bad_template_case{"BadLanguage", R"({"language": "de"})",
                                        "bad.json: \"language\" must be \"zh\" or \"en\", not \"de\""},
                      Bad_template_case{"QuantitiesNotTexts", R"({"quantities": [1, 2]})",
                                        "bad.json: \"quantities\" must be a list of texts"}),
    [](const auto& info) { return std::string(info.param.name); });

// A specimen table's page names the specimen's ID and shows the metadata
// the machine wrote beside the curve.
TEST_F(Report_test, SpecimenPageShowsTheIdAndTheCurvesMetadata) {
  folder.Write("specimens.csv", "ID,shape,a,b,gauge,curve,load,deformation\nSt-7,矩形,2.9,11.7,50," +
                                    std::string(TMET_RECORDED_DIR) + "/bezborodow_St1594.csv,Load,Tensile strain (Strain 1)\n");
  Program_run run = Run_tmet(folder, {"run", "--table", "specimens.csv", "--report", "table.pdf", "--lang", "en"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string page = Document_text(folder.File("table.pdf"));
  for (const char* text : {"Test report St-7", "the test's metadata in the curve file: General : Specimen number",
                           "Specimen properties : Thickness,2.9,mm"})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

// Beside each standard quantity its expanded uncertainty, the n-value with
// its range and the work, and what the uncertainty assumed: the example
// gives no classes, so all four defaults. The values as the table writes
// them ("430", not "430.0").
TEST_F(Report_test, SpecimenPageGivesTheUncertaintiesAndTheFurtherQuantities) {
  Program_run run = Run_tmet(folder, {"run", "steel_yield.json", "--report", "steel.pdf", "--lang", "en"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string page = Document_text(folder.File("steel.pdf"));
  for (const char* text : {"430 MPa ± ", "205 GPa ± ", "24 % ± ", "Wm, Wt", "± U: expanded uncertainty, k = 2",
                           "of class 1 (ISO 7500-1) assumed"})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  EXPECT_TRUE(std::regex_search(page, std::regex("\\bn 0\\.2[0-9]+ ± [0-9.]+ +\\(10–19\\.[0-9] %\\)"))) << page;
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
