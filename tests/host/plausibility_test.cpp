// tmet run on the unit mistakes a new user makes with the recorded curves
// (loads in kN taken as N, the deformation in %, a diameter in cm, a fixed
// modulus in MPa, the crosshead's extension, compression loads recorded
// negative, a modulus far from the metal named): each gives a warning that
// names the likely cause, and nothing changes a value; the correct jobs get
// none. The method's yield points on the 1045 records are held against the
// standard's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "host_test_support.h"
#include "standard_curves.h"

using nlohmann::json;

namespace {

// Builds the path at run time from the directory macro the build defines, so a job written into a
// test's own folder can still name a recorded curve.
std::string Recorded(const std::string& file) { return std::string(TMET_RECORDED_DIR) + "/" + file; }

// Shared by the tensile jobs below. It names no load or deformation channel, so each job gives
// these itself, either in its "curve" object or by adding them to a copy of these settings.
const json Tensile_settings = {{"outputs", {"Fsu", "σsu", "FsL", "σsL", "Fb", "σb", "E"}},
                               {"specified", {"0.2"}},
                               {"total", "0.5"},
                               {"elastic", "slope"},
                               {"yield", "auto"}};

// Sizes are in mm, with a 25.4 mm gauge. Bar(7.13) has an area of π/4 × 7.13² = 39.927 mm².
// Bar(0.713) is the same bar written in cm: its area comes out 100 times too small, so the
// strength of 737.1 MPa reads as about 73710 MPa.
json Bar(double d) { return {{"shape", "圆形"}, {"a", d}, {"gauge", 25.4}, {"l0", 25.4}, {"lu", 32.3}}; }

// Load and deformation are JSON values so that a caller can pass a plain column title or an object
// with "channel" and "unit" that overrides the unit in the title. The file is fixed to the #1
// record; callers that want another one overwrite job["curve"]["file"] afterwards.
json Gibbons_job(const json& load, const json& deformation, const json& specimen, const json& extra = json::object()) {
  json job = {{"method", "拉伸试验"},
              {"curve", {{"file", Recorded("gibbons_1045N_1.csv")}, {"load", load}, {"deformation", deformation}}},
              {"settings", Tensile_settings},
              {"specimen", specimen}};
  // update() replaces whole top-level keys: an extra with "standard" adds that object, but one
  // with "curve" or "settings" would drop everything set above under that key. It needs an object,
  // hence json::object() as the default rather than null.
  job.update(extra);
  return job;
}

// The 1045 #1 record as loads in N and the extensometer's strain in %.
std::string Percent_csv() {
  Test_curve curve = Recorded_curve("gibbons_1045N_1.csv");
  std::string csv = "负荷,变形\n";
  // Two %.17g numbers take at most 24 characters each, so a row with comma, line feed and
  // terminator needs at most 51 bytes.
  char row[80];
  for (size_t k = 0; k < curve.F.size(); ++k) {
    // The extension in mm over the 25.4 mm gauge, times 100, is the strain in %: 0.0508 mm becomes
    // 0.2. 17 significant digits bring each double back exactly, so the unit is the only thing
    // that differs from the record.
    std::snprintf(row, sizeof row, "%.17g,%.17g\n", curve.F[k], curve.x[k] / 25.4 * 100);
    csv += row;
  }
  return csv;
}

// The bundled compression curve with its loads negative.
std::string Negative_compression_csv() {
  std::ifstream in(std::string(TMET_EXAMPLES_DIR) + "/compression.csv");
  std::string csv, line;
  while (std::getline(in, line)) {
    // Only lines that begin with a digit get the sign, so the header and empty lines pass
    // unchanged. The sign reaches the first column alone; the deformation stays as it was. The
    // cast is needed because isdigit is undefined for a negative char, which a UTF-8 byte can be.
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) line = "-" + line;
    csv += line + "\n";
  }
  return csv;
}

// Overwrites job.json, so one folder can serve several runs in turn, but any curve the job names
// inside the folder must be written first.
json Run_json(const Job_folder& folder, const json& job) {
  folder.Write("job.json", job.dump(2));
  Program_run run = Run_tmet(folder, {"run", "job.json", "--json"});
  // EXPECT rather than ASSERT, since ASSERT returns without a value and would not compile here.
  // The test is already marked failed when the empty object goes back, and the output of a failed
  // run is not parsed.
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return run.exit_status == 0 ? json::parse(run.out) : json::object();
}


struct Mistake_case {
  std::string name;
  // A function rather than a finished job: it runs inside the test, when the folder exists, and
  // can write its own curve there.
  std::function<json(const Job_folder&)> job;
  std::string warning;  // a part of the warning expected
};

// GoogleTest finds this by the argument's type and prints the case name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const Mistake_case& c, std::ostream* os) { *os << c.name; }

class Unit_mistake_test : public testing::TestWithParam<Mistake_case> {};

// The expected part may stand anywhere in the warnings, and further warnings do not fail the case;
// a mismatch prints them all.
TEST_P(Unit_mistake_test, WarnsNamingTheLikelyCause) {
  Job_folder folder;
  json out = Run_json(folder, GetParam().job(folder));
  EXPECT_NE(Warnings_text(out).find(GetParam().warning), std::string::npos) << Warnings_text(out);
}

const json Strain = "Strain (mm/mm)";

INSTANTIATE_TEST_SUITE_P(
    Mistakes, Unit_mistake_test,
    testing::Values(
        Mistake_case{"loads_in_kN_given_as_N",
                     [](const Job_folder&) {
                       // The column holds kN but is declared as N, so a maximum of 29.43 kN is
                       // taken as 29.43 N and the modulus drops from 184.2 to 0.1842 GPa, below
                       // the 10 GPa limit.
                       return Gibbons_job({{"channel", "Load (kN)"}, {"unit", "N"}}, Strain, Bar(7.13));
                     },
                     "lies outside 10–450 GPa, the moduli of metals; × 1000 gives 184.2 GPa: are the loads in kN but "
                     "taken as N?"},
        Mistake_case{"loads_in_kN_given_as_N_strength",
                     [](const Job_folder&) {
                       // The same job as the case before: one mistake upsets both the modulus and
                       // the strength, and each case looks for one of the two warnings.
                       return Gibbons_job({{"channel", "Load (kN)"}, {"unit", "N"}}, Strain, Bar(7.13));
                     },
                     "Fm/So = 0.73709 MPa (Fm 0.02943 kN over So 39.927 mm²) lies outside 1–3500 MPa, the strengths "
                     "of metals; × 1000 gives 737.1 MPa: are the loads in kN but taken as N?"},
        Mistake_case{"deformation_in_percent",
                     [](const Job_folder& folder) {
                       folder.Write("percent.csv", Percent_csv());
                       json settings = Tensile_settings;
                       settings["load"] = "负荷";
                       settings["deformation"] = "变形";
                       // The metal has to be named here. Strain in % read as mm over 25.4 mm is
                       // 100/25.4 = 3.937 times too large, which gives a modulus of about 46.8
                       // GPa. That is still within 10–450 GPa for metals in general and only falls
                       // outside the 180–230 GPa of steel.
                       return json{{"method", "拉伸试验"}, {"curve", "percent.csv"}, {"settings", settings},
                                   {"specimen", Bar(7.13)}, {"standard", {{"material", "steel"}}}};
                     },
                     "lies outside 180–230 GPa, the modulus of steel; × 3.937 gives 184.2 GPa: is the deformation "
                     "in % of the gauge length but taken as mm?"},
        Mistake_case{"diameter_in_cm",
                     [](const Job_folder&) { return Gibbons_job("Load (kN)", Strain, Bar(0.713)); },
                     "lies outside 1–3500 MPa, the strengths of metals; ÷ 100 gives 737.1 MPa: are the specimen's "
                     "sizes in cm but taken as mm (the area 100 times too small)?"},
        Mistake_case{"diameter_in_cm_modulus",
                     [](const Job_folder&) { return Gibbons_job("Load (kN)", Strain, Bar(0.713)); },
                     "the standard E = 1.842e+04 GPa lies outside 10–450 GPa, the moduli of metals; ÷ 100 gives "
                     "184.2 GPa: are the specimen's sizes in cm but taken as mm"},
        Mistake_case{"fixed_modulus_in_MPa",
                     [](const Job_folder&) {
                       // The modulus is read in GPa, so 200000 exceeds the 1000 GPa limit although
                       // the curve itself is sound.
                       return Gibbons_job("Load (kN)", Strain, Bar(7.13),
                                          {{"standard", {{"modulus", {{"E", 200000}}}}}});
                     },
                     "the fixed modulus of 200000 GPa is above 1000 GPa, more than any material's: was it given in "
                     "MPa (200 GPa)?"},
        Mistake_case{"crosshead_extension",
                     [](const Job_folder&) { return Gibbons_job("Load (kN)", "Extension (mm)", Bar(7.13)); },
                     "the moduli of metals; far below: is the extension the crosshead's, with the machine's "
                     "compliance in it, rather than an extensometer's?"},
        Mistake_case{"compression_loads_negative",
                     [](const Job_folder& folder) {
                       folder.Write("negative.csv", Negative_compression_csv());
                       // The expected text stops at the minus sign, so the case checks that Fm is
                       // reported negative, not how large it is.
                       return json{{"method", "压缩试验"},
                                   {"curve", "negative.csv"},
                                   {"settings", {{"load", "负荷"}, {"deformation", "变形"}, {"outputs", {"Fbc", "σbc", "Ec"}},
                                                 {"specified", {"0.2"}}, {"total", "不输出"}, {"elastic", "slope"},
                                                 {"yield", "auto"}}},
                                   {"specimen", {{"shape", "圆形"}, {"a", 10}, {"gauge", 20}}}};
                     },
                     "the compression loads are recorded negative (Fm = −"},
        Mistake_case{"steel_modulus_far_from_steel",
                     [](const Job_folder&) {
                       return json{{"method", "拉伸试验"},
                                   {"curve", {{"file", Recorded("bezborodow_St1594.csv")}, {"load", "Load"},
                                              {"deformation", "Tensile strain (Strain 1)"}}},
                                   {"settings", Tensile_settings},
                                   {"specimen", {{"shape", "矩形"}, {"a", 2.9}, {"b", 11.7}, {"gauge", 50}}},
                                   {"standard", {{"material", "steel"}}}};
                     },
                     "lies outside 180–230 GPa, the modulus of steel; far below"},
        Mistake_case{"aluminium_modulus_above_aluminium",
                     [](const Job_folder&) {
                       // Channels are picked by number with their units stated, "-" being plain
                       // strain. Specimen and units match those of the 6061 jobs that must stay
                       // without a warning further down; only the record differs.
                       return json{{"method", "拉伸试验"},
                                   {"curve", {{"file", Recorded("matcal_6061T6_CA-RD-04.csv")},
                                              {"load", {{"channel", 1}, {"unit", "ksi"}}},
                                              {"deformation", {{"channel", 2}, {"unit", "-"}}}}},
                                   {"settings", Tensile_settings},
                                   {"specimen", {{"shape", "圆形"}, {"a", 6.35}, {"gauge", 25.4}}},
                                   {"standard", {{"material", "aluminium"}}}};
                     },
                     "lies outside 62–80 GPa, the modulus of aluminium; check the specimen's area and the gauge "
                     "length"}),
    [](const testing::TestParamInfo<Mistake_case>& info) { return info.param.name; });

TEST(Unit_mistake_test, ChangesNoValue) {
  Job_folder folder;
  json right = Run_json(folder, Gibbons_job("Load (kN)", Strain, Bar(7.13)));
  // Differs from the first job only in the fixed modulus, which is known to raise a warning.
  json fixed = Run_json(folder, Gibbons_job("Load (kN)", Strain, Bar(7.13), {{"standard", {{"modulus", {{"E", 200000}}}}}}));
  EXPECT_EQ(right["results"], fixed["results"]);
  // The implausible number comes back as given, not converted to 200.
  EXPECT_DOUBLE_EQ(fixed["standard"]["modulus"]["E"].get<double>(), 200000);
}

// The bundled examples (those of the recorded curves among them) and the
// 1045 and 6061 records with the metal named are plausible.
TEST(Unit_mistake_test, CorrectJobsGetNoWarning) {
  Job_folder folder;
  std::vector<std::string> examples = {"steel_yield.json", "alloy_rp02.json", "compression.json"};
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TMET_EXAMPLES_DIR) + "/recorded"))
    if (entry.path().extension() == ".json") examples.push_back("recorded/" + entry.path().filename().string());
  // Three named examples plus nine from the directory. The count keeps the loop from passing over
  // a directory with too few files; adding a recorded example means raising it.
  ASSERT_EQ(examples.size(), 12u);
  for (const std::string& example : examples) {
    Program_run run = Run_tmet(folder, {"run", std::string(TMET_EXAMPLES_DIR) + "/" + example, "--json"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    // Looks at the plausibility warnings alone, because a correct job may carry others: the 1045
    // records draw the yield point warnings tested at the end.
    EXPECT_TRUE(Plausibility_warnings_of(json::parse(run.out)).empty()) << example << "\n" << run.out;
  }
  // The first element spells out std::pair so that the type of the list can be deduced; the bare
  // braces after it take that type. Each bar has its own measured diameter.
  for (auto [file, d] : {std::pair{"gibbons_1045N_1.csv", 7.13}, {"gibbons_1045N_2.csv", 7.08}, {"gibbons_1045N_3.csv", 7.23}}) {
    json job = Gibbons_job("Load (kN)", Strain, Bar(d), {{"standard", {{"material", "steel"}}}});
    // Replaces just the file, keeping the load and deformation entries; passing "curve" through
    // the extra argument would lose them.
    job["curve"]["file"] = Recorded(file);
    json out = Run_json(folder, job);
    EXPECT_TRUE(Plausibility_warnings_of(out).empty()) << file << "\n" << Warnings_text(out);
  }
  for (const char* file : {"matcal_6061T6_CA-RD-01.csv", "matcal_6061T6_CA-RD-02.csv", "matcal_6061T6_CA-RD-03.csv"}) {
    json job = {{"method", "拉伸试验"},
                {"curve", {{"file", Recorded(file)}, {"load", {{"channel", 1}, {"unit", "ksi"}}},
                           {"deformation", {{"channel", 2}, {"unit", "-"}}}}},
                {"settings", Tensile_settings},
                {"specimen", {{"shape", "圆形"}, {"a", 6.35}, {"gauge", 25.4}}},
                {"standard", {{"material", "aluminium"}}}};
    json out = Run_json(folder, job);
    EXPECT_TRUE(Plausibility_warnings_of(out).empty()) << file << "\n" << Warnings_text(out);
  }
}

// The method's yield points on the 1045 records (automatic yield) against
// the standard's: #1 a lower yield point above the upper one and at Fm, #2
// an upper yield point where the standard finds none, #3 σsL at Fm.
TEST(Method_yield_warning_test, HoldsTheMethodsYieldPointsAgainstTheStandards) {
  struct Case {
    const char* file;
    double d;
    std::vector<std::string> warnings;
  };
  // Each text is a part to be found, so the #3 entry, which ends at "force", leaves the standard's
  // value unchecked, while #1 also pins ReL = 494.9 MPa. For #1 the same σsL of 737.1 MPa breaks
  // two rules at once: it is above σsu = 520.9 MPa and equal to σb.
  const std::vector<Case> cases = {
      {"gibbons_1045N_1.csv", 7.13,
       {"the method's σsL = 737.1 MPa lies above its σsu = 520.9 MPa: a lower yield point above the upper one",
        "the method's σsL = 737.1 MPa equals its σb = 737.1 MPa: the lower yield point was taken at the maximum force "
        "(the standard ReL = 494.9 MPa)"}},
      {"gibbons_1045N_2.csv", 7.08,
       {"the method reports σsu = 753.4 MPa where the standard evaluation finds no upper yield point"}},
      {"gibbons_1045N_3.csv", 7.23,
       {"the method's σsL = 776.3 MPa equals its σb = 776.3 MPa: the lower yield point was taken at the maximum "
        "force"}}};
  Job_folder folder;
  for (const Case& c : cases) {
    json job = Gibbons_job("Load (kN)", Strain, Bar(c.d));
    job["curve"]["file"] = Recorded(c.file);
    std::string warnings = Warnings_text(Run_json(folder, job));
    // Only the presence of the listed warnings is tested; a record may give more.
    for (const std::string& expected : c.warnings)
      EXPECT_NE(warnings.find(expected), std::string::npos) << c.file << "\n" << warnings;
  }
}

}  // namespace
