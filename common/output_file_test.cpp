#include "common/output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/diagnostics.h"
#include "tests/support/run_program.h"

TEST(OutputFile, ExistingFileIsEmptiedAndWritten) {
  std::string dir = make_temp_dir();
  std::string path = dir + "/out.dif";
  write_file(path, "an older and longer text\n");
  FILE* stream = create_output_file(path.c_str());
  fputs("new\n", stream);
  fclose(stream);
  EXPECT_EQ(read_file(path), "new\n");
  std::filesystem::remove_all(dir);
}

TEST(OutputFile, FileThatCannotBeCreatedIsReported) {
  set_program_name("mapgen", name_case::as_typed);
  EXPECT_EXIT(create_output_file("/nonexistent/x.log"), testing::ExitedWithCode(1),
              testing::Eq("\nError mapgen: Bestand \"/nonexistent/x.log\" kan niet geopend "
                          "worden\n\n"));
}
