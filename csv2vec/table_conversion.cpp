#include "csv2vec/table_conversion.h"

#include "common/diagnostics.h"
#include "csv2vec/vector_writer.h"

csv_converted convert_csv_table(std::string input, const converter_options& options,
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
  return csv_converted{delimiter, std::move(table), std::move(plan), std::move(vectors)};
}

std::vector<std::string> conversion_warnings(const csv_converted& converted) {
  const csv_table& table = converted.table;
  const column_plan& plan = converted.plan;
  const conversion& vectors = converted.vectors;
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
