// Number conversions with the C library's results, in the "C" locale.
//   scan_int        "%i": blanks, sign, decimal, 0x hexadecimal or leading-0 octal; clamped to
//                   the range of int instead of wrapping; false when no number is there; end,
//                   when given, is set past the number's last character
//   scan_float      " %f" into a 32-bit float; false when no number is there
//   parse_atoi      atoi: blanks, sign, decimal digits; 0 when there are none (clamped); end,
//                   when given, is set past the digits, or to text when there are none
//   parse_atof      atof: the strtod result, 0 when there is no number
//   format_fixed    "%f" (six decimals) of a double into out, which holds at least 320 bytes;
//                   returns the length
#pragma once

#include <cstddef>

bool scan_int(const char* text, int* value, const char** end = nullptr);
bool scan_float(const char* text, float* value);
int parse_atoi(const char* text, const char** end = nullptr);
double parse_atof(const char* text);
size_t format_fixed(double value, char* out);
