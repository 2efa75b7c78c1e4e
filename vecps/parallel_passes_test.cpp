// The passes over a mapped file in chunks against the passes of the line reader: random vector
// files, with small chunks so that every kind of line falls on a chunk boundary, must give the
// same page, the same reports and the same exit status, byte for byte.
#include "vecps/parallel_passes.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "tests/support/run_program.h"
#include "vecps/vecps.h"

namespace {

// run_vecps_with in a child process, which the error report may end, in directory dir.
program_result run_in_child(const std::string& dir, const std::vector<std::string>& args,
                            const parallel_settings& settings) {
  std::string out_path = dir + "/child.out", err_path = dir + "/child.err";
  fflush(stdout);
  fflush(stderr);
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(121);
    std::vector<std::string> words = args;
    words.insert(words.begin(), "vecps");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int status = run_vecps_with(static_cast<int>(words.size()), argv.data(), settings);
    fflush(stdout);
    fflush(stderr);
    _exit(status);
  }
  program_result result;
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}

const parallel_settings line_by_line{1, 0, 0};

// A value line in one of the forms a file may hold, now and then one that is not a number.
std::string random_value(std::mt19937& random, bool with_errors) {
  static const char* const odd[] = {"0x1p-2",
                                    "  +1.5e0  ",
                                    "-0",
                                    "0",
                                    "-0.0",
                                    "1e-3",
                                    ".5",
                                    "7.",
                                    "2 trailing words",
                                    "1.0000000000000000000001",
                                    "123456789012345678901234",
                                    "0.1e1",
                                    "-2E-1",
                                    "1e30"};
  static const char* const bad[] = {"abc", "nan", "-inf", "1e39", "x1", "."};
  std::uniform_int_distribution<int> pick(0, 99);
  int p = pick(random);
  if (with_errors && p == 0) return bad[random() % (sizeof bad / sizeof *bad)];
  if (p < 15) return odd[random() % (sizeof odd / sizeof *odd)];
  std::uniform_real_distribution<double> value(-2, 3);
  char text[64];
  snprintf(text, sizeof text, p < 60 ? "%.6f" : "%.3g", value(random));
  return text;
}

// Lines that the reader skips, and the blanks it trims.
std::string random_filler(std::mt19937& random) {
  static const char* const fillers[] = {
      "", "   ", "\t", "# a comment", "  # indented comment", "\r", "#", "# (x) \\ y"};
  std::string filler;
  while (random() % 8 == 0) filler += std::string(fillers[random() % 8]) + "\n";
  return filler;
}

std::string random_label(std::mt19937& random) {
  static const char* const labels[] = {"a",     "vector one",    "(b)", "back\\slash",
                                       "x) (y", "\xC3\xA9t\xE9", "12"};
  std::string label = labels[random() % 7];
  if (random() % 30 == 0) label = std::string(100 + random() % 3000, 'w');
  if (random() % 10 == 0) label = "  " + label + " \t";
  return label;
}

// A random vector file: size line, vectors, fillers, CR LF ends, and now and then a fault:
// a bad value, a file that ends inside a vector, a NUL byte, no newline at the end.
std::string random_file(std::mt19937& random, bool* faulty) {
  std::uniform_int_distribution<int> length_of(1, 12), vectors_of(0, 60);
  int length = length_of(random);
  bool with_errors = random() % 3 == 0;
  bool crlf = random() % 4 == 0;
  std::string file = random_filler(random);
  int size_kind = static_cast<int>(random() % 20);
  file += size_kind == 0   ? std::string("0")
          : size_kind == 1 ? std::string("abc")
          : size_kind == 2 ? std::to_string(length) + " values per vector"
                           : "  " + std::to_string(length);
  file += "\n";
  int vectors = vectors_of(random);
  for (int v = 0; v < vectors; ++v) {
    file += random_filler(random) + random_label(random) + "\n";
    for (int k = 0; k < length; ++k) {
      file += random_filler(random) + random_value(random, with_errors);
      if (random() % 200 == 0) file += std::string(1, '\0') + "hidden";
      file += "\n";
    }
  }
  if (random() % 8 == 0) file += random_label(random) + "\n" + random_value(random, false) + "\n";
  file += random_filler(random);
  if (random() % 5 == 0 && !file.empty() && file.back() == '\n') file.pop_back();
  if (crlf) {
    std::string with_cr;
    for (char c : file) with_cr += c == '\n' ? std::string("\r\n") : std::string(1, c);
    file = with_cr;
  }
  *faulty = with_errors || size_kind < 2;
  return file;
}

std::vector<std::string> random_options(std::mt19937& random) {
  std::vector<std::string> args{"-i", "f.vec"};
  if (random() % 3 == 0) args.push_back("-c");
  if (random() % 4 == 0) args.insert(args.end(), {"-l", random() % 2 ? "0.5" : "-1"});
  if (random() % 4 == 0) args.insert(args.end(), {"-u", random() % 2 ? "1.5" : "0.25"});
  return args;
}

TEST(ParallelPasses, SameRunAsTheLineReaderOnRandomFiles) {
  unsigned seed = std::random_device{}();
  printf("seed %u\n", seed);
  std::mt19937 random(seed);
  std::string dir = make_temp_dir();
  int rendered = 0, failures = 0;
  for (int round = 0; round < 250; ++round) {
    bool faulty = false;
    std::string file = random_file(random, &faulty);
    write_file(dir + "/f.vec", file);
    std::vector<std::string> args = random_options(random);
    parallel_settings chunked{2 + static_cast<int>(random() % 4), 1 + random() % 300, 0};
    std::string what = "seed " + std::to_string(seed) + " round " + std::to_string(round) +
                       ", chunks of " + std::to_string(chunked.chunk_bytes) + " bytes";
    program_result expected = run_in_child(dir, args, line_by_line);
    program_result result = run_in_child(dir, args, chunked);
    ASSERT_EQ(result.status, expected.status) << what;
    ASSERT_EQ(result.err, expected.err) << what;
    ASSERT_EQ(result.out, expected.out) << what;
    if (expected.status != 0) ++failures;
    // Some of the pages are rendered; the rest are the same bytes as pages rendered before.
    if (expected.status == 0 && rendered < 8 && round % 5 == 0) {
      ++rendered;
      write_file(dir + "/page.ps", result.out);
      EXPECT_EQ(render_postscript(dir + "/page.ps"), "") << what;
    }
  }
  EXPECT_GT(failures, 10) << "the random files include faulty ones";
}

// The first bad value of the file is reported, with its own line number and label, wherever
// the chunks fall: here every chunk boundary between one line and the next.
TEST(ParallelPasses, FirstBadValueWhereverTheChunksFall) {
  std::string dir = make_temp_dir();
  std::string file = "# values\n2\nfirst\n1\n2\nsecond one\n\n3\nbad\nthird\nnan\n4\n";
  write_file(dir + "/f.vec", file);
  const std::string report =
      "\nError vecps: file \"f.vec\", line 9\nMissing value for vector 'second one'\n\n";
  for (size_t chunk = 1; chunk <= file.size(); ++chunk) {
    program_result r = run_in_child(dir, {"-i", "f.vec"}, parallel_settings{3, chunk, 0});
    EXPECT_EQ(r.status, 1) << chunk;
    EXPECT_EQ(r.out, "") << chunk;
    EXPECT_EQ(r.err, report) << chunk;
  }
}

// Among equal smallest values, the first in the file decides the sign that the report shows.
TEST(ParallelPasses, FirstOfEqualBoundsStays) {
  std::string dir = make_temp_dir();
  for (const char* file : {"1\na\n0\nb\n-0\nc\n5\n", "1\na\n-0\nb\n0\nc\n5\n"}) {
    write_file(dir + "/f.vec", file);
    program_result expected = run_in_child(dir, {"-i", "f.vec", "-l", "1"}, line_by_line);
    for (size_t chunk = 1; chunk < 12; ++chunk) {
      program_result r = run_in_child(dir, {"-i", "f.vec", "-l", "1"}, {2, chunk, 0});
      EXPECT_EQ(r.err, expected.err) << file << chunk;
      EXPECT_EQ(r.out, expected.out) << file << chunk;
    }
  }
}

// The built program takes a large file in chunks; the page is the one of the line reader.
TEST(ParallelPasses, LargeFileThroughTheProgram) {
  std::string dir = make_temp_dir();
  std::string file = "3\n";
  std::mt19937 random(7);
  while (file.size() < (size_t{5} << 20)) {
    file += random_label(random) + "\n";
    for (int k = 0; k < 3; ++k) file += random_value(random, false) + "\n";
  }
  write_file(dir + "/f.vec", file);
  program_call call;
  call.args = {"-i", "f.vec"};
  call.directory = dir;
  program_result r = run_program(PROGRAM_PATH, call);
  program_result expected = run_in_child(dir, {"-i", "f.vec"}, line_by_line);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, expected.err);
  EXPECT_TRUE(r.out == expected.out) << "the pages differ";
}

// A file that shrinks after it was mapped ends with a report, not with a bus error.
TEST(ParallelPasses, FileThatShrinksWhileReadIsReported) {
  std::string path = make_temp_dir() + "/f.vec";
  std::string file = "1\n";
  while (file.size() < (size_t{1} << 20)) file += "label\n0.5\n";
  write_file(path, file);
  set_program_name("vecps", name_case::as_typed);
  auto measure_shrunk_file = [&] {
    line_reader reader{{comment_rule::whole_line, "File \"%s\" not found"}};
    open_data_file(reader, path.c_str());
    mapped_vector_file mapped;
    if (!map_vector_file(reader, {2, size_t{1} << 12, 0}, mapped)) exit(99);
    if (truncate(path.c_str(), 0) != 0) exit(98);
    value_scale scale;
    measure_in_parallel(mapped, scale);
    exit(97);
  };
  EXPECT_EXIT(
      measure_shrunk_file(), testing::ExitedWithCode(1),
      testing::Eq("\nError vecps: File \"" + path + "\" was changed while it was read\n\n"));
}

}  // namespace
