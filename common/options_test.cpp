/*
 * Drives the option functions through walk, a small option loop, and compares the string of
 * letters and values that it gathers. Words that must fail run in a child process, where the exit
 * status and the whole report are checked.
 */
#include "common/options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "tests/support/report.h"

namespace {

const option_scheme dash_scheme{"-", false, "Invalid option '%s'"};
const option_scheme viewer_scheme{"-/", true, "Ongeldige parameter '%s'"};

// Runs an option loop over words and records letter=value pairs, as the programs do: i, l
// and u take values, t is a flag.
std::string walk(const option_scheme& scheme, std::vector<std::string> words) {
  // The loop starts at index 1, so a program name has to fill index 0.
  words.insert(words.begin(), "prog");
  std::vector<char*> argv;
  // argv points into the strings of words, which must not grow from here on. The parameter is a
  // copy, so upper-casing does not reach the caller's table.
  for (std::string& w : words) argv.push_back(w.data());
  int argc = static_cast<int>(argv.size());
  std::string seen;
  for (int i = 1; i < argc; ++i) {
    char letter = option_letter(scheme, argv.data(), i);
    switch (letter) {
      case 'i':
      case 'l':
      case 'I':
      case 'L':
        // Passing &i lets a value in the next word be skipped by the loop, which would otherwise
        // examine it as an option.
        seen += std::string(1, letter) + "=" + option_argument(argc, argv.data(), &i) + ";";
        break;
      case 't':
      case 'T':
        seen += std::string(1, letter) + ";";
        break;
      default:
        unknown_option(scheme, argv[i]);
    }
  }
  return seen;
}

TEST(OptionScheme, ValuesAttachedOrInTheNextWord) {
  EXPECT_EQ(walk(dash_scheme, {"-ia.vec"}), "i=a.vec;");
  EXPECT_EQ(walk(dash_scheme, {"-i", "a.vec"}), "i=a.vec;");
  EXPECT_EQ(walk(dash_scheme, {"-i  a.vec"}), "i=a.vec;");
  // The next word is taken as the value even when it looks like an option.
  EXPECT_EQ(walk(dash_scheme, {"-i", "-t"}), "i=-t;");
  EXPECT_EQ(walk(dash_scheme, {"-txyz", "-ia", "-ib"}), "t;i=a;i=b;");
}

TEST(OptionScheme, UpperCasingVariant) {
  // Upper-casing covers the whole examined word, so an attached value changes with it, while a
  // value in the next word is not examined and keeps its case.
  EXPECT_EQ(walk(viewer_scheme, {"-idata.vec"}), "I=DATA.VEC;");
  EXPECT_EQ(walk(viewer_scheme, {"/i", "data.vec"}), "I=data.vec;");
  EXPECT_EQ(walk(viewer_scheme, {"-t", "/T", "-T", "/t"}), "T;T;T;T;");
}

TEST(OptionScheme, Reports) {
  // The expected reports below begin with this name.
  set_program_name("p", name_case::as_typed);
  struct {
    const option_scheme* scheme;
    std::vector<std::string> words;
    const char* report;
  } cases[] = {
      {&dash_scheme, {"file"}, "Invalid parameter \"file\""},
      {&dash_scheme, {""}, "Invalid parameter \"\""},
      {&dash_scheme, {"/t"}, "Invalid parameter \"/t\""},
      {&dash_scheme, {"-"}, "Invalid option '-'"},
      {&dash_scheme, {"-x1"}, "Invalid option '-x1'"},
      {&dash_scheme, {"-t", "-i"}, "Missing argument for \"-i\""},
      {&viewer_scheme, {"-x"}, "Ongeldige parameter '-X'"},
      {&viewer_scheme, {"file"}, "Invalid parameter \"FILE\""},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(as_program([&] { walk(*c.scheme, c.words); }), testing::ExitedWithCode(1),
                testing::Eq(std::string("\nError p: ") + c.report + "\n\n"))
        << c.report;
  }
}

}  // namespace
