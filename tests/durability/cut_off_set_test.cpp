// mapgen killed at each step of the commit of its files (each sync and each rename), then the
// next opener of that base name: mapview, mapgen, mapreport and the library's reading of the
// files. The
// opener finds the earlier set or the new one whole, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <map>
#include <string>

#include "common/base_lock.h"
#include "common/diagnostics.h"
#include "mapview/map_files.h"
#include "tests/support/run_program.h"
#include "tests/support/traced_run.h"

namespace {

const char vectors[] = "2\na\n1\n2\nb\n3\n4\nc\n0\n9\nd\n7\n7\n";
const char* const set_extensions[] = {".log", ".map", ".dif", ".ps", ".spn", ".top"};

program_call mapgen_call(const std::string& dir, const char* seed) {
  program_call call;
  call.args = {"-q", "-i", "in.vec", "-o", "out", "-e", "3", "-m", "5"};
  call.env = {std::string("MAPGEN_SEED=") + seed};
  call.directory = dir;
  return call;
}

// The six files of base out in dir.
std::map<std::string, std::string> set_in(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const char* extension : set_extensions) {
    std::string path = dir + "/out" + extension;
    files[extension] = file_exists(path) ? read_file(path) : "(none)";
  }
  return files;
}

// A folder with a whole set of the given seed.
std::string folder_with_set(const char* seed) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.vec", vectors);
  int status = run_program(MAPGEN_PATH, mapgen_call(dir, seed)).status;
  EXPECT_TRUE(status == 0 || status == 2) << status;
  return dir;
}

std::string mapview_picture(const std::string& dir, program_result* result) {
  program_call call;
  call.args = {"out"};
  call.env = {"BGI_PNG=picture.png"};
  call.directory = dir;
  *result = run_program(MAPVIEW_PATH, call);
  std::string picture = dir + "/picture.png";
  return file_exists(picture) ? read_file(picture) : "";
}

bool is_commit_step(const system_call& call) {
  return is_rename(call) || call.number == SYS_fsync || call.number == SYS_fdatasync;
}

enum class opener { mapview, mapgen, mapreport, library };

}  // namespace

TEST(CutOffSet, NextOpenerFindsOneWholeSetAfterAKillAtAnyStepOfTheCommit) {
  if (!tracing_works()) GTEST_SKIP() << "the system refuses to trace a program, or is not x86-64";
  std::string earlier = folder_with_set("1");
  std::string later = folder_with_set("3");
  ASSERT_NE(set_in(earlier), set_in(later));
  program_result drawn;
  std::string earlier_picture = mapview_picture(earlier, &drawn);
  std::string later_picture = mapview_picture(later, &drawn);
  ASSERT_NE(earlier_picture, "");

  // The steps of an uninterrupted commit: the sync of each file, the record's sync and rename,
  // the syncs of the folder, the six renames.
  int steps = 0;
  {
    std::string dir = folder_with_set("1");
    run_traced(MAPGEN_PATH, mapgen_call(dir, "3"),
               [&](pid_t, const system_call& made) { steps += is_commit_step(made); });
  }
  ASSERT_GE(steps, 7 + 7 + 2);

  for (int step = 1; step <= steps; ++step) {
    for (opener next : {opener::mapview, opener::mapgen, opener::mapreport, opener::library}) {
      SCOPED_TRACE(testing::Message()
                   << "killed at step " << step << ", then opener " << static_cast<int>(next));
      std::string dir = folder_with_set("1");
      int seen = 0;
      program_result killed =
          run_traced(MAPGEN_PATH, mapgen_call(dir, "3"), [&](pid_t pid, const system_call& made) {
            if (is_commit_step(made) && ++seen == step) {
              kill(pid, SIGKILL);
            }
          });
      ASSERT_EQ(killed.status, 128 + SIGKILL);
      if (next == opener::mapview) {
        std::string picture = mapview_picture(dir, &drawn);
        EXPECT_EQ(drawn.status, 0) << drawn.err;
        std::map<std::string, std::string> found = set_in(dir);
        EXPECT_TRUE(found == set_in(earlier) || found == set_in(later)) << "a mix";
        EXPECT_EQ(picture, found == set_in(earlier) ? earlier_picture : later_picture);
      } else if (next == opener::mapgen) {
        int status = run_program(MAPGEN_PATH, mapgen_call(dir, "1")).status;
        EXPECT_TRUE(status == 0 || status == 2) << status;
        EXPECT_EQ(set_in(dir), set_in(earlier));
        for (const std::string& name : names_in(dir)) EXPECT_NE(name[0], '.') << name;
      } else if (next == opener::mapreport) {
        program_call report;
        report.args = {"-i", "in.vec", "-m", "out", "-o", "page.html"};
        report.directory = dir;
        program_result written = run_program(MAPREPORT_PATH, report);
        EXPECT_EQ(written.status, 0) << written.err;
        std::map<std::string, std::string> found = set_in(dir);
        EXPECT_TRUE(found == set_in(earlier) || found == set_in(later)) << "a mix";
      } else {
        try {
          map_sources_of((dir + "/out").c_str());
        } catch (const error_report& report) {
          ADD_FAILURE() << report.message;
        }
        std::map<std::string, std::string> found = set_in(dir);
        EXPECT_TRUE(found == set_in(earlier) || found == set_in(later)) << "a mix";
      }
    }
  }
}
