// mapgen on the three examples after 1, 3 and 100 epochs, on a fixture full of ties and on one of
// labels that a PostScript string must escape: all six files and the console text compared byte
// for byte with the expected files in tests/golden/mapgen, one folder per case of cases.txt.
//
// The expected files are not merely an earlier run: they were checked against a second
// computation written out from the rules in plain loops (reference_mapgen.cpp beside them, run
// by check_reference), which agreed on every byte, and every page rendered. Run that check again
// after rewriting them with UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/run_program.h"

namespace {

struct golden_run {
  std::string name;
  std::string input;  // below tests/golden
  std::string seed;
  int status = 0;
  std::vector<std::string> options;
};

void PrintTo(const golden_run& run, std::ostream* out) {
  *out << run.name;
}

std::vector<golden_run> golden_runs() {
  std::vector<golden_run> runs;
  std::istringstream lines(read_file(golden_path("mapgen/cases.txt")));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    golden_run run;
    words >> run.name >> run.input >> run.seed >> run.status;
    for (std::string option; words >> option;) run.options.push_back(option);
    runs.push_back(run);
  }
  return runs;
}

class MapgenGolden : public testing::TestWithParam<golden_run> {};

TEST_P(MapgenGolden, FilesAndConsoleText) {
  const golden_run& run = GetParam();
  std::string dir = make_temp_dir();
  std::string input = run.input.substr(run.input.rfind('/') + 1);
  write_file(dir + "/" + input, read_file(golden_path(run.input)));
  program_call call;
  call.args = {"-i", input, "-o", "out"};
  call.args.insert(call.args.end(), run.options.begin(), run.options.end());
  call.env = {"MAPGEN_SEED=" + run.seed};
  call.directory = dir;
  program_result result = run_program(PROGRAM_PATH, call);
  EXPECT_EQ(result.status, run.status) << result.err;
  EXPECT_EQ(result.err, "");
  std::string expected = "mapgen/" + run.name + "/";
  for (const char* file : {"out.log", "out.map", "out.dif", "out.ps", "out.spn", "out.top"}) {
    expect_golden_text(read_file(dir + "/" + file), expected + file);
  }
  expect_golden_text(result.out, expected + "stdout");
}

INSTANTIATE_TEST_SUITE_P(Cases, MapgenGolden, testing::ValuesIn(golden_runs()),
                         [](const testing::TestParamInfo<golden_run>& info) {
                           return info.param.name;
                         });

}  // namespace
