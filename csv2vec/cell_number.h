// The numbers in a table's fields, read as the vector file's loader reads a value line, so that
// a value written without change reads back as the same float.
//   trim_blanks   a field without the blanks (space, tab, line breaks) at both ends
//   is_decimal    the text is a decimal number as cell_number takes it, finite or not
//   cell_number   true when the field, blanks at both ends aside, is a decimal number: a sign,
//                 digits with an optional point, an optional exponent, and nothing else; and
//                 when the number is finite as a 32-bit float. value is then the float that
//                 the loader reads from the text, wide the number in double precision
#pragma once

#include <string_view>

std::string_view trim_blanks(std::string_view field);
bool is_decimal(std::string_view text);
bool cell_number(std::string_view field, float* value, double* wide);
