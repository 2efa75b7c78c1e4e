/*
 * Checks how the program's name is cut from a path, how a report is composed and escaped, and how
 * it ends a process. Cases run through as_program inside EXPECT_EXIT compare a child's exit status
 * and whole standard error; the others catch error_report or take the text from report_of in this
 * process. The tests share program_name and usage_text, so each test sets the name it relies on
 * before it composes a report.
 */
#include "common/diagnostics.h"
#include "tests/support/report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>

TEST(ProgramName, BareFileNameOfThePath) {
  // The expected names hold at most eight characters: "clusterview" has eleven and becomes
  // "clusterv". Slashes of both kinds and a drive's colon end the folder part, and only the last
  // extension goes, so "a:prog.v2.exe" gives "prog.v2". The dot in "dir.d/name" belongs to the
  // folder and cuts nothing.
  struct {
    const char* argv0;
    name_case letter_case;
    const char* expected;
  } cases[] = {
      {"C:\\BIN\\MAPGEN.EXE", name_case::as_typed, "MAPGEN"},
      {"/usr/local/bin/mapgen", name_case::as_typed, "mapgen"},
      {"./build/vecview", name_case::upper, "VECVIEW"},
      {"clusterview", name_case::as_typed, "clusterv"},
      {"a:prog.v2.exe", name_case::as_typed, "prog.v2"},
      {"dir.d/name", name_case::upper, "NAME"},
      {"", name_case::upper, ""},
  };
  for (const auto& c : cases) {
    set_program_name(c.argv0, c.letter_case);
    // Compared by characters, since == on C strings would compare addresses.
    EXPECT_STREQ(program_name, c.expected) << c.argv0;
  }
}

TEST(ErrorReport, FixedFrameOnStandardErrorAndStatusOne) {
  set_program_name("/bin/MAPGEN", name_case::as_typed);
  // Eq is needed here: a bare string would be taken as a regular expression to find anywhere in
  // the output, and an extra byte around the frame would go unnoticed.
  EXPECT_EXIT(as_program([&] { error_exit("Bestand \"%s\" niet gevonden", "x.vec"); }),
              testing::ExitedWithCode(1),
              testing::Eq("\nError MAPGEN: Bestand \"x.vec\" niet gevonden\n\n"));
  EXPECT_EXIT(as_program([&] { error_exit("file \"%s\", line %i\nVectorsize expected", "v", 3); }),
              testing::ExitedWithCode(1),
              testing::Eq("\nError MAPGEN: file \"v\", line 3\nVectorsize expected\n\n"));
}

// File names, labels and the program's own name reach the terminal with their control
// characters as escapes; the line breaks of the message itself stay.
TEST(ErrorReport, ControlCharactersOfTextsAreWrittenAsEscapes) {
  // An escape is a backslash and the byte's three octal digits: 0x9B is 155 = 2*64 + 3*8 + 3,
  // hence \233. Valid UTF-8 passes unchanged, while a malformed sequence is escaped byte by byte.
  // A backslash in the text stays single, so a DOS path reads as typed, but the shown form cannot
  // always be turned back into the text.
  struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"a\033[31mred", "a\\033[31mred"},
      {"line\nbreak\r", "line\\012break\\015"},
      {"tab\there", "tab\\011here"},
      {"del\x7F", "del\\177"},
      {"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
      {"csi\xC2\x9B[2J", "csi\\302\\233[2J"},                 // U+009B, a C1 control, in UTF-8
      {"caf\xE9", "caf\\351"},                                // Latin-1: not UTF-8
      {"\xC0\xAF\xED\xA0\x80", "\\300\\257\\355\\240\\200"},  // overlong, surrogate
      {"C:\\dir\\x.vec", "C:\\dir\\x.vec"},
  };
  set_program_name("/bin/MAPGEN", name_case::as_typed);
  for (const auto& c : cases) {
    EXPECT_EQ(escape_report_text(c.text), c.shown) << c.text;
    // The same text now goes through a %s of error_exit: the argument is escaped, while the
    // newline of the format stays a line break.
    EXPECT_EXIT(
        as_program([&] { error_exit("file \"%s\", line %li\nVectorsize expected", c.text, 1L); }),
        testing::ExitedWithCode(1),
        testing::Eq(std::string("\nError MAPGEN: file \"") + c.shown +
                    "\", line 1\nVectorsize expected\n\n"));
  }
  // The name after the last slash has six characters, within the eight that are kept; its escaped
  // form has nine and is shown whole, so the cut counts characters before escaping.
  set_program_name("/tmp/x\033]0;y", name_case::as_typed);
  EXPECT_EXIT(as_program([&] { error_exit("Out of memory"); }), testing::ExitedWithCode(1),
              testing::Eq("\nError x\\033]0;y: Out of memory\n\n"));
  // usage_text is itself a format, whose %s takes the program's name with the same escaping.
  usage_text = "\nSyntax: %s file\n";
  EXPECT_EXIT(as_program([&] { usage_exit(); }), testing::ExitedWithCode(1),
              testing::Eq("\nSyntax: x\\033]0;y file\n"));
}

// Every other conversion is written as printf writes it.
TEST(ErrorReport, NumbersAsPrintfWritesThem) {
  set_program_name("vecview", name_case::upper);
  char expected[200];
  // The C library composes the expected text from the same format and arguments, so this list and
  // the one given to error_exit must stay alike.
  snprintf(expected, sizeof expected,
           "\nError VECVIEW: %i %5li|%-4lu|%f %.2f %e %x %c %% %lld %zu\n\n", -3, 42L, 7UL, 0.1,
           2.345, 1e39, 255u, 'q', -1LL, size_t{9});
  EXPECT_EXIT(as_program([&] {
                error_exit("%i %5li|%-4lu|%f %.2f %e %x %c %% %lld %zu", -3, 42L, 7UL, 0.1, 2.345,
                           1e39, 255u, 'q', -1LL, size_t{9});
              }),
              testing::ExitedWithCode(1), testing::Eq(expected));
  // A star takes its width or precision from an int argument before the value: 5, 1 gives "    1"
  // and 4, 2 left-aligned gives "2   ". A negative precision counts as none, so the second 1.0 has
  // six decimals, and %8.3s pads "abc" to eight.
  snprintf(expected, sizeof expected, "\nError VECVIEW: [%*i] [%-*i] [%.*f] [%.*f] [%8.3s]\n\n", 5,
           1, 4, 2, 3, 1.0, -1, 1.0, "abcdef");
  EXPECT_EXIT(as_program([&] {
                error_exit("[%*i] [%-*i] [%.*f] [%.*f] [%8.3s]", 5, 1, 4, 2, 3, 1.0, -1, 1.0,
                           "abcdef");
              }),
              testing::ExitedWithCode(1), testing::Eq(expected));
}

// The report travels as an exception with its parts, the text composed under the program's
// name; the name is the thread's own, and a scope puts back the one before it.
TEST(ErrorReport, ThrownWithItsPartsAndComposedUnderTheName) {
  set_program_name("viewer", name_case::upper);
  struct report_case {
    std::function<void()> call;
    const char *file, *message, *text;
    long line;
    int system_error;
  } cases[] = {
      {[] { file_error_exit("a\nb", 0, "No %s", "vectors"); }, "a\\012b", "No vectors",
       "\nError VIEWER: file \"a\\012b\"\nNo vectors\n\n", 0, 0},
      {[] { file_error_exit("x.vec", 12, "Missing value for vector '%s'", "\033"); }, "x.vec",
       "Missing value for vector '\\033'",
       "\nError VIEWER: file \"x.vec\", line 12\nMissing value for vector '\\033'\n\n", 12, 0},
      {[] { file_error_exit("", 0, "3 vectors do not fit"); }, "", "3 vectors do not fit",
       "\nError VIEWER: 3 vectors do not fit\n\n", 0, 0},
      {[] { system_error_exit(ENOSPC, "Write error on %s", "\"m.map\""); }, "",
       "Write error on \"m.map\"", "\nError VIEWER: Write error on \"m.map\"\n\n", 0, ENOSPC},
      {[] { error_exit("%i labels", 3); }, "", "3 labels", "\nError VIEWER: 3 labels\n\n", 0, 0},
  };
  for (const report_case& c : cases) {
    try {
      c.call();
      // Reached only if the call comes back instead of throwing; the failure is recorded and the
      // next row still runs.
      ADD_FAILURE() << "returned: " << c.text;
    } catch (const error_report& report) {
      EXPECT_EQ(report.status, 1);
      EXPECT_EQ(report.file, c.file);
      EXPECT_EQ(report.line, c.line);
      EXPECT_EQ(report.message, c.message);
      // The ENOSPC row shows that the error number travels with the report even though its text
      // does not mention it.
      EXPECT_EQ(report.system_error, c.system_error);
      EXPECT_EQ(report_text(report), c.text);
      EXPECT_STREQ(report.what(), c.message);
    }
  }
  {
    // The inner block ends the scope's life before the last check, which needs the earlier name to
    // be back.
    program_name_scope scope("mapgen", "\nSyntax: %s -i\n");
    EXPECT_EQ(report_of([] { error_exit("x"); }), "\nError mapgen: x\n\n");
    EXPECT_EQ(report_of([] { usage_exit(); }), "\nSyntax: mapgen -i\n");
    std::string other;
    // The join comes before other is read, so the thread has finished writing it; the name set in
    // the thread must leave this thread's "mapgen" alone.
    std::thread([&other] {
      set_program_name("/bin/vecps", name_case::as_typed);
      other = report_of([] { error_exit("y"); });
    }).join();
    EXPECT_EQ(other, "\nError vecps: y\n\n");
    EXPECT_STREQ(program_name, "mapgen");
  }
  EXPECT_STREQ(program_name, "VIEWER");
}

TEST(UsageText, FilledWithTheProgramName) {
  set_program_name("vecps", name_case::as_typed);
  // The usage text is expected without the "Error" frame that error_exit adds, though the exit
  // status is the same.
  usage_text = "\nSyntax: %s -i file\n";
  EXPECT_EXIT(as_program([&] { usage_exit(); }), testing::ExitedWithCode(1),
              testing::Eq("\nSyntax: vecps -i file\n"));
}
