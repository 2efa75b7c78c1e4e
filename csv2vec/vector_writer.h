// Writing the vector file: comment lines that say where the vectors come from and how each
// column was scaled (so that a value can be mapped back to the table), the vector length, and
// per kept row its label line and a line per value.
//   shortest_text      the shortest decimal text that reads back as the same number, written
//                      the same in every locale
//   write_vector_file  the whole file to out, every write checked
//   vector_file_text   the whole file as text
#pragma once

#include <cstdio>
#include <string>

#include "common/output_file.h"
#include "csv2vec/column_choice.h"
#include "csv2vec/column_scaling.h"
#include "csv2vec/conversion.h"
#include "csv2vec/csv_reader.h"

struct table_source {
  const char* name;  // as the reports name the input
  char delimiter;
  scaling_method method;
};

std::string shortest_text(float value);
std::string shortest_text(double value);
void write_vector_file(const output_file& out, const table_source& source, const csv_table& table,
                       const column_plan& plan, const conversion& vectors);
std::string vector_file_text(const table_source& source, const csv_table& table,
                             const column_plan& plan, const conversion& vectors);
