// mapgen's files of one base name read back into a trained map, with the checks that they were
// written together: a set of which some files come from another run is refused, and one cut off
// inside its renames is finished first or reported (read_whole_set, common/base_lock.h).
//   read_map_set  the .map, .dif, .spn and .top files of base (the names that map_file_name
//                 finds; a set that a kill or a power cut left half renamed finished first,
//                 or reported, as read_whole_set in common/base_lock.h does) as a trained
//                 map: size, length, reference vectors, differences, links, and the
//                 positions file's labels and cells in its order (rows left empty: only the
//                 vectors can say which row each line holds). Reports: the
//                 line reader's for a missing file or a short one, "Illegal mapsize",
//                 "Wrong mapsize" for a file of another size than the map file, "Illegal value
//                 in \"%s\" on line %li", and "File \"%s\" does not belong with \"%s\"" with the
//                 line where a difference is not that of the map's cells, or a link or position
//                 lies outside the map or on no vector's cell. The spanning-tree file may be
//                 missing: the map then has no links
//   match_vectors  the rows of the vector file that the positions file lists, in its order
//                 (map.rows), or the report "Vector file \"%s\" does not match \"%s\"" with
//                 what differs: the count, the vector length, or a vector whose label is not
//                 listed at its winning cell. A vector that lies as near to the cell the file
//                 gives as to its winning cell (a tie that six decimals cannot tell) is taken
//                 at that cell
#pragma once

#include "common/vector_values.h"
#include "mapgen/map_training.h"

trained_map read_map_set(const char* base);
void match_vectors(trained_map& map, const vector_values& vectors, const char* vector_name,
                   const char* top_name);
