// The conversion read a record at a time against the table read whole: on random small tables
// with every kind of field, fault and option, and read from a file in reads of a few bytes so
// that records, quotes and line ends are cut at every place, both give the same vector file and
// warnings, or the same report.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "csv2vec/table_conversion.h"
#include "csv2vec/vector_writer.h"

namespace {

std::string result_text(const csv_converted& made, scaling_method method) {
  std::string text = vector_file_text(table_source{"t.csv", made.delimiter, method}, made.table,
                                      made.plan, made.vectors);
  for (const std::string& warning : conversion_warnings(made)) text += "warning " + warning + "\n";
  return text;
}

// The table read whole first, as csv2vec did before it streamed: the reading stops after the
// first NUL byte.
std::string whole_table(std::string text, const converter_options& options) {
  program_name_scope program("csv2vec", "");
  try {
    size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul + 1);
    char delimiter = options.delimiter ? options.delimiter : find_delimiter(text);
    csv_converted made{delimiter, read_table(text, delimiter, "t.csv"), {}, {}};
    const csv_table& table = made.table;
    if (table.rows == 0) error_exit("file \"%s\"\nNo rows: the table is empty", "t.csv");
    bool header = options.header == header_rule::detect ? looks_like_header(table)
                                                        : options.header == header_rule::present;
    if (header && table.rows == 1) error_exit("file \"%s\"\nNo rows below the header", "t.csv");
    made.plan = choose_columns(table, header, options.values, options.label, "t.csv");
    made.vectors = convert_table(table, made.plan, options.method, options.drop, "t.csv");
    if (made.vectors.rows.empty()) {
      error_exit("file \"%s\"\nNo rows left: each has a missing or non-numeric value", "t.csv");
    }
    return result_text(made, options.method);
  } catch (const error_report& report) {
    return "report " + report_text(report);
  }
}

std::string streamed(const std::string& text, const converter_options& options, size_t block) {
  program_name_scope program("csv2vec", "");
  FILE* file = tmpfile();
  EXPECT_NE(file, nullptr);
  EXPECT_EQ(fwrite(text.data(), 1, text.size(), file), text.size());
  rewind(file);
  std::string result;
  try {
    csv_stream stream = stream_of_file(file, "t.csv");
    stream.block = block;
    result = result_text(convert_csv_stream(stream, options), options.method);
  } catch (const error_report& report) {
    result = "report " + report_text(report);
  }
  fclose(file);
  return result;
}

// Fields of each kind the conversion tells apart: numbers whose text is or is not the one the
// number is written as, and the rest.
const char* const numbers[] = {"1",   "2.5",   "-3e2",       "1.50",     " 7 ",
                               "0.1", "1e-07", "0.30000001", "12345678", "-0"};
const char* const others[] = {"",     "x",   "a b",      "\"q,1\"", "\"m\nl\"", "#h",
                              "1e40", "nan", "\"\"\"\"", " ",       "\"2\""};
const char* const names[] = {"a", "b", "", "1", "a b"};
const char* const value_lists[] = {nullptr, nullptr, nullptr, "1", "2,1", "a", "1-2", "9", "b,a"};
const char* const label_columns[] = {nullptr, nullptr, nullptr, "0", "1", "b", "3"};

// Mostly columns of numbers with now and then another field, some columns of text, and now
// and then a fault: a row of another width, a quote, a NUL byte.
std::string random_table(std::mt19937& random) {
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  size_t columns = 1 + pick(4), rows = 1 + pick(8);
  std::vector<bool> numeric(columns + 1);
  for (size_t c = 0; c <= columns; ++c) numeric[c] = pick(3) != 0;
  std::string line_end = pick(4) == 0 ? "\r\n" : pick(6) == 0 ? "\r" : "\n";
  std::string text = pick(10) == 0 ? "\xEF\xBB\xBF" : "";
  bool header = pick(2) == 0;
  for (size_t r = 0; r < rows; ++r) {
    size_t width = pick(30) == 0 ? columns + 1 - 2 * pick(2) : columns;
    for (size_t c = 0; c < width; ++c) {
      if (c > 0) text += ',';
      if (r == 0 && header) {
        text += names[pick(std::size(names))];
      } else if (numeric[c] && pick(8) != 0) {
        text += numbers[pick(std::size(numbers))];
      } else {
        text += others[pick(std::size(others))];
      }
    }
    if (pick(10) == 0) text += line_end;  // a blank line
    if (r + 1 < rows || pick(2) == 0) text += line_end;
  }
  if (pick(30) == 0) text.insert(pick(text.size() + 1), 1, '"');
  if (pick(40) == 0) text.insert(pick(text.size() + 1), 1, '\0');
  return text;
}

TEST(ConvertCsvStream, SameAsTheTableReadWhole) {
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const header_rule headers[] = {header_rule::detect, header_rule::present, header_rule::absent};
  const scaling_method methods[] = {scaling_method::none, scaling_method::range, scaling_method::z};
  for (int round = 0; round < 20000; ++round) {
    std::string text = random_table(random);
    converter_options options;
    options.delimiter = pick(4) == 0 ? ',' : 0;
    options.header = headers[pick(3)];
    options.values = value_lists[pick(std::size(value_lists))];
    options.label = label_columns[pick(std::size(label_columns))];
    options.method = methods[pick(3)];
    options.drop = pick(2) == 0;
    std::string expected = whole_table(text, options);
    ASSERT_EQ(streamed(text, options, 1 + pick(8)), expected) << "table:\n" << text;
    ASSERT_EQ(streamed(text, options, 65536), expected) << "table:\n" << text;
  }
}

}  // namespace
