#include "csv2vec/csv2vec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/diagnostics.h"
#include "common/help.h"
#include "common/output_file.h"
#include "common/standard_streams.h"
#include "csv2vec/column_choice.h"
#include "csv2vec/command_line.h"
#include "csv2vec/conversion.h"
#include "csv2vec/csv_reader.h"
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

static const char standard_input_name[] = "(standard input)";

std::string read_input(const char* name, const char* shown_name) {
  bool standard = strcmp(name, "-") == 0;
  FILE* in = standard ? stdin : fopen(name, "rb");
  if (!in) error_exit("File \"%s\" cannot be read: %s", shown_name, strerror(errno));
  std::string text;
  char block[65536];
  size_t got;
  // The first NUL byte makes the table unacceptable, whatever follows: the reading stops there,
  // and the table's reading reports it (or a fault before it), so that a file such as /dev/zero
  // is refused at once.
  while ((got = fread(block, 1, sizeof block, in)) > 0) {
    const void* nul = memchr(block, '\0', got);
    if (nul) {
      text.append(block, static_cast<size_t>(static_cast<const char*>(nul) - block) + 1);
      break;
    }
    text.append(block, got);
  }
  if (ferror(in)) error_exit("File \"%s\" cannot be read: %s", shown_name, strerror(errno));
  if (!standard) fclose(in);
  return text;
}

static void warn(const std::string& text) {
  write_format(standard_error(), "Warning %s: %s\n", escape_report_text(program_name).c_str(),
               escape_report_text(text.c_str()).c_str());
}

// The warnings of a conversion that went through: rows left out, constant columns.
static void warn_of(const csv_table& table, const column_plan& plan, const conversion& vectors) {
  for (const std::string& note : plan.notes) warn(note);
  if (vectors.dropped > 0) {
    size_t column = vectors.first_dropped_column;
    std::string name(column_name(table, plan.header, column));
    warn(std::to_string(vectors.dropped) +
         " rows left out for a missing or non-numeric value, the first on line " +
         std::to_string(vectors.first_dropped_line) + ", column " + std::to_string(column + 1) +
         (name.empty() ? "" : " (\"" + name + "\")"));
  }
  for (size_t k = 0; k < plan.values.size(); ++k) {
    const column_scale& scale = vectors.scales[k];
    if (scale.method == scaling_method::none || !scale.constant) continue;
    std::string name(column_name(table, plan.header, plan.values[k]));
    warn("column " + std::to_string(plan.values[k] + 1) +
         (name.empty() ? "" : " (\"" + name + "\")") + " holds " + shortest_text(scale.smallest) +
         " in every row: its values are written as 0");
  }
}

int run_csv2vec(int argc, char** argv) {
  set_program_name(argv[0], name_case::as_typed);
  usage_text = csv2vec_usage;
  answer_help_request(argc, argv, "csv2vec", {csv2vec_usage, csv2vec_help_tail});
  converter_options options = read_command_line(argc, argv);
  const char* name = strcmp(options.input, "-") == 0 ? standard_input_name : options.input;
  std::string input = read_input(options.input, name);
  char delimiter = options.delimiter ? options.delimiter : find_delimiter(input);
  csv_table table = read_table(input, delimiter, name);
  input = std::string();
  if (table.rows == 0) error_exit("file \"%s\"\nNo rows: the table is empty", name);
  bool header = options.header == header_rule::detect ? looks_like_header(table)
                                                      : options.header == header_rule::present;
  if (header && table.rows == 1) error_exit("file \"%s\"\nNo rows below the header", name);
  column_plan plan = choose_columns(table, header, options.values, options.label, name);
  conversion vectors = convert_table(table, plan, options.method, options.drop, name);
  if (vectors.rows.empty()) {
    error_exit("file \"%s\"\nNo rows left: each has a missing or non-numeric value", name);
  }
  warn_of(table, plan, vectors);
  output_file out = options.output
                        ? create_complete_file(options.output, "File \"%s\" cannot be written: %s")
                        : standard_output();
  write_vector_file(out, table_source{name, delimiter, options.method}, table, plan, vectors);
  if (options.output) {
    close_output_file(out);
  } else {
    close_standard_output();
  }
  return 0;
}
