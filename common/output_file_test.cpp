#include "common/output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/diagnostics.h"
#include "tests/support/report.h"
#include "tests/support/run_program.h"

namespace {

class OutputFile : public testing::Test {
 protected:
  void SetUp() override {
    directory = make_temp_dir();
    set_program_name("mapgen", name_case::as_typed);
  }
  void TearDown() override { std::filesystem::remove_all(directory); }
  std::string directory;
};

std::string report(const std::string& message) {
  return "\nError mapgen: " + message + "\n\n";
}

}  // namespace

TEST_F(OutputFile, ExistingFileIsEmptiedAndWritten) {
  std::string path = directory + "/out.log";
  write_file(path, "an older and longer text\n");
  FILE* stream = create_output_file(path.c_str());
  write_text(stream, "new\n");
  close_output_file(stream);
  EXPECT_EQ(read_file(path), "new\n");
}

TEST_F(OutputFile, CompleteFileAppearsAtItsClose) {
  std::string path = directory + "/out.map";
  write_file(path, "old\n");
  FILE* stream = create_complete_file(path.c_str());
  write_format(stream, "%i %s\n", 7, "new");
  flush_output(stream);
  EXPECT_EQ(read_file(path), "old\n");
  close_output_file(stream);
  EXPECT_EQ(read_file(path), "7 new\n");
  EXPECT_EQ(names_in(directory), std::set<std::string>{"out.map"});
}

TEST_F(OutputFile, FileThatCannotBeCreatedIsReported) {
  EXPECT_EXIT(as_program([&] { create_output_file("/nonexistent/x.log"); }),
              testing::ExitedWithCode(1),
              testing::Eq(report("Bestand \"/nonexistent/x.log\" kan niet geopend worden")));
  EXPECT_EXIT(as_program([&] { create_complete_file(directory.c_str()); }),
              testing::ExitedWithCode(1),
              testing::Eq(report("Bestand \"" + directory + "\" kan niet geopend worden")));
}

// Each way a write can fail is reported with the file's name and the system's reason, at the
// write that failed, at the flush or at the close, whichever comes first.
TEST_F(OutputFile, FailedWritesAreReportedWithTheirReason) {
  const std::string full = report("Write error on \"/dev/full\": No space left on device");
  struct {
    const char* what;
    void (*write)();
    std::string report;
  } cases[] = {
      {"a flushed line of the log",
       [] {
         FILE* log = create_output_file("/dev/full");
         write_text(log, "epoch\n");
         flush_output(log);
       },
       full},
      {"more lines than a buffer holds",
       [] {
         FILE* file = create_complete_file("/dev/full");
         for (int i = 0; i < 100000; ++i) write_format(file, "%i\n", i);
       },
       full},
      {"a short text at the close",
       [] {
         FILE* file = create_complete_file("/dev/full");
         write_text(file, "short");
         close_output_file(file);
       },
       full},
      {"the standard output at its close",
       [] {
         if (!freopen("/dev/full", "w", stdout)) return;
         write_text(stdout, "progress");
         close_standard_output();
       },
       report("Write error on the standard output: No space left on device")},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(as_program([&] { c.write(); }), testing::ExitedWithCode(1), testing::Eq(c.report))
        << c.what;
  }
}

// An error report while a complete file is half written leaves nothing of it, and the older
// file under its name untouched.
TEST_F(OutputFile, ErrorReportRemovesTheHalfWrittenFile) {
  std::string path = directory + "/out.ps";
  write_file(path, "old page\n");
  EXPECT_EXIT(as_program([&] {
                FILE* file = create_complete_file(path.c_str());
                write_text(file, "%!PS\n");
                flush_output(file);
                error_exit("Out of memory");
              }),
              testing::ExitedWithCode(1), testing::Eq(report("Out of memory")));
  EXPECT_EQ(read_file(path), "old page\n");
  EXPECT_EQ(names_in(directory), std::set<std::string>{"out.ps"});
}
