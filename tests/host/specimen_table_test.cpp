// tmet run --table: a series from one specimen table, each row a job on a
// recorded curve as its machine wrote it; the output lines and the results
// CSV carry the IDs, a row that cannot be run is reported and the others
// run; a table that cannot be read is refused with the problem named.
#include <gtest/gtest.h>

#include "host_test_support.h"

using nlohmann::json;

namespace {

// The path goes straight into a curve cell, so a row reads its recording in place and the test
// copies nothing into the job folder.
std::string Recorded(const std::string& file) { return std::string(TMET_RECORDED_DIR) + "/" + file; }

// Cells are matched to these 18 columns by position, so an empty cell still needs its comma: a row
// without l0 and lu reads "25.4,,," before its curve.
const std::string Header = "ID,shape,a,b,gauge,l0,lu,curve,load,load_unit,deformation,deformation_unit,outputs,"
                           "specified,total,elastic,yield,material\n";

// The three rows differ on purpose: channels named by their heading with the unit cell empty, an
// ID whose comma needs quotes, and channels given as 1 and 2 with units of their own and an
// elastic range of 10-40.
std::string Series() {
  return Header + "1045-1,圆形,7.13,,25.4,25.4,32.3," + Recorded("gibbons_1045N_1.csv") +
         ",Load (kN),,Strain (mm/mm),,σb E,0.2,0.5,slope,auto,steel\n" + "\"St 1594, sheet\",矩形,2.9,11.7,50,,," +
         Recorded("bezborodow_St1594.csv") + ",Load,,Tensile strain (Strain 1),,σb,0.2,0.5,slope,auto,\n" +
         "6061-1,圆形,6.35,,25.4,,," + Recorded("matcal_6061T6_CA-RD-01.csv") +
         ",1,ksi,2,-,σb,0.2,0.5,10-40,auto,aluminium\n";
}

TEST(Specimen_table_test, RunsEachRowWithItsIdInTheOutputAndTheResultsCsv) {
  Job_folder folder;
  folder.Write("specimens.csv", Series());
  Program_run run = Run_tmet(folder, {"run", "--table", "specimens.csv", "--csv", "results.csv"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::string> lines = Lines_of(run.out);
  // With --table each specimen is one JSON object on its own line, without --json. The assertion
  // stops the test here because lines[0] is read below.
  ASSERT_EQ(lines.size(), 3u) << run.out;
  std::vector<std::string> ids;
  for (const std::string& line : lines) ids.push_back(json::parse(line)["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"1045-1", "St 1594, sheet", "6061-1"}));
  json first = json::parse(lines[0]);
  EXPECT_FLOAT_EQ(first["area"].get<float>(), 39.927208f);  // π/4 × 7.13² as the method computes it
  EXPECT_EQ(first["results"][0]["name"], "σb(Mpa)");
  EXPECT_FLOAT_EQ(first["results"][0]["value"].get<float>(), 737.1f);

  std::vector<std::string> csv = Lines_of(folder.Read("results.csv"));
  // One heading line and three specimens.
  ASSERT_EQ(csv.size(), 4u);
  // rfind with position 0 matches only at the start, so columns further right may change freely. E
  // has a column although only the first row asks for it.
  EXPECT_EQ(csv[0].rfind("id,job,method,status,area(mm²),σb(Mpa),E(GPa),", 0), 0u) << csv[0];
  // The empty cell after 737.1 is E, which has a column but no value here.
  EXPECT_EQ(csv[1].rfind("1045-1,specimens.csv,拉伸试验,6,39.927208,737.1,,", 0), 0u) << csv[1];
  EXPECT_EQ(csv[2].rfind("\"St 1594, sheet\",specimens.csv,拉伸试验,", 0), 0u) << csv[2];
}

// The failing row comes first, so a result for B shows that the run went on past it. One failed
// row is enough for exit status 2.
TEST(Specimen_table_test, ARowThatCannotBeRunIsReportedAndTheOthersRun) {
  Job_folder folder;
  folder.Write("specimens.csv", Header + "A,圆形,7.13,,25.4,,,missing.csv,,,,,,,,,,\n" + "B,圆形,7.13,,25.4,,," +
                                    Recorded("gibbons_1045N_1.csv") + ",Load (kN),,Strain (mm/mm),,σb,,,,,\n");
  Program_run run = Run_tmet(folder, {"run", "--table", "specimens.csv"});
  EXPECT_EQ(run.exit_status, 2);
  std::vector<std::string> lines = Lines_of(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(json::parse(lines[0])["job"], "specimens.csv A");
  EXPECT_NE(json::parse(lines[0])["error"].get<std::string>().find("missing.csv"), std::string::npos);
  EXPECT_EQ(json::parse(lines[1])["id"], "B");
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The message is what follows the table's name on stderr.
struct Table_refusal {
  std::string name;
  std::string table;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the struct
// as raw bytes.
void PrintTo(const Table_refusal& c, std::ostream* os) { *os << c.name; }

class Specimen_table_refusal_test : public testing::TestWithParam<Table_refusal> {};

TEST_P(Specimen_table_refusal_test, NamesTheTableAndTheProblem) {
  Job_folder folder;
  folder.Write("specimens.csv", GetParam().table);
  Program_run run = Run_tmet(folder, {"run", "--table", "specimens.csv"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.err.find("tmet: specimens.csv: " + GetParam().message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, Specimen_table_refusal_test,
    testing::Values(Table_refusal{"unknown_column", "ID,curve,diameter\nA,a.csv,10\n", "unknown column \"diameter\""},
                    Table_refusal{"no_curve_column", "ID,shape\nA,圆形\n", "the specimen table has no \"curve\" column"},
                    Table_refusal{"id_twice", "ID,curve\nA,a.csv\nA,b.csv\n", "line 3: the ID \"A\" is given twice"},
                    Table_refusal{"no_rows", "ID,curve\n", "the specimen table names its columns but has no specimens"},
                    Table_refusal{"bad_material", "ID,curve,material\nA," + Recorded("gibbons_1045N_1.csv") + ",wood\n",
                                  "line 2 (ID A): \"standard.material\" must be one of steel, aluminium"}),
    [](const testing::TestParamInfo<Table_refusal>& info) { return info.param.name; });

}  // namespace
