#include "common/line_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/diagnostics.h"
#include "tests/support/report.h"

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
