#include "common/diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(ProgramName, BareFileNameOfThePath) {
  struct {
    const char* argv0;
    name_case letter_case;
    const char* expected;
  } cases[] = {
      {"C:\\BIN\\MAPGEN.EXE", name_case::as_typed, "MAPGEN"},
      {"/usr/local/bin/mapgen", name_case::as_typed, "mapgen"},
      {"./build/vecview", name_case::upper, "VECVIEW"},
      {"clusterview", name_case::as_typed, "clusterv"},
      {"a:prog.v2.exe", name_case::as_typed, "prog.v2"},
      {"dir.d/name", name_case::upper, "NAME"},
      {"", name_case::upper, ""},
  };
  for (const auto& c : cases) {
    set_program_name(c.argv0, c.letter_case);
    EXPECT_STREQ(program_name, c.expected) << c.argv0;
  }
}

TEST(ErrorReport, FixedFrameOnStandardErrorAndStatusOne) {
  set_program_name("/bin/MAPGEN", name_case::as_typed);
  EXPECT_EXIT(error_exit("Bestand \"%s\" niet gevonden", "x.vec"), testing::ExitedWithCode(1),
              testing::Eq("\nError MAPGEN: Bestand \"x.vec\" niet gevonden\n\n"));
  EXPECT_EXIT(error_exit("file \"%s\", line %i\nVectorsize expected", "v", 3),
              testing::ExitedWithCode(1),
              testing::Eq("\nError MAPGEN: file \"v\", line 3\nVectorsize expected\n\n"));
}

static int hook_calls;
static void count_hook() {
  ++hook_calls;
  fputs("[closed]", stderr);
}

TEST(ErrorReport, HookRunsBeforeTheFirstCharacter) {
  set_program_name("viewer", name_case::upper);
  before_error_report = count_hook;
  EXPECT_EXIT(error_exit("x"), testing::ExitedWithCode(1),
              testing::Eq("[closed]\nError VIEWER: x\n\n"));
  before_error_report = nullptr;
}

TEST(UsageText, FilledWithTheProgramName) {
  set_program_name("vecps", name_case::as_typed);
  usage_text = "\nSyntax: %s -i file\n";
  EXPECT_EXIT(usage_exit(), testing::ExitedWithCode(1), testing::Eq("\nSyntax: vecps -i file\n"));
}
