#include "common/help.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "tests/support/report.h"

namespace {

const char help[] = "Usage: %s -i file\n\nOptions:\n  -i file  the vector file (100%% of it)\n";

// The arguments as the writable words that main receives.
struct arguments {
  explicit arguments(std::vector<std::string> given) : words(std::move(given)) {
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
  }
  int count() const { return static_cast<int>(words.size()); }
  std::vector<std::string> words;
  std::vector<char*> pointers;
};

// The standard output joins the standard error stream, which a death test compares.
void answer_on_stderr(arguments& args) {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  answer_help_request(args.count(), args.pointers.data(), "tool", {help, "More: %s\n"});
}

}  // namespace

// --help writes the program's help, not the usage text that a wrong command line gets.
TEST(HelpRequest, FirstOfTheTwoWordsWinsWhateverElseStands) {
  set_program_name("/usr/bin/TOOL", name_case::as_typed);
  usage_text = "\nSyntax: %s -i file\n";
  // The pieces one after the other, the program's name in the first one alone.
  const std::string usage =
      "Usage: TOOL -i file\n\nOptions:\n  -i file  the vector file (100% of it)\nMore: %s\n";
  const std::string version = std::string("tool (vector tools) ") + VECTOR_TOOLS_VERSION + "\n";
  struct {
    std::vector<std::string> words;
    std::string expected;
  } cases[] = {
      {{"tool", "--help"}, usage},
      {{"tool", "--version"}, version},
      {{"tool", "-x", "no-option", "--version", "--help"}, version},
      {{"tool", "-i", "--help", "--version"}, usage},
      {{"tool", "-i", "missing.vec", "--help"}, usage},
  };
  for (auto& c : cases) {
    arguments args(c.words);
    EXPECT_EXIT(answer_on_stderr(args), testing::ExitedWithCode(0), testing::Eq(c.expected))
        << c.words.back();
  }
}

TEST(HelpRequest, OtherWordsLeaveTheArgumentsAlone) {
  arguments args({"tool", "-help", "--HELP", "--versions", "-", "--", "help"});
  std::vector<std::string> before = args.words;
  answer_help_request(args.count(), args.pointers.data(), "tool", {help});
  EXPECT_EQ(args.words, before);
}

TEST(HelpRequest, AnAnswerThatCannotBeWrittenIsAnError) {
  set_program_name("tool", name_case::as_typed);
  usage_text = "\nSyntax: %s\n";
  for (const char* word : {"--help", "--version"}) {
    arguments args({"tool", word});
    EXPECT_EXIT(
        as_program([&] {
          if (!freopen("/dev/full", "w", stdout)) abort();
          answer_help_request(args.count(), args.pointers.data(), "tool", {help});
        }),
        testing::ExitedWithCode(1),
        testing::Eq(
            "\nError tool: Write error on the standard output: No space left on device\n\n"))
        << word;
  }
}
