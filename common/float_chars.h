// Floating-point numbers to and from text as std::from_chars and std::to_chars give them, with
// the same results from the C library where the standard library lacks those (libc++ before 14
// writes no float, before 20 reads none). The c_ forms are the stand-ins, built everywhere so
// that the tests hold them against the standard library's.
//   decimal_from_chars    a plain decimal (digits with an optional point and exponent, no sign)
//                         at [first, last), its longest such prefix, rounded once to T; false
//                         when there is none or it is out of T's range (leaving those to the
//                         C library's own rules)
//   shortest_to_chars     the shortest text that reads back as value, into out (64 bytes);
//                         returns its end
//   fixed_to_chars        "%f" (six decimals) of value into out (320 bytes); returns its end
#pragma once

constexpr int shortest_chars = 64;
constexpr int fixed_chars = 320;

bool decimal_from_chars(const char* first, const char* last, float* value);
bool decimal_from_chars(const char* first, const char* last, double* value);
char* shortest_to_chars(float value, char* out);
char* shortest_to_chars(double value, char* out);
char* fixed_to_chars(double value, char* out);

bool c_decimal_from_chars(const char* first, const char* last, float* value);
bool c_decimal_from_chars(const char* first, const char* last, double* value);
char* c_shortest_to_chars(float value, char* out);
char* c_shortest_to_chars(double value, char* out);
char* c_fixed_to_chars(double value, char* out);
