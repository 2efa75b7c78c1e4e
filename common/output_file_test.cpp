/*
 * Checks output files on the real file system, in a temporary directory that each test gets and
 * removes. Results are judged by the bytes read back and often by the names in the directory,
 * where a left-over temporary file would show. Failures come from a missing directory, a directory
 * standing where a file should go, and /dev/full, the Linux device that opens normally but refuses
 * written bytes for lack of space.
 */
#include "common/output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "common/file_set.h"
#include "common/standard_streams.h"
#include "tests/support/report.h"
#include "tests/support/run_program.h"

namespace {

class OutputFile : public testing::Test {
 protected:
  void SetUp() override {
    directory = make_temp_dir();
    // The expected texts built by report spell out this name, so it has to be set before a test
    // provokes a report.
    set_program_name("mapgen", name_case::as_typed);
  }
  void TearDown() override { std::filesystem::remove_all(directory); }
  std::string directory;
};

std::string report(const std::string& message) {
  return "\nError mapgen: " + message + "\n\n";
}

// A set of files given as bytes, written at once.
void write_set(const std::vector<file_bytes>& files) {
  write_complete_files(files.data(), files.size());
}

}  // namespace

TEST_F(OutputFile, ExistingFileIsEmptiedAndWritten) {
  std::string path = directory + "/out.log";
  // The old text is longer than the new one, so a file that was not emptied would keep a tail of
  // it.
  write_file(path, "an older and longer text\n");
  output_file stream = create_output_file(path.c_str());
  write_text(stream, "new\n");
  close_output_file(stream);
  EXPECT_EQ(read_file(path), "new\n");
}

TEST_F(OutputFile, CompleteFileAppearsAtItsClose) {
  std::string path = directory + "/out.map";
  write_file(path, "old\n");
  output_file stream = create_complete_file(path.c_str());
  write_format(stream, "%i %s\n", 7, "new");
  // The flush sends the text out of the stream's buffer, so the old content seen next shows that
  // the new text went elsewhere, not that it was still waiting.
  flush_output(stream);
  EXPECT_EQ(read_file(path), "old\n");
  close_output_file(stream);
  EXPECT_EQ(read_file(path), "7 new\n");
  // One name means that the temporary file became out.map and did not stay beside it.
  EXPECT_EQ(names_in(directory), std::set<std::string>{"out.map"});
}

TEST_F(OutputFile, CompleteFilesReplaceTheOldOnesTogether) {
  write_file(directory + "/out.map", "old map\n");
  // The empty text is deliberate: its file must still be created.
  std::string map = "new map\n", dif = "", ps = "%!PS\n";
  write_set({{directory + "/out.map", &map},
             {directory + "/out.dif", &dif},
             {directory + "/out.ps", &ps}});
  EXPECT_EQ(read_file(directory + "/out.map"), map);
  EXPECT_EQ(read_file(directory + "/out.dif"), dif);
  EXPECT_EQ(read_file(directory + "/out.ps"), ps);
  EXPECT_EQ(names_in(directory), (std::set<std::string>{"out.dif", "out.map", "out.ps"}));
}

// One file of a set that cannot be written leaves every file of the set as it was, and none
// of the set's temporary files: the call that opened them removes them as the report passes.
TEST_F(OutputFile, FailedSetReplacesNothing) {
  write_file(directory + "/out.map", "old map\n");
  write_file(directory + "/out.dif", "old differences\n");
  std::filesystem::create_directory(directory + "/out.top");
  std::string text = "new\n";
  // The two cases fail at different stages: the directory out.top cannot be opened as a file,
  // while /dev/full opens and then refuses the bytes.
  struct {
    std::string failing;
    std::string report;
  } cases[] = {
      {directory + "/out.top",
       report("Bestand \"" + directory + "/out.top\" kan niet geopend worden: Is a directory")},
      {"/dev/full", report("Write error on \"/dev/full\": No space left on device")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(report_of([&] {
                // The failing file stands between two good ones, so the test covers a file listed
                // before the failure as well as one listed after it.
                write_set({{directory + "/out.map", &text},
                           {c.failing, &text},
                           {directory + "/out.dif", &text}});
              }),
              c.report);
    EXPECT_EQ(read_file(directory + "/out.map"), "old map\n");
    EXPECT_EQ(read_file(directory + "/out.dif"), "old differences\n");
    EXPECT_EQ(names_in(directory), (std::set<std::string>{"out.dif", "out.map", "out.top"}));
  }
}

TEST_F(OutputFile, FileThatCannotBeCreatedIsReported) {
  // The statement runs in a child process, which must end with status 1 and have written exactly
  // this text to the standard error stream.
  EXPECT_EXIT(
      as_program([&] { create_output_file("/nonexistent/x.log"); }), testing::ExitedWithCode(1),
      testing::Eq(report(
          "Bestand \"/nonexistent/x.log\" kan niet geopend worden: No such file or directory")));
  // A directory under the wanted name is reported when the file is created, before any text has
  // been written for it.
  EXPECT_EXIT(
      as_program([&] { create_complete_file(directory.c_str()); }), testing::ExitedWithCode(1),
      testing::Eq(report("Bestand \"" + directory + "\" kan niet geopend worden: Is a directory")));
}

// Each way a write can fail is reported with the file's name and the system's reason, at the
// write that failed, at the flush or at the close, whichever comes first.
TEST_F(OutputFile, FailedWritesAreReportedWithTheirReason) {
  const std::string full = report("Write error on \"/dev/full\": No space left on device");
  struct {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*write)();
    std::string report;
  } cases[] = {
      {"a flushed line of the log",
       [] {
         output_file log = create_output_file("/dev/full");
         // The line fits in the stream's buffer, so this call succeeds and the flush is the first
         // to see the failure.
         write_text(log, "epoch\n");
         flush_output(log);
       },
       full},
      {"more lines than a buffer holds",
       [] {
         output_file file = create_complete_file("/dev/full");
         // The numbers come to 588890 bytes, far more than a stream buffer normally holds, so a
         // write itself fails and no flush or close is needed.
         for (int i = 0; i < 100000; ++i) write_format(file, "%i\n", i);
       },
       full},
      {"a short text at the close",
       [] {
         output_file file = create_complete_file("/dev/full");
         // Nothing has reached the device after this call, which leaves the failure to the close.
         write_text(file, "short");
         close_output_file(file);
       },
       full},
      {"a short file of a set",
       [] {
         std::string text = "short";
         write_set({{"/dev/full", &text}});
       },
       full},
      {"the standard output at its close",
       [] {
         // Only the child process has its standard output redirected, so the output of the test
         // program itself is unaffected. The report names this stream without quotes, unlike a
         // file.
         if (!freopen("/dev/full", "w", stdout)) return;
         write_text(standard_output(), "progress");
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
                output_file file = create_complete_file(path.c_str());
                write_text(file, "%!PS\n");
                // The flush makes sure that there are written bytes to remove when the error
                // report comes.
                flush_output(file);
                error_exit("Out of memory");
              }),
              testing::ExitedWithCode(1), testing::Eq(report("Out of memory")));
  // The child process has ended by now, so this sees what its cleanup left behind.
  EXPECT_EQ(read_file(path), "old page\n");
  EXPECT_EQ(names_in(directory), std::set<std::string>{"out.ps"});
}
