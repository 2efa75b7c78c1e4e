// Small vector tables for the clusterview tests, built in memory.
//   make_table    a references-layout table of one-component vectors (or of rows of values)
//   order_labels  the labels of the table order, joined by blanks
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "common/vector_file.h"

vector_table make_table(const std::vector<std::vector<float>>& rows);
vector_table make_table(std::initializer_list<float> values);
std::string order_labels(const vector_table& table);
