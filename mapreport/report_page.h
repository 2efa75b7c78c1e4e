// The map report: one HTML page that holds a trained map, its vectors' merge tree and their
// values, to be explored in a browser without anything else (no network, no other file).
//   report_request   what the page is titled with, and the names of the values (csv2vec's
//                    column names; "value 1" ... "value L" where a name is missing)
//   map_report_page  the page for a trained map and the vectors it was trained on: map.rows
//                    gives each positions line's row of vectors. The clustering is
//                    clusterview's (its leaf order and merge distances), the heat map's colours
//                    vecview's value scale. The data travel in a JSON script element in which
//                    no "<" appears, so no text of the vectors can end it or open markup
//                    A table of another count, length or labels than the map's ends with the
//                    report "The vectors are not those of the map: ..."
//   report_frame     the page as an iframe element that holds it whole (srcdoc), for a page
//                    that shows it among others (a notebook): its ids and style stay its own
//   value_names_of   the names of the values from the comment lines before a vector file's
//                    length line, as csv2vec writes them ("# Value 3: column 5 (\"sugars\")")
#pragma once

#include <string>
#include <vector>

#include "common/vector_values.h"
#include "mapgen/map_training.h"

struct report_request {
  std::string title;
  std::vector<std::string> value_names;  // may be shorter than the vector length
};

std::string map_report_page(const trained_map& map, const vector_values& vectors,
                            const report_request& request);
std::string report_frame(const std::string& page);
std::vector<std::string> value_names_of(const char* vector_file);
