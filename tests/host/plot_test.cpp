// The --plot files: a well-formed SVG whose texts carry the axis titles with
// their units, the labelled points with their values and the results; the
// PNG and the PDF of the same figure; one language per figure; the refused
// evaluation's reason; a plot is written whole or not at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "host_test_support.h"

using nlohmann::json;

namespace {

// A minimal XML reader, enough to tell a well-formed SVG: elements nest and
// close in order, attributes are quoted, "&" only starts an entity, one root.
struct Xml_element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<Xml_element> children;
  std::string text;  // the character data directly inside

  // Every element below this one (at any depth) with the name.
  void Collect(const std::string& wanted, std::vector<const Xml_element*>& found) const {
    for (const Xml_element& child : children) {
      if (child.name == wanted) found.push_back(&child);
      child.Collect(wanted, found);
    }
  }
  std::vector<const Xml_element*> All(const std::string& wanted) const {
    std::vector<const Xml_element*> found;
    Collect(wanted, found);
    return found;
  }
};

class Xml_reader {
 public:
  explicit Xml_reader(const std::string& text) : text_(text) {}

  Xml_element Document() {
    Skip_blanks();
    if (Starts("<?xml")) Skip_past("?>");
    Skip_blanks();
    Xml_element root = Element();
    Skip_blanks();
    if (pos_ != text_.size()) Fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + " at byte " + std::to_string(pos_));
  }
  bool Starts(const char* prefix) const { return text_.compare(pos_, std::strlen(prefix), prefix) == 0; }
  void Skip_past(const char* end) {
    size_t at = text_.find(end, pos_);
    if (at == std::string::npos) Fail(std::string("no ") + end);
    pos_ = at + std::strlen(end);
  }
  void Skip_blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  std::string Name() {
    size_t start = pos_;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '-' ||
                                   text_[pos_] == ':' || text_[pos_] == '_'))
      ++pos_;
    if (start == pos_) Fail("a name expected");
    return text_.substr(start, pos_ - start);
  }
  void Check_entities(const std::string& text) const {
    for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
      size_t semicolon = text.find(';', at);
      std::string entity = semicolon == std::string::npos ? "" : text.substr(at, semicolon - at + 1);
      if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" && entity != "&apos;")
        Fail("a bare & in \"" + text + "\"");
    }
  }
  Xml_element Element() {
    if (!Starts("<")) Fail("an element expected");
    ++pos_;
    Xml_element element;
    element.name = Name();
    while (true) {
      Skip_blanks();
      if (Starts("/>")) {
        pos_ += 2;
        return element;
      }
      if (Starts(">")) break;
      std::string attribute = Name();
      if (!Starts("=\"")) Fail("attribute " + attribute + " is not quoted");
      pos_ += 2;
      size_t end = text_.find('"', pos_);
      if (end == std::string::npos) Fail("attribute " + attribute + " is not closed");
      std::string value = text_.substr(pos_, end - pos_);
      if (value.find('<') != std::string::npos) Fail("< in attribute " + attribute);
      Check_entities(value);
      if (!element.attributes.emplace(attribute, value).second) Fail("attribute " + attribute + " twice");
      pos_ = end + 1;
    }
    ++pos_;
    while (true) {
      size_t next = text_.find('<', pos_);
      if (next == std::string::npos) Fail("element " + element.name + " is not closed");
      std::string data = text_.substr(pos_, next - pos_);
      Check_entities(data);
      element.text += data;
      pos_ = next;
      if (Starts("</")) {
        pos_ += 2;
        if (Name() != element.name) Fail("element " + element.name + " closed by another");
        Skip_blanks();
        if (!Starts(">")) Fail("> expected");
        ++pos_;
        return element;
      }
      if (Starts("<!--")) Skip_past("-->");
      else element.children.push_back(Element());
    }
  }

  const std::string& text_;
  size_t pos_ = 0;
};

// Every character data of the document in order: the painter writes a text
// in runs of one script each, so a sentence may span several elements.
std::string All_text(const Xml_element& element) {
  std::string text = element.text;
  for (const Xml_element& child : element.children) text += All_text(child);
  return text;
}

// Whether a UTF-8 text holds a CJK ideograph.
bool Has_chinese(const std::string& text) {
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xE4 && lead <= 0xE9) return true;  // U+4E00 .. U+9FFF
  }
  return false;
}

// The text in a document, without the XML escapes of & < >.
std::string Unescaped(std::string text) {
  for (auto [from, to] : {std::pair<std::string, std::string>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}})
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) text.replace(at, from.size(), to);
  return text;
}

class Plot_test : public ::testing::Test {
 protected:
  Job_folder folder;

  // Runs the job with --plot and the extra arguments; the exit status must be 0.
  void Plot(const std::string& method, const json& extra, const std::string& plot,
            const std::vector<std::string>& more = {}) {
    folder.Write("job.json", Job_json(method, "curve.csv", extra));
    std::vector<std::string> args = {"run", "job.json", "--plot", plot};
    args.insert(args.end(), more.begin(), more.end());
    Program_run run = Run_tmet(folder, args);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no platform warnings
  }

  // The SVG's texts, after checking that it is well-formed.
  std::string Svg_text(const std::string& name) {
    Xml_element svg = Xml_reader(folder.Read(name)).Document();
    EXPECT_EQ(svg.name, "svg");
    return Unescaped(All_text(svg));
  }
};

// A steel-like curve: straight rise to an upper yield point at row 60, a
// drop, waves of the yield plateau, then a rise to the maximum.
std::string Steel_like_csv() {
  std::string csv = "负荷,变形\n";
  auto row = [&](double load, double deformation) {
    csv += std::to_string(load) + "," + std::to_string(deformation) + "\n";
  };
  double x = 0;
  for (int r = 0; r <= 60; ++r, x += 0.001) row(20000.0 * r / 60, x);
  for (int r = 1; r <= 20; ++r, x += 0.002) row(20000 - 2000 * (1 - std::cos(M_PI * r / 20)) / 2, x);
  const double levels[] = {18600, 18000, 18500, 18200};
  double level = 18000;
  for (double next : levels) {
    for (int r = 1; r <= 30; ++r, x += 0.005) row(level + (next - level) * (1 - std::cos(M_PI * r / 30)) / 2, x);
    level = next;
  }
  for (int r = 1; r <= 200; ++r, x += 0.02) row(level + 8000 * (1 - std::pow(1 - r / 200.0, 2)), x);
  for (int r = 1; r <= 40; ++r, x += 0.02) row(level + 8000 - 3000 * std::pow(r / 40.0, 2), x);
  return csv;
}

const json Round_bar = {{"specimen", {{"shape", "round"}, {"a", 10}, {"gauge", 50}}}};

TEST_F(Plot_test, SvgIsWellFormedWithAxisTitlesLabelledPointsAndResults) {
  folder.Write("curve.csv", Steel_like_csv());
  Write_settings_record(folder, 1, {.names = {"Fsu(kN)", "σsu(Mpa)", "FsL(kN)", "Fb(kN)"}});
  Plot("拉伸试验", Round_bar, "out.svg");
  std::string text = Svg_text("out.svg");
  EXPECT_NE(text.find("变形 ΔL / mm"), std::string::npos) << text;
  EXPECT_NE(text.find("力 F / kN"), std::string::npos);
  // The found upper yield point carries its symbol and the method's value
  // (near 20000 N / 78.53982 mm² = 254.6 MPa); the lower one its force.
  Program_run run = Run_tmet(folder, {"run", "job.json", "--json"});
  json output = json::parse(run.out);
  std::string upper = output["results"][1]["value"].dump();
  EXPECT_NEAR(output["results"][1]["value"].get<double>(), 254.6, 2);
  EXPECT_NE(text.find("上屈服点 σsu = " + upper + " MPa"), std::string::npos) << text;
  EXPECT_NE(text.find("下屈服点 FsL = 18"), std::string::npos) << text;
  EXPECT_NE(text.find("最大力 Fb = 26.2"), std::string::npos) << text;
  EXPECT_NE(text.find("结果"), std::string::npos);  // the results box
  EXPECT_NE(text.find("起始段放大"), std::string::npos);  // the start enlarged
  // The plot replaced no other file and left no temporary file behind.
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"curve.csv", "job.json", "out.svg", "tmet.ini"}));
}

TEST_F(Plot_test, EnglishFigureHasNoChineseText) {
  folder.Write("curve.csv", Steel_like_csv());
  Write_settings_record(folder, 1, {.names = {"Fsu(kN)", "σsu(Mpa)", "FsL(kN)", "Fb(kN)"}});
  Plot("拉伸试验", Round_bar, "out.svg", {"--lang", "en"});
  std::string text = Svg_text("out.svg");
  EXPECT_NE(text.find("Force F / kN"), std::string::npos) << text;
  EXPECT_NE(text.find("Extension ΔL / mm"), std::string::npos);
  EXPECT_NE(text.find("upper yield σsu = 25"), std::string::npos) << text;
  EXPECT_NE(text.find("Tensile test"), std::string::npos);
  EXPECT_FALSE(Has_chinese(text)) << text;
}

TEST_F(Plot_test, RefusedEvaluationShowsTheReasonAndTheMarkedSegment) {
  // The elastic segment is marked by hand on rows 30..45, over the peak at
  // row 40: not a straight line, the method refuses it with status 4.
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "E(GPa)"}, .main_menu_en = {0, -1, -1, -1}});
  json extra = Round_bar;
  extra["marks"] = {{"segment", {30, 49, 0}}};
  Plot("拉伸试验", extra, "out.svg", {"--lang", "en"});
  std::string text = Svg_text("out.svg");
  EXPECT_NE(text.find("evaluation refused (status 4)"), std::string::npos) << text;
  EXPECT_NE(text.find("refused segment"), std::string::npos) << text;
}

TEST_F(Plot_test, PngAndPdfOfTheSameFigure) {
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "σb(Mpa)"}});
  Plot("拉伸试验", Round_bar, "out.png");
  std::string png = folder.Read("out.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  auto be32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 2000u);  // twice the 1000 x 640 page
  EXPECT_EQ(be32(20), 1280u);
  Plot("拉伸试验", Round_bar, "out.PDF", {"--lang", "en"});
  EXPECT_EQ(folder.Read("out.PDF").substr(0, 5), "%PDF-");
}

TEST_F(Plot_test, UnknownExtensionIsRefusedBeforeAnythingRuns) {
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", Round_bar));
  Program_run run = Run_tmet(folder, {"run", "job.json", "--plot", "out.jpg"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "tmet: --plot: writes .svg, .png or .pdf, not \"out.jpg\"\n");
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"curve.csv", "job.json"}));
  run = Run_tmet(folder, {"run", "job.json", "--lang", "de"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "tmet: --lang: must be zh or en, not \"de\"\n");
}

// The standards evaluation on the figure file: its legend entries name its
// band and its modulus, and its proof strength is labelled with its value,
// in the figure's language. On a straight rise of 200 N per 0.001 mm over a
// 50 mm gauge and 78.53982 mm² the modulus is 200000 × 50 / 78.53982 MPa =
// 127.3 GPa.
TEST_F(Plot_test, StandardEvaluationIsInTheLegendAndLabelledWithItsValues) {
  folder.Write("curve.csv", Rise_and_hardening_csv());
  Write_settings_record(folder, 1, {.names = {"Fb(kN)"}, .x_channel = 1, .y_channel = 0});
  json specimen = {{"specimen", {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}}}};
  Plot("拉伸试验", specimen, "en.svg", {"--lang", "en"});
  std::string english = Svg_text("en.svg");
  for (const char* text : {"standard: fitted band 10–40 % Fm", "standard: modulus E = 127.3 GPa",
                           "standard: Rp and Rt constructions", "Rp0.2 = "})
    EXPECT_NE(english.find(text), std::string::npos) << text << "\n" << english;
  Plot("拉伸试验", specimen, "zh.svg");
  std::string chinese = Svg_text("zh.svg");
  for (const char* text : {"标准评定：弹性模量 E = 127.3 GPa", "标准评定：拟合区间 10–40 % Fm", "Rp0.2 = "})
    EXPECT_NE(chinese.find(text), std::string::npos) << text << "\n" << chinese;
  EXPECT_EQ(chinese.find("standard:"), std::string::npos);
}

// The warnings of the standards evaluation on the figure: the recorded
// St1594 sheet in the slope mode, where the method fits its elastic line on
// the plastic part (E = 3.8 GPa) and reports success, carries a badge with
// as many warnings as the job's output gives, each in a few words; a clean
// straight rise has none.
const json Sheet_in_slope_mode = {{"settings",
                                   {{"load", "负荷"},
                                    {"deformation", "变形"},
                                    {"outputs", {"Fp", "σp", "Fb", "σb", "E"}},
                                    {"specified", {"0.2"}},
                                    {"elastic", "slope"},
                                    {"yield", "auto"}}},
                                  {"specimen", Recorded_specimen("bezborodow_St1594.csv")}};

TEST_F(Plot_test, WarningBadgeCarriesEveryWarningInShortWhenTheStandardWarns) {
  folder.Write("curve.csv", Recorded_curve_csv("bezborodow_St1594.csv"));
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", Sheet_in_slope_mode));
  Program_run run = Run_tmet(folder, {"run", "job.json", "--json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  json output = json::parse(run.out);
  ASSERT_EQ(output["status"], 0);
  size_t warnings = output["standard"]["warnings"].size();
  ASSERT_GE(warnings, 3u);
  Plot("拉伸试验", Sheet_in_slope_mode, "en.svg", {"--lang", "en"});
  std::string english = Svg_text("en.svg");
  EXPECT_NE(english.find("⚠ " + std::to_string(warnings) + " warnings of the standard evaluation"), std::string::npos)
      << english;
  for (const char* words : {"method's elastic segment in the plastic", "method's E differs from the standard's",
                            "method's Fp at the start of the curve"})
    EXPECT_NE(english.find(words), std::string::npos) << words << "\n" << english;
  Plot("拉伸试验", Sheet_in_slope_mode, "zh.svg");
  std::string chinese = Svg_text("zh.svg");
  EXPECT_NE(chinese.find("⚠ 标准评定的警告 " + std::to_string(warnings) + " 条"), std::string::npos) << chinese;
  EXPECT_NE(chinese.find("方法的弹性段位于塑性区"), std::string::npos) << chinese;

  folder.Write("curve.csv", Rise_and_hardening_csv());
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", Sheet_in_slope_mode));
  run = Run_tmet(folder, {"run", "job.json", "--json"});
  ASSERT_EQ(json::parse(run.out)["standard"]["warnings"].size(), 0u) << run.out;
  Plot("拉伸试验", Sheet_in_slope_mode, "clean.svg", {"--lang", "en"});
  EXPECT_EQ(Svg_text("clean.svg").find("⚠"), std::string::npos);
}

// The value a line of tmet's readable table gives for a name ("  ReH(MPa)  523.703").
std::string Table_value(const std::string& table, const std::string& name) {
  for (const std::string& line : Lines_of(table)) {
    if (line.rfind("  " + name + " ", 0) != 0) continue;
    std::string rest = line.substr(name.size() + 2);
    size_t start = rest.find_first_not_of(' ');
    return rest.substr(start, rest.find(' ', start) - start);
  }
  return "";
}

// The recorded 1045 bar yields with an upper yield point and a plateau: the
// standards evaluation's ReH and ReL are labelled on the figure, its yield
// range is in the legend, and every number is written as the table writes
// it (the figure's own rounding once made a fixed E of 68.95 GPa "68.9").
TEST_F(Plot_test, StandardYieldPointsAndRangeAreDrawnWithTheTablesNumbers) {
  folder.Write("curve.csv", Recorded_curve_csv("gibbons_1045N_1.csv"));
  json job = {{"settings",
               {{"load", "负荷"},
                {"deformation", "变形"},
                {"outputs", {"Fsu", "σsu", "FsL", "σsL", "Fb", "σb"}},
                {"elastic", "slope"},
                {"yield", "auto"}}},
              {"specimen", Recorded_specimen("gibbons_1045N_1.csv")},
              {"standard", {{"modulus", {{"E", 68.95}}}}}};
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", job));
  Program_run run = Run_tmet(folder, {"run", "job.json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  Plot("拉伸试验", job, "out.svg", {"--lang", "en"});
  std::string text = Svg_text("out.svg");
  for (const char* name : {"ReH", "ReL", "Rp0.2"}) {
    std::string value = Table_value(run.out, std::string(name) + "(MPa)");
    ASSERT_FALSE(value.empty()) << name << "\n" << run.out;
    EXPECT_NE(text.find(std::string(name) + " = " + value + " MPa"), std::string::npos) << name << "\n" << text;
  }
  EXPECT_EQ(Table_value(run.out, "E(GPa)"), "68.95") << run.out;
  EXPECT_NE(text.find("standard: modulus E = 68.95 GPa"), std::string::npos) << text;
  EXPECT_NE(text.find("standard: yield range (Ae)"), std::string::npos) << text;
}

}  // namespace
