#include "common/line_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/diagnostics.h"
#include "tests/support/report.h"
#include "tests/support/run_program.h"

namespace {

using lines = std::vector<std::pair<long, std::string>>;

// Every meaningful line of text with its line number, read through a memory stream.
lines read_all(const std::string& text, comment_rule rule) {
  FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  line_reader reader{{rule, "Bestand \"%s\" niet gevonden"}};
  attach_data_stream(reader, stream, "mem");
  lines result;
  while (read_data_line(reader, false)) {
    EXPECT_EQ(reader.length, strlen(reader.line));
    result.emplace_back(reader.line_number, reader.line);
  }
  close_data_file(reader);
  return result;
}

TEST(LineReader, MeaningfulLinesOfEachCommentRule) {
  struct {
    const char* name;
    std::string text;
    comment_rule rule;
    lines expected;
  } cases[] = {
      {"trims, skips blanks, counts skipped lines",
       "  a b \n\n \t\n# c\n  # d\nx # y\n",
       comment_rule::whole_line,
       {{1, "a b"}, {6, "x # y"}}},
      {"last line without newline", "1\n2", comment_rule::whole_line, {{1, "1"}, {2, "2"}}},
      {"CR LF line ends", "1\r\n\r\nab\r\n", comment_rule::whole_line, {{1, "1"}, {3, "ab"}}},
      {"hash after a blank cuts",
       "0.5\t# 1,1 - 2,1\nab#c\n#x\n  #y\nq #",
       comment_rule::hash_word,
       {{1, "0.5"}, {2, "ab#c"}, {5, "q"}}},
      {"bytes above 0x7F are not blank",
       "\xA0x\xA0\n",
       comment_rule::whole_line,
       {{1, "\xA0x\xA0"}}},
      {"empty file", "", comment_rule::whole_line, {}},
      // A UTF-8 byte-order mark is skipped at the start of the file only.
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "3\n\xEF\xBB\xBFx\n",
       comment_rule::whole_line,
       {{1, "3"}, {2, "\xEF\xBB\xBFx"}}},
      {"byte-order mark before a comment",
       "\xEF\xBB\xBF# c\n1\n",
       comment_rule::whole_line,
       {{2, "1"}}},
      {"byte-order mark before a cut",
       "\xEF\xBB\xBF#x\n 2 #y",
       comment_rule::hash_word,
       {{2, "2"}}},
      {"byte-order mark alone", "\xEF\xBB\xBF", comment_rule::whole_line, {}},
      {"part of a mark", "\xEF\xBB\n", comment_rule::whole_line, {{1, "\xEF\xBB"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_all(c.text, c.rule), c.expected) << c.name;
}

TEST(LineReader, LongLinesAreReadWhole) {
  std::string long_line(200000, 'x');
  std::string text = "a\n" + long_line + "\nb\n" + long_line;
  lines expected{{1, "a"}, {2, long_line}, {3, "b"}, {4, long_line}};
  EXPECT_EQ(read_all(text, comment_rule::whole_line), expected);
  EXPECT_EQ(read_all("\xEF\xBB\xBF" + long_line, comment_rule::hash_word), (lines{{1, long_line}}));
}

// A NUL byte ends the text of its line, in a line within one buffer fill and in one that spans
// several; the next line still starts after the newline.
TEST(LineReader, NulByteEndsTheLineText) {
  using namespace std::string_literals;
  std::string long_line(150000, 'y');
  std::string text = "a\0b \n\0x\n c d\n"s + long_line + "\0z\nlast\0"s;
  lines expected{{1, "a"}, {3, "c d"}, {4, long_line}, {5, "last"}};
  EXPECT_EQ(read_all(text, comment_rule::whole_line), expected);
}

// The plain reading of the whole-line rule: split at newlines, cut at a NUL, trim, skip.
lines plain_reading(const std::string& text) {
  lines result;
  long number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line = line.substr(0, line.find('\0'));
    ++number;
    size_t first = line.find_first_not_of(" \t\n\v\f\r");
    if (first != std::string::npos && line[first] != '#') {
      size_t last = line.find_last_not_of(" \t\n\v\f\r");
      result.emplace_back(number, line.substr(first, last - first + 1));
    }
    start = end + 1;
  }
  return result;
}

// Random texts of every line length, across the refills of the read buffer, read as the
// plain reading reads them.
TEST(LineReader, RandomTextsAsThePlainReading) {
  std::mt19937 random(4242);
  printf("seed 4242\n");
  const char alphabet[] = {'a', 'b', ' ', '\t', '\r', '\n', '\n', '#', '\0', '\xE9'};
  std::uniform_int_distribution<int> letter(0, sizeof alphabet - 1), size(0, 40);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    size_t target = round % 10 == 0 ? 200000 : static_cast<size_t>(size(random));
    while (text.size() < target) {
      int run = size(random);
      for (int k = 0; k < run; ++k) text += alphabet[letter(random)];
      text += round % 3 ? "\n" : "";
    }
    ASSERT_EQ(read_all(text, comment_rule::whole_line), plain_reading(text)) << "round " << round;
  }
}

TEST(LineReader, RewindStartsAgainAtLineOne) {
  std::string text = "\xEF\xBB\xBF#c\n7\n8\n";
  FILE* stream = fmemopen(text.data(), text.size(), "r");
  line_reader reader{{comment_rule::whole_line, ""}};
  attach_data_stream(reader, stream, "mem");
  ASSERT_TRUE(read_data_line(reader, true));
  ASSERT_TRUE(read_data_line(reader, true));
  rewind_data_file(reader);
  ASSERT_TRUE(read_data_line(reader, true));
  EXPECT_STREQ(reader.line, "7");
  EXPECT_EQ(reader.line_number, 2);
  close_data_file(reader);
}

const line_reader_settings twice_settings{comment_rule::whole_line, "File \"%s\" not found",
                                          "File \"%s\" changed while it was read"};
std::string changed_report(const std::string& name) {
  return "\nError vecps: File \"" + name + "\" changed while it was read\n\n";
}

// A file whose modification time lies in the past, so that any write to it changes the time.
void write_dated(const std::string& path, const std::string& text) {
  write_file(path, text);
  timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, path.c_str(), past, 0);
}

// Reads path twice through one reader, with change between the two readings and after_second
// after the second: the report that ends the reading, "" when the second agreed with the first;
// the lines of the second into *second.
std::string read_twice(
    const std::string& path, const std::function<void()>& change, lines* second,
    const std::function<void()>& after_second = [] {}) {
  set_program_name("vecps", name_case::as_typed);
  line_reader reader{twice_settings};
  return report_of([&] {
    open_data_file(reader, path.c_str());
    while (read_data_line(reader, false)) {
    }
    change();
    rewind_data_file(reader);
    while (read_data_line(reader, false)) second->emplace_back(reader.line_number, reader.line);
    after_second();
    check_second_reading(reader);
  });
}

TEST(LineReader, SecondReadingMustReadTheFileAsTheFirstDid) {
  std::string dir = make_temp_dir();
  std::string path = dir + "/in.vec";
  const std::string text = "2\na\n1.5\n2\n";
  const lines original{{1, "2"}, {2, "a"}, {3, "1.5"}, {4, "2"}};
  auto keeping_time = [&](const std::string& changed) {
    return [&, changed] {
      write_dated(path, changed);
      ASSERT_EQ(read_file(path).size(), text.size());
    };
  };
  struct {
    const char* what;
    std::function<void()> change;
    bool reported;
  } cases[] = {
      {"nothing changed", [] {}, false},
      {"a vector added", [&] { write_file(path, text + "b\n3\n4\n"); }, true},
      {"emptied", [&] { write_file(path, ""); }, true},
      {"a number turned into letters, size and time kept", keeping_time("2\na\nabc\n2\n"), true},
      {"a comment where a label was, size and time kept", keeping_time("2\n#\n1.5\n2\n"), true},
      {"the same bytes written again", [&] { write_file(path, text); }, true},
      // The reading goes on in the file it opened; what now stands under the name is another.
      {"another file renamed onto the name",
       [&] {
         write_file(dir + "/other.vec", "1\nz\n9\n");
         std::filesystem::rename(dir + "/other.vec", path);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_dated(path, text);
    lines second;
    std::string report = read_twice(path, c.change, &second);
    EXPECT_EQ(report, c.reported ? changed_report(path) : "");
    if (!c.reported) {
      EXPECT_EQ(second, original);
    }
  }
  std::filesystem::remove_all(dir);
}

// In the second reading the end of the file where a line must be is a change of the file, and
// a stream that cannot go back cannot be read a second time; a memory stream has no time or
// size of its own, but its lines must agree all the same.
// Changes that only one of the checks sees: the size, the modification time below the second,
// the hash of a line longer than the reader's buffer.
TEST(LineReader, EachCheckOfTheSecondReadingSeesItsOwnChange) {
  std::string dir = make_temp_dir();
  std::string path = dir + "/in.vec";
  const std::string long_line(200000, 'x');
  const std::string text = "1\n" + long_line + "\n1.5\n";
  timespec dated[2] = {{1000000000, 0}, {1000000000, 0}};
  timespec same_second[2] = {{1000000000, 500}, {1000000000, 500}};
  struct {
    const char* what;
    std::function<void()> change, after_second;
  } cases[] = {
      {"bytes added after the second reading came to the end, the time kept", [] {},
       [&] {
         std::ofstream(path, std::ios::app) << "# more\n";
         utimensat(AT_FDCWD, path.c_str(), dated, 0);
       }},
      {"the same bytes written again within the same second",
       [&] {
         write_file(path, text);
         utimensat(AT_FDCWD, path.c_str(), same_second, 0);
       },
       [] {}},
      {"one byte far into a line longer than the buffer, size and time kept",
       [&] {
         std::string changed = text;
         changed[2 + 150000] = 'y';
         write_dated(path, changed);
       },
       [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_dated(path, text);
    lines second;
    EXPECT_EQ(read_twice(path, c.change, &second, c.after_second), changed_report(path));
  }
  std::filesystem::remove_all(dir);
}

TEST(LineReader, SecondReadingThatCannotAgreeIsAChange) {
  set_program_name("vecps", name_case::as_typed);
  std::string dir = make_temp_dir();
  std::string path = dir + "/in.vec";
  write_dated(path, "a\nb\n");
  line_reader shortened{twice_settings};
  EXPECT_EQ(report_of([&] {
              open_data_file(shortened, path.c_str());
              read_data_line(shortened, true);
              read_data_line(shortened, true);
              write_file(path, "a\n");
              rewind_data_file(shortened);
              read_data_line(shortened, true);
              read_data_line(shortened, true);
            }),
            changed_report(path));

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "a\n", 2), 2);
  close(ends[1]);
  line_reader piped{twice_settings};
  attach_data_stream(piped, fdopen(ends[0], "r"), "in.vec");
  EXPECT_EQ(report_of([&] {
              while (read_data_line(piped, false)) {
              }
              rewind_data_file(piped);
            }),
            changed_report("in.vec"));

  std::string bytes = "1\nx\n";
  line_reader memory{twice_settings};
  attach_data_stream(memory, fmemopen(bytes.data(), bytes.size(), "r"), "in.vec");
  EXPECT_EQ(report_of([&] {
              while (read_data_line(memory, false)) {
              }
              bytes[0] = '2';
              rewind_data_file(memory);
              while (read_data_line(memory, false)) {
              }
              check_second_reading(memory);
            }),
            changed_report("in.vec"));
  std::filesystem::remove_all(dir);
}

TEST(LineReader, MustHaveLineAtTheEndIsAnError) {
  set_program_name("mapgen", name_case::as_typed);
  std::string text = "# only a comment\n";
  FILE* stream = fmemopen(text.data(), text.size(), "r");
  line_reader reader{{comment_rule::whole_line, ""}};
  attach_data_stream(reader, stream, "in.vec");
  EXPECT_EXIT(as_program([&] { read_data_line(reader, true); }), testing::ExitedWithCode(1),
              testing::Eq("\nError mapgen: Unexpected end of file in \"in.vec\"\n\n"));
  close_data_file(reader);
}

TEST(LineReader, FileOpeningMessages) {
  set_program_name("vecps", name_case::as_typed);
  line_reader reader{{comment_rule::whole_line, "File \"%s\" not found"}};
  EXPECT_EXIT(as_program([&] { open_data_file(reader, "/nonexistent/x.vec"); }),
              testing::ExitedWithCode(1),
              testing::Eq("\nError vecps: File \"/nonexistent/x.vec\" not found\n\n"));
  // A folder opens for reading, but would read as an empty file.
  const std::string folder_report = "\nError vecps: File \"/\" not found: Is a directory\n\n";
  EXPECT_EQ(report_of([&] { open_data_file(reader, "/"); }), folder_report);
  EXPECT_EQ(report_of([&] { open_optional_file(reader, "/"); }), folder_report);
  EXPECT_FALSE(open_optional_file(reader, "/nonexistent/x.spn"));
}

TEST(TrimLine, AppliesTheCommentRuleInPlace) {
  char text[] = "   label  # rest";
  EXPECT_EQ(trim_line(text, comment_rule::hash_word), 5u);
  EXPECT_STREQ(text, "label");
  char hashed[] = "  #label";
  EXPECT_EQ(trim_line(hashed, comment_rule::hash_word), 0u);
}

}  // namespace
