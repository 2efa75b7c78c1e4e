// The programs that read their input twice, or stream it, on an input of 60 MB under an
// address-space limit: each one writes its whole output, the same bytes as without the limit.
// vecps and vecview -t under a limit far below the input's size, so their memory does not grow
// with the input; csv2vec under one far below what the table's text and fields would take, as
// it keeps only the values as numbers and the text of the label lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/memory_limit.h"
#include "tests/support/run_program.h"

namespace {

// 600 000 vectors of 10 values: about 60 MB.
void write_big_vector_file(const std::string& path) {
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fprintf(file, "10\n");
  unsigned state = 1;
  for (int i = 0; i < 600000; ++i) {
    fprintf(file, "v%d\n", i);
    for (int k = 0; k < 10; ++k) {
      state = state * 1103515245 + 12345;
      fprintf(file, "%.6f\n", (state >> 8) / 16777216.0);
    }
  }
  ASSERT_EQ(fclose(file), 0);
}

// 330 000 rows of 10 values written with 15 decimals and a name: about 60 MB.
void write_big_table(const std::string& path) {
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fprintf(file, "name,a,b,c,d,e,f,g,h,i,j\n");
  unsigned state = 1;
  for (int i = 0; i < 330000; ++i) {
    fprintf(file, "r%d", i);
    for (int k = 0; k < 10; ++k) {
      state = state * 1103515245 + 12345;
      fprintf(file, ",%.15f", (state >> 8) / 16777216.0);
    }
    fprintf(file, "\n");
  }
  ASSERT_EQ(fclose(file), 0);
}

// Runs the program with its standard output into out, under a limit of kilobytes (0: none).
int run_into(const std::string& out, const std::vector<std::string>& words, long kilobytes) {
  program_call call;
  std::string limit = kilobytes ? "ulimit -v " + std::to_string(kilobytes) + " && " : "";
  call.args = {"-c", limit + "exec \"$0\" \"$@\" >\"$OUT\""};
  call.args.insert(call.args.end(), words.begin(), words.end());
  call.env = {"OUT=" + out};
  return run_program("/bin/sh", call).status;
}

bool same_files(const std::string& a, const std::string& b) {
  FILE* first = fopen(a.c_str(), "rb");
  FILE* second = fopen(b.c_str(), "rb");
  bool same = first && second;
  std::vector<char> x(1 << 16), y(1 << 16);
  while (same) {
    size_t got = fread(x.data(), 1, x.size(), first);
    same = fread(y.data(), 1, y.size(), second) == got &&
           std::equal(x.begin(), x.begin() + got, y.begin());
    if (got == 0) break;
  }
  if (first) fclose(first);
  if (second) fclose(second);
  return same;
}

}  // namespace

TEST(MemoryCeiling, BigInputUnderALimitFarBelowItsSize) {
  if (!memory_limits_work()) GTEST_SKIP() << "the sanitizer needs the address space";
  std::string dir = make_temp_dir();
  std::string input = dir + "/big.vec", table = dir + "/big.csv";
  write_big_vector_file(input);
  write_big_table(table);
  struct {
    const char* what;
    std::vector<std::string> words;
    long megabytes;  // the program's own libraries take most of it
  } cases[] = {
      {"vecps", {VECPS_PATH, "-i", input}, 16},
      {"vecview -t", {VECVIEW_PATH, "-t", "-i", input}, 48},
      // The values kept as floats, as doubles to scale them.
      {"csv2vec", {CSV2VEC_PATH, "-i", table}, 192},
      {"csv2vec -s z", {CSV2VEC_PATH, "-s", "z", "-i", table}, 160},
      {"csv2vec -c 2-11 -s range", {CSV2VEC_PATH, "-c", "2-11", "-s", "range", "-i", table}, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string free_run = dir + "/free.out", limited = dir + "/limited.out";
    ASSERT_EQ(run_into(free_run, c.words, 0), 0);
    EXPECT_EQ(run_into(limited, c.words, c.megabytes * 1024), 0) << c.megabytes << " MB";
    EXPECT_TRUE(same_files(free_run, limited));
  }
}

// mapgen's spanning tree takes the quick way while the pairs it gathers fit, and the plain way
// when they do not: never "Out of memory" where the plain way fits. One thread needs the least.
TEST(MemoryCeiling, MapgenGivesTheSameFilesUnderEveryLimitThatOneThreadFits) {
  if (!memory_limits_work()) GTEST_SKIP() << "the sanitizer needs the address space";
  std::string dir = make_temp_dir();
  std::string input = dir + "/blobs.vec";
  FILE* file = fopen(input.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fprintf(file, "20\n");
  unsigned state = 7;
  for (int i = 0; i < 20000; ++i) {
    fprintf(file, "b%d\n", i);
    int blob = i % 12;
    for (int k = 0; k < 20; ++k) {
      state = state * 1103515245 + 12345;
      fprintf(file, "%.6f\n", blob * ((k * 7 + blob) % 5) + (state >> 8) / 16777216.0);
    }
  }
  ASSERT_EQ(fclose(file), 0);
  auto run = [&](const std::string& base, long megabytes) {
    program_call call;
    std::string limit = megabytes ? "ulimit -v " + std::to_string(megabytes * 1024) + " && " : "";
    call.args = {
        "-c", limit + "exec \"$0\" \"$@\"", MAPGEN_PATH, "-q", "-e", "2", "-i", input, "-o", base};
    call.env = {"MAPGEN_SEED=1", "VECTOR_TOOLS_THREADS=1"};
    return run_program("/bin/sh", call);
  };
  program_result free_run = run(dir + "/free", 0);
  ASSERT_TRUE(free_run.status == 0 || free_run.status == 2) << free_run.err;
  for (long megabytes = 20; megabytes <= 44; megabytes += 4) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    std::string base = dir + "/limited" + std::to_string(megabytes);
    program_result limited = run(base, megabytes);
    ASSERT_EQ(limited.status, free_run.status) << limited.err;
    for (const char* extension : {".map", ".dif", ".spn", ".top", ".ps"}) {
      EXPECT_TRUE(same_files(dir + "/free" + extension, base + extension)) << extension;
    }
  }
}
