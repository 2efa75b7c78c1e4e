// The three files of a trained map that the viewer reads, and how it reads them.
//   map_reading     line reader settings: '#' after a blank starts a comment, the not-found
//                   report "Bestand \"%s\" niet gevonden"
//   map_file_name   base + "." + the upper-case extension when that file exists, else the
//                   lower-case one that mapgen writes when that exists, else the upper-case one
#pragma once

#include <string>

#include "common/line_reader.h"

extern const line_reader_settings map_reading;

std::string map_file_name(const char* base, const char* upper_extension);
