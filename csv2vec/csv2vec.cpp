/*
 * Runs the program from arguments to vector file in a fixed order: the options are read, the input
 * is converted to its end, the warnings are printed, and only then is the output opened. A failure
 * in reading or converting ends the run before that point, so a file that -o names keeps its
 * earlier contents.
 */
#include "csv2vec/csv2vec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/diagnostics.h"
#include "common/help.h"
#include "common/output_file.h"
#include "common/standard_streams.h"
#include "csv2vec/command_line.h"
#include "csv2vec/table_conversion.h"
#include "csv2vec/vector_writer.h"

static const char csv2vec_usage[] =
    "\n"
    "Table to vector file\n"
    "\n"
    "Part of the vector tools\n"
    "\n"
    "Syntax: %s -i file.csv [-o file.vec] [-d char] [-H | -N] [-c columns] [-l column]\n"
    "               [-s range|z|none] [-m drop]\n"
    "  -i: the table, - for the standard input\n"
    "  -o: the vector file (default: the standard output)\n"
    "  -d: delimiter, a character or tab (default: comma, semicolon or tab, as found)\n"
    "  -H: the first line is a header; -N: it is not (default: as found)\n"
    "  -c: value columns by name or number, as 2,5-8,weight (default: every column of numbers)\n"
    "  -l: label column by name or number, 0 for the row number (default: the first of text)\n"
    "  -s: scale each value column: range onto [0, 1], z to mean 0 and sd 1, none (default)\n"
    "  -m: drop: leave out rows with a missing or non-numeric value (default: refuse them)\n";

// The usage text says every option with its default; the help adds the exit statuses.
static const char csv2vec_help_tail[] =
    "\n"
    "Exit status:\n"
    "  0  the vector file is written\n"
    "  1  an error, reported on the standard error stream, or the usage text;\n"
    "     nothing is written\n";

// Stands for the name - in reports and in the vector file's first comment.
static const char standard_input_name[] = "(standard input)";

int run_csv2vec(int argc, char** argv) {
  set_program_name(argv[0], name_case::as_typed);
  // Set before the options are read, as usage_exit takes no text of its own.
  usage_text = csv2vec_usage;
  answer_help_request(argc, argv, "csv2vec", {csv2vec_usage, csv2vec_help_tail});
  converter_options options = read_command_line(argc, argv);
  const char* name = strcmp(options.input, "-") == 0 ? standard_input_name : options.input;
  bool standard = strcmp(options.input, "-") == 0;
  // Binary mode, so that CR LF and other bytes reach the reader unchanged.
  FILE* in = standard ? stdin : fopen(options.input, "rb");
  if (!in) error_exit("File \"%s\" cannot be read: %s", name, strerror(errno));
  csv_stream stream = stream_of_file(in, name);
  csv_converted converted = convert_csv_stream(stream, options);
  if (!standard) fclose(in);
  for (const std::string& warning : conversion_warnings(converted)) {
    // A warning can quote a column name from the table, so it is escaped like the program name
    // before it is printed.
    write_format(standard_error(), "Warning %s: %s\n", escape_report_text(program_name).c_str(),
                 escape_report_text(warning.c_str()).c_str());
  }
  output_file out = options.output
                        ? create_complete_file(options.output, "File \"%s\" cannot be written: %s")
                        : standard_output();
  // converted.delimiter is the one in use; options.delimiter is still 0 when it was found from the
  // lines.
  write_vector_file(out, table_source{name, converted.delimiter, options.method}, converted.table,
                    converted.plan, converted.vectors);
  // The test matches the one that chose out, so each kind of output gets its own close before the
  // status 0.
  if (options.output) {
    close_output_file(out);
  } else {
    close_standard_output();
  }
  return 0;
}
