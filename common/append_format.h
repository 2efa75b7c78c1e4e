// Text formed in memory: the files that a call returns as bytes before anything is written.
//   append_format   printf of the format and its arguments, added to the end of out
#pragma once

#include <string>

void append_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
