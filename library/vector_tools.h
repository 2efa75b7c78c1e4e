// The computations of the five programs as one library, for a caller in the same process (the
// Python module): inputs as values, results as values, the same bytes as the programs give.
// This header gathers the entry points and adds the few that join two programs' parts.
//
// Every call runs on the caller's thread; calls on several threads at once give exactly what
// each gives alone. An error ends a call with error_report (common/diagnostics.h), whose text is
// the program's report; a stop asked for by the thread's cancel check (common/call_control.h)
// ends it with call_cancelled. Either way the call leaves no file, no temporary file and no open
// screen behind.
//
//   trained_map_picture  mapview's picture of a trained map, from the files that
//                        format_files gives (as BGI_PNG or BGI_SVG give it for mapview base
//                        after mapgen -o base)
//   linkage_row          one merge as a linkage matrix row: the two clusters' ids (0 .. N - 1
//                        the table's rows, N + m the cluster that merge m made), the merge
//                        distance as clusterview measures it (a sum of squared differences),
//                        the new cluster's size
//   linkage_of           the merges of a clustering in clusterview's display order as rows
//   map_report_page      mapreport's page of a trained map and its vectors
//                        (mapreport/report_page.h)
#pragma once

#include <string>
#include <vector>

#include "clusterview/clusterview.h"
#include "common/call_control.h"
#include "common/diagnostics.h"
#include "common/value_scale.h"
#include "common/vector_values.h"
#include "mapgen/map_placing.h"
#include "mapgen/map_training.h"
#include "mapgen/mapgen_files.h"
#include "mapreport/report_page.h"
#include "mapview/mapview.h"
#include "screen/memory_picture.h"
#include "vecps/vecps.h"
#include "vecview/vecview.h"

struct linkage_row {
  int first, second;
  double distance;
  int size;
};

std::string trained_map_picture(const trained_map& map, const picture_request& request);
std::vector<linkage_row> linkage_of(const clustering_result& clustering);
