// The reports of the recorded curves, read back with pdftotext as a reader
// would see them: the St1594 sheet in the slope mode (success, with six
// warnings of the standard evaluation), a 1045 bar that yields (the slope
// search refuses it, the standard finds ReH and ReL) and the series of the
// four 6061 plates. Every warning and message is there in full, no table
// cell is cut short, the header holds the job's metadata, the English
// report is English throughout (the method's own Chinese texts with their
// meaning beside them), the figure's badge is there, and no text of the
// report lies under the figure.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "command_output.h"
#include "host_test_support.h"

using nlohmann::json;

namespace {

struct Word {
  std::string text;
  double top = 0, bottom = 0;
};

std::string Unescaped(std::string text) {
  for (auto [from, to] : {std::pair<std::string, std::string>{"&amp;", "&"},
                          {"&lt;", "<"},
                          {"&gt;", ">"},
                          {"&quot;", "\""},
                          {"&#39;", "'"}})
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, from.size(), to);
  return text;
}

// The words of each page with their vertical extent, from pdftotext -bbox.
std::vector<std::vector<Word>> Page_words(const std::string& pdf) {
  std::string html = Output_of("pdftotext -bbox '" + pdf + "' -");
  static const std::regex word(R"re(<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>)re");
  std::vector<std::vector<Word>> pages;
  for (size_t at = html.find("<page"); at != std::string::npos; at = html.find("<page", at + 1)) {
    size_t end = html.find("</page>", at);
    std::string page = html.substr(at, end - at);
    pages.emplace_back();
    for (std::sregex_iterator it(page.begin(), page.end(), word), stop; it != stop; ++it)
      pages.back().push_back({Unescaped((*it)[3]), std::stod((*it)[1]), std::stod((*it)[2])});
  }
  return pages;
}



// Where a figure lies on a page: from its title line (these words in a row
// on one line) down to its extension axis title; none: top > bottom.
struct Band {
  double top = 1, bottom = 0;
};

Band Figure_band(const std::vector<Word>& words, const std::vector<std::string>& title) {
  Band band;
  bool titled = false;
  for (size_t k = 0; k + title.size() <= words.size() && !titled; ++k) {
    titled = true;
    for (size_t j = 0; j < title.size() && titled; ++j)
      titled = words[k + j].text == title[j] && std::abs(words[k + j].top - words[k].top) < 1;
    if (titled) band.top = words[k].top;
  }
  if (!titled) return band;
  for (size_t k = 0; k + 1 < words.size(); ++k)
    if (words[k].text == "Extension" && words[k + 1].text == "ΔL" && words[k].top > band.top)
      band.bottom = words[k].bottom;
  return band;
}

// Every word that reaches into the band must be one the figure itself
// writes (each as often as the figure writes it).
void Expect_nothing_under_the_figure(const std::vector<Word>& page, Band band, std::map<std::string, int> figure_words,
                                     const std::string& what) {
  ASSERT_LT(band.top, band.bottom) << what << ": no figure found on the page";
  for (const Word& word : page) {
    if (word.bottom <= band.top || word.top >= band.bottom) continue;
    EXPECT_GT(figure_words[word.text]--, 0) << what << ": \"" << word.text << "\" lies under the figure";
  }
}

// The CJK runs of a text: in an English report each must stand beside its
// English meaning: "负荷 (load)", "Tensile test (拉伸试验)", "MESSAGE — meaning".
void Expect_english_throughout(const std::string& text, const std::string& what) {
  for (size_t at = 0; at < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (!(c >= 0xE4 && c <= 0xE9)) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
    std::string run = text.substr(at, end - at), after = text.substr(end, 4),
                before = at > 0 ? text.substr(at - 1, 1) : "";
    bool beside = after.rfind(" (", 0) == 0 || (before == "(" && after.rfind(")", 0) == 0) || after.rfind(" —", 0) == 0;
    EXPECT_TRUE(beside) << what << ": \"" << run << "\" without its meaning in \""
                        << text.substr(at > 40 ? at - 40 : 0, end - at + 80) << "\"";
    at = end;
  }
}

const json Metadata = {{"lab", "Materials Lab, Building 3"},
                       {"material", "steel sheet"},
                       {"lot", "L-2026-117"},
                       {"date", "2026-12-22 14:05"},
                       {"operator", "Wang Li"},
                       {"machine", "UTM-100 #2"},
                       {"speed", 2},
                       {"temperature", 23},
                       {"standard", "ISO 6892-1:2019, method B"}};

struct Recorded_job {
  const char* file;
  const char* id;
  json settings;
};

const json Sheet_settings = {
    {"load", "负荷"},       {"deformation", "变形"}, {"outputs", {"Fp", "σp", "Fb", "σb", "δg", "E"}},
    {"specified", {"0.2"}}, {"total", "不输出"},     {"elastic", "slope"},
    {"yield", "auto"}};
const json Bar_settings = {{"load", "负荷"},
                           {"deformation", "变形"},
                           {"outputs", {"Fp", "σp", "Fsu", "σsu", "FsL", "σsL", "Fb", "σb", "E", "δ5"}},
                           {"specified", {"0.2"}},
                           {"elastic", "slope"},
                           {"yield", "auto"}};

class Recorded_report_test : public ::testing::Test {
 protected:
  Job_folder folder;

  std::string Write_job(const Recorded_job& recorded) {
    std::string curve = std::string(recorded.id) + ".csv", name = std::string(recorded.id) + ".json";
    folder.Write(curve, Recorded_curve_csv(recorded.file));
    json metadata = Metadata;
    metadata["specimen_id"] = recorded.id;
    folder.Write(name, Job_json("拉伸试验", curve,
                                {{"settings", recorded.settings},
                                 {"specimen", Recorded_specimen(recorded.file)},
                                 {"metadata", metadata}}));
    return name;
  }

  // The job's JSON outputs, one per job, and the report written.
  std::vector<json> Run_report(const std::vector<std::string>& jobs, const std::string& report) {
    std::vector<std::string> args = {"run"};
    args.insert(args.end(), jobs.begin(), jobs.end());
    for (const char* more : {"--json", "--lang", "en", "--report"}) args.push_back(more);
    args.push_back(report);
    Program_run run = Run_tmet(folder, args);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    std::vector<json> outputs;
    for (const std::string& line : Lines_of(run.out)) outputs.push_back(json::parse(line));
    return outputs;
  }

  // Every warning and message of the outputs in full, the metadata, the
  // signatures; nothing cut; English throughout.
  void Expect_readable(const std::string& text, const std::vector<json>& outputs) {
    for (const json& output : outputs) {
      for (const json& warning : output["standard"]["warnings"])
        EXPECT_NE(text.find(warning.get<std::string>()), std::string::npos) << warning << "\n" << text;
      for (size_t k = 0; k < output["messages"].size(); ++k)
        EXPECT_NE(text.find(output["messages"][k].get<std::string>() + " — " +
                            output["message_meanings"][k].get<std::string>()),
                  std::string::npos)
            << output["messages"][k] << "\n"
            << text;
    }
    for (const char* field : {"laboratory Materials Lab, Building 3", "operator Wang Li", "test speed 2 mm/min",
                              "temperature 23 °C", "standard applied ISO 6892-1:2019, method B", "lot L-2026-117",
                              "date and time 2026-12-22 14:05", "machine UTM-100 #2", "material steel sheet"})
      EXPECT_NE(text.find(field), std::string::npos) << field << "\n" << text;
    EXPECT_NE(text.find("Tested by"), std::string::npos);
    EXPECT_NE(text.find("Approved by"), std::string::npos);
    EXPECT_EQ(text.find("…"), std::string::npos) << text;
    Expect_english_throughout(text, "report");
  }

  // The words the figure of a job writes, from its --plot PDF.
  std::map<std::string, int> Figure_words(const std::string& job) {
    Program_run run = Run_tmet(folder, {"run", job, "--plot", "figure.pdf", "--lang", "en"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    std::map<std::string, int> words;
    for (const auto& page : Page_words(folder.File("figure.pdf")))
      for (const Word& word : page) ++words[word.text];
    return words;
  }

  // The page holding the figure of a job with nothing of the report under it.
  void Expect_figure_clear(const std::string& pdf, const std::string& job, const std::string& id) {
    std::map<std::string, int> words = Figure_words(job);
    int found = 0;
    for (const std::vector<Word>& page : Page_words(pdf)) {
      Band band = Figure_band(page, {"Tensile", "test", id});
      if (band.top >= band.bottom) continue;
      ++found;
      Expect_nothing_under_the_figure(page, band, words, id);
    }
    EXPECT_EQ(found, 1) << id;
  }
};

TEST_F(Recorded_report_test, SheetInSlopeModeShowsEveryWarningAndTheBadgeWithNothingUnderTheFigure) {
  std::string job = Write_job({"bezborodow_St1594.csv", "St1594-01", Sheet_settings});
  std::vector<json> outputs = Run_report({job}, "sheet.pdf");
  ASSERT_EQ(outputs.size(), 1u);
  ASSERT_EQ(outputs[0]["status"], 0);
  size_t warnings = outputs[0]["standard"]["warnings"].size();
  ASSERT_GE(warnings, 5u);
  std::string text = Document_text(folder.File("sheet.pdf"));
  Expect_readable(text, outputs);
  EXPECT_NE(text.find("specimen ID St1594-01"), std::string::npos) << text;
  EXPECT_NE(text.find("不输出 (not output)"), std::string::npos) << text;
  EXPECT_NE(text.find("⚠ " + std::to_string(warnings) + " warnings of the standard evaluation"), std::string::npos);
  Expect_figure_clear(folder.File("sheet.pdf"), job, "St1594-01");
}

TEST_F(Recorded_report_test, YieldingBarShowsItsMessageTheStandardsYieldPointsAndNothingUnderTheFigure) {
  std::string job = Write_job({"gibbons_1045N_1.csv", "1045-N-1", Bar_settings});
  std::vector<json> outputs = Run_report({job}, "bar.pdf");
  ASSERT_EQ(outputs.size(), 1u);
  ASSERT_FALSE(outputs[0]["messages"].empty());
  std::string text = Document_text(folder.File("bar.pdf"));
  Expect_readable(text, outputs);
  for (const char* symbol : {"ReH = ", "ReL = ", "standard: yield range (Ae)"})
    EXPECT_NE(text.find(symbol), std::string::npos) << symbol << "\n" << text;
  Expect_figure_clear(folder.File("bar.pdf"), job, "1045-N-1");
}

TEST_F(Recorded_report_test, SeriesOfFourPlatesHasItsStatisticsAllCurvesAndEachSpecimen) {
  std::vector<std::string> jobs;
  for (int k = 1; k <= 4; ++k) {
    std::string file = "matcal_6061T6_CA-RD-0" + std::to_string(k) + ".csv", id = "CA-RD-0" + std::to_string(k);
    jobs.push_back(Write_job({file.c_str(), id.c_str(), Sheet_settings}));
  }
  std::vector<json> outputs = Run_report(jobs, "series.pdf");
  ASSERT_EQ(outputs.size(), 4u);
  std::string pdf = folder.File("series.pdf");
  std::string text = Document_text(pdf);
  Expect_readable(text, outputs);
  EXPECT_NE(text.find("Series statistics"), std::string::npos);
  EXPECT_NE(text.find("Tensile test (拉伸试验) 4 specimens"), std::string::npos) << text;
  // The figure of all curves, one legend entry each, nothing else under it.
  std::map<std::string, int> allowed = {{"Series", 1}, {"4", 9},  {"specimens", 1}, {"Force", 1}, {"F", 1},
                                        {"/", 2},      {"kN", 1}, {"Extension", 1}, {"ΔL", 1},    {"mm", 1}};
  for (int k = 1; k <= 4; ++k) allowed["CA-RD-0" + std::to_string(k)] = 1;
  for (int tick = 0; tick <= 20; ++tick) allowed[std::to_string(tick)] += 2;
  for (const char* tick : {"0.5", "1.5", "2.5", "3.5", "4.5", "0.0", "1.0", "2.0", "3.0", "4.0", "5.0"})
    allowed[tick] += 2;
  int found = 0;
  for (const std::vector<Word>& page : Page_words(pdf)) {
    Band band = Figure_band(page, {"Series", "4", "specimens"});
    if (band.top >= band.bottom) continue;
    ++found;
    Expect_nothing_under_the_figure(page, band, allowed, "the series figure");
    int legend = 0;
    for (const Word& word : page) legend += word.text.rfind("CA-RD-0", 0) == 0 ? 1 : 0;
    EXPECT_GE(legend, 4);
  }
  EXPECT_EQ(found, 1);
  for (int k = 1; k <= 4; ++k) EXPECT_NE(text.find("Test report CA-RD-0" + std::to_string(k)), std::string::npos) << k;
}

}  // namespace
