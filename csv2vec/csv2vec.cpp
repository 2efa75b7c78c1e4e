#include "csv2vec/csv2vec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/diagnostics.h"
#include "common/help.h"
#include "common/output_file.h"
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

static const char standard_input_name[] = "(standard input)";

std::string read_input(const char* name, const char* shown_name) {
  bool standard = strcmp(name, "-") == 0;
  FILE* in = standard ? stdin : fopen(name, "rb");
  if (!in) error_exit("File \"%s\" cannot be read: %s", shown_name, strerror(errno));
  std::string text;
  char block[65536];
  size_t got;
  while ((got = fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
  if (ferror(in)) error_exit("File \"%s\" cannot be read: %s", shown_name, strerror(errno));
  if (!standard) fclose(in);
  return text;
}

// The warnings of a conversion that went through: rows left out, constant columns.
static std::vector<std::string> warnings_of(const csv_table& table, const column_plan& plan,
                                            const conversion& vectors) {
  std::vector<std::string> warnings = plan.notes;
  if (vectors.dropped > 0) {
    size_t column = vectors.first_dropped_column;
    std::string name(column_name(table, plan.header, column));
    warnings.push_back(std::to_string(vectors.dropped) +
                       " rows left out for a missing or non-numeric value, the first on line " +
                       std::to_string(vectors.first_dropped_line) + ", column " +
                       std::to_string(column + 1) + (name.empty() ? "" : " (\"" + name + "\")"));
  }
  for (size_t k = 0; k < plan.values.size(); ++k) {
    const column_scale& scale = vectors.scales[k];
    if (scale.method == scaling_method::none || !scale.constant) continue;
    std::string name(column_name(table, plan.header, plan.values[k]));
    warnings.push_back("column " + std::to_string(plan.values[k] + 1) +
                       (name.empty() ? "" : " (\"" + name + "\")") + " holds " +
                       shortest_text(scale.smallest) +
                       " in every row: its values are written as 0");
  }
  return warnings;
}

csv_conversion convert_csv_text(std::string input, const converter_options& options,
                                const char* name) {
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
  return csv_conversion{
      vector_file_text(table_source{name, delimiter, options.method}, table, plan, vectors),
      warnings_of(table, plan, vectors)};
}

int run_csv2vec(int argc, char** argv) {
  set_program_name(argv[0], name_case::as_typed);
  usage_text = csv2vec_usage;
  answer_help_request(argc, argv, "csv2vec");
  converter_options options = read_command_line(argc, argv);
  const char* name = strcmp(options.input, "-") == 0 ? standard_input_name : options.input;
  csv_conversion converted = convert_csv_text(read_input(options.input, name), options, name);
  for (const std::string& warning : converted.warnings) {
    write_format(stderr, "Warning %s: %s\n", escape_report_text(program_name).c_str(),
                 escape_report_text(warning.c_str()).c_str());
  }
  FILE* out = options.output
                  ? create_complete_file(options.output, "File \"%s\" cannot be written: %s")
                  : stdout;
  write_text(out, converted.vector_file.c_str());
  if (options.output) {
    close_output_file(out);
  } else {
    close_standard_output();
  }
  return 0;
}
