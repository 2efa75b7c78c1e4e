// mapgen stopped at a chosen moment, and two runs on one base name. The run is held where it
// writes its line of dots, one per link of the spanning tree, which is longer than the pipe of
// its screen lines holds (held_run.h), or at a system call of its own (traced_run.h).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <set>
#include <string>

#include "tests/support/held_run.h"
#include "tests/support/run_program.h"
#include "tests/support/traced_run.h"

namespace {

// mapgen -i in.vec -o base in dir with a fixed seed, on a small map without training.
held_run start_mapgen(const std::string& dir, const std::string& base) {
  return start_held(PROGRAM_PATH, {"-i", "in.vec", "-o", base, "-e", "0", "-m", "10"}, dir,
                    {"MAPGEN_SEED=3"});
}

// Vectors enough for a line of dots longer than the pipe holds: one dot per link of the tree.
std::string many_vectors() {
  std::string text = "2\n";
  for (int i = 0; i < 4700; ++i) {
    text += "v" + std::to_string(i) + "\n" + std::to_string(i % 37) + "\n" +
            std::to_string(i / 37) + "\n";
  }
  return text;
}

std::set<std::string> hidden_names(const std::string& dir) {
  std::set<std::string> found;
  for (const std::string& name : names_in(dir)) {
    if (name[0] == '.') found.insert(name);
  }
  return found;
}

// The files of an earlier run, which the run replaces only together at its end.
const char* const earlier_files[] = {"out.log", "out.map", "out.dif",
                                     "out.ps",  "out.spn", "out.top"};
// Printed after the temporary files of the six are made.
const char tree_line[] = "Creating minimal spanning tree";

}  // namespace

TEST(MapgenInterrupted, SignalRemovesTheTemporaryFilesAndEndsTheRunAsTheSignalWould) {
  std::string vectors = many_vectors();
  struct {
    int number;
    const char* name;
    bool closes_output;  // SIGPIPE: the reader goes, and the next write meets the signal
  } cases[] = {{SIGINT, "SIGINT", false},
               {SIGTERM, "SIGTERM", false},
               {SIGHUP, "SIGHUP", false},
               {SIGPIPE, "SIGPIPE", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.number));
    std::string dir = make_temp_dir();
    write_file(dir + "/in.vec", vectors);
    for (const char* name : earlier_files) write_file(dir + "/" + name, "earlier\n");
    held_run run = start_mapgen(dir, "out");
    ASSERT_TRUE(read_up_to(run, tree_line));
    std::set<std::string> hidden = hidden_names(dir);
    EXPECT_EQ(hidden.size(), 7u) << "the six temporary files and the lock are there";
    EXPECT_TRUE(hidden.contains(".out.lock"));
    if (c.closes_output) {
      stop_reading(run);
    } else {
      kill(run.pid, c.number);
    }
    EXPECT_EQ(finish(run), 128 + c.number);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"in.vec", "out.log", "out.map", "out.dif",
                                                    "out.ps", "out.spn", "out.top", "out.run"}));
    for (const char* name : earlier_files) EXPECT_EQ(read_file(dir + "/" + name), "earlier\n");
    // The run's log as far as the run came, and the line that says how it ended.
    std::string log = read_file(dir + "/out.run");
    std::string line = std::string("Failed: ended by ") + c.name + "\n";
    EXPECT_TRUE(log.ends_with(")\n" + line)) << log;
    EXPECT_EQ(log.find("Failed"), log.size() - line.size()) << log;
  }
}

// A signal that comes while the five files are renamed into place waits for the last rename:
// the run then ends by the signal with the whole new set in place, and the log as a run that
// went well leaves it. The run is traced and held at the chosen rename while the signal is sent;
// with many vectors the team's threads are there to take it.
TEST(MapgenInterrupted, SignalDuringTheRenamesWaitsUntilTheSetIsWhole) {
  if (!tracing_works()) GTEST_SKIP() << "the system refuses to trace a program, or is not x86-64";
  const std::string few = "2\na\n1\n2\nb\n3\n4\nc\n0\n9\n";
  const std::string many = many_vectors();
  struct {
    int number;
    int rename;  // the rename, from 1 to 7, at which the signal is sent
    const std::string* vectors;
  } cases[] = {{SIGINT, 1, &few}, {SIGTERM, 3, &many}, {SIGHUP, 7, &few}, {SIGPIPE, 2, &many}};
  const std::vector<std::string> args = {"-q", "-i", "in.vec", "-o", "out", "-e", "0", "-m", "10"};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << strsignal(c.number) << " at rename " << c.rename);
    std::string alone = make_temp_dir();
    write_file(alone + "/in.vec", *c.vectors);
    program_call call;
    call.args = args;
    call.env = {"MAPGEN_SEED=3"};
    call.directory = alone;
    int status = run_program(PROGRAM_PATH, call).status;
    ASSERT_TRUE(status == 0 || status == 2) << status;

    std::string dir = make_temp_dir();
    write_file(dir + "/in.vec", *c.vectors);
    for (const char* name : earlier_files) write_file(dir + "/" + name, "earlier\n");
    call.directory = dir;
    int renames = 0;
    program_result r = run_traced(PROGRAM_PATH, call, [&](pid_t pid, const system_call& made) {
      if (is_rename(made) && ++renames == c.rename) kill(pid, c.number);
    });
    EXPECT_EQ(r.status, 128 + c.number) << r.err;
    EXPECT_EQ(renames, 7) << "the record of the renames, then the six";
    for (const char* extension : {".log", ".map", ".dif", ".spn", ".top", ".ps"}) {
      EXPECT_TRUE(read_file(dir + "/out" + extension) == read_file(alone + "/out" + extension))
          << "out" << extension << " is not the lone run's";
    }
    EXPECT_EQ(hidden_names(dir), std::set<std::string>{});
  }
}

// SIGKILL leaves the temporary files; the next run that writes the same names removes them, and
// the lock on the log went with the killed run.
TEST(MapgenInterrupted, NextRunRemovesWhatAKilledRunLeft) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.vec", many_vectors());
  held_run run = start_mapgen(dir, "out");
  ASSERT_TRUE(read_up_to(run, tree_line));
  kill(run.pid, SIGKILL);
  EXPECT_EQ(finish(run), 128 + SIGKILL);
  EXPECT_FALSE(hidden_names(dir).empty());
  held_run next = start_mapgen(dir, "out");
  int status = finish(next);
  EXPECT_TRUE(status == 0 || status == 2) << status;
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"in.vec", "out.log", "out.map", "out.dif",
                                                  "out.ps", "out.spn", "out.top"}));
}

TEST(MapgenConcurrent, SecondRunOnABaseNameInUseIsRefusedAtOnce) {
  std::string vectors = many_vectors();
  std::string alone = make_temp_dir();
  write_file(alone + "/in.vec", vectors);
  held_run lone = start_mapgen(alone, "out");
  ASSERT_EQ(finish(lone), 2);

  std::string dir = make_temp_dir();
  write_file(dir + "/in.vec", vectors);
  held_run first = start_mapgen(dir, "out");
  ASSERT_TRUE(read_up_to(first, tree_line));
  program_call second;
  second.args = {"-q", "-i", "in.vec", "-o", "out", "-e", "0", "-m", "10"};
  second.directory = dir;
  program_result refused = run_program(PROGRAM_PATH, second);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "\nError mapgen: Base name \"out\" is in use by another run\n\n");
  EXPECT_EQ(refused.out, "");
  // Another base name in the same folder is free.
  second.args[4] = "other";
  EXPECT_EQ(run_program(PROGRAM_PATH, second).status, 2);
  EXPECT_EQ(finish(first), 2);
  for (const char* extension : {".log", ".map", ".dif", ".spn", ".top", ".ps"}) {
    EXPECT_TRUE(read_file(dir + "/out" + extension) == read_file(alone + "/out" + extension))
        << "out" << extension << " is not the lone run's";
  }
  EXPECT_EQ(hidden_names(dir), std::set<std::string>{});
}
