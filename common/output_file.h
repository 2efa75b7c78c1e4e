// Output files: the text files that mapgen writes, its log among them.
//   create_output_file  a text file for writing, an existing one emptied, or the report
//                       "Bestand \"%s\" kan niet geopend worden"
#pragma once

#include <cstdio>

FILE* create_output_file(const char* name);
