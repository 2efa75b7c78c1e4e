// mapgen's files of one base name read back into a trained map (the programs' records), with the
// checks that they were written together: a set of which some files come from another run, or a
// damaged file, is refused with a report that names the file. The library's calls of the same
// names (library/vector_tools.h) and mapreport read through these.
//   map_set_names         the six files of a base name, as the reports name them
//   map_set_names_of      base's files, each found as mapview finds its three (map_file_name),
//                         after a set that a kill or a power cut cut off inside its renames is
//                         finished or reported (read_whole_set)
//   read_map_set_bytes    the files' bytes; a name left empty is not read (mapreport goes without
//                         the log and the PostScript map), and a missing spanning-tree file is
//                         read as empty when spanning_tree_optional. A file that cannot be read
//                         gets the readers' report "Bestand \"%s\" niet gevonden" with the
//                         system's errno
//   trained_map_of_files  the trained map of the bytes: size, vector length, reference vectors,
//                         differences, positions and labels, links (the last one's length the
//                         last merge), and from the log, with_log, the epochs, the badness,
//                         the worst vector and the shared cells. Reports: the line reader's for
//                         a short file, "Illegal mapsize", "Illegal vectorlength", "Wrong mapsize"
//                         for a file of another size than the map file, "Illegal value in \"%s\"
//                         on line %li", "Illegal position in ...", "File \"%s\" does not belong
//                         with \"%s\": line %li" where a difference is not that of the map's
//                         cells or a link joins cells that hold no vector, "Wrong vectorlength"
//                         and "Wrong number of vectors" for a log of another run, and a report of
//                         a run that failed. The rows of the table trained on are not in the
//                         files: the positions file's lines are taken as rows 0, 1, ...
//   read_map_set          mapreport's reading: the .map, .dif, .top and (when there) .spn files
//                         of base as a trained map
//   match_vectors         the rows of the vector file that the positions file lists, in its order
//                         (map.rows), or the report "Vector file \"%s\" does not match \"%s\""
//                         with what differs: the count, the vector length, or a vector whose
//                         label is not listed at its winning cell. A vector that lies as near to
//                         the cell the file gives as to its winning cell (a tie that six decimals
//                         cannot tell) is taken at that cell
//   retitled_ps           the PostScript map with its title line replaced, as format_files
//                         writes it for that title
#pragma once

#include <string>

#include "common/vector_values.h"
#include "mapgen/map_training.h"
#include "mapgen/mapgen_files.h"

struct map_set_names {
  std::string log, map, dif, ps, spn, top;
};

map_set_names map_set_names_of(const char* base);
mapgen_files read_map_set_bytes(const map_set_names& names, bool spanning_tree_optional);
trained_map trained_map_of_files(const mapgen_files& files, const map_set_names& names,
                                 bool with_log);
trained_map read_map_set(const char* base);
void match_vectors(trained_map& map, const vector_values& vectors, const char* vector_name,
                   const char* top_name);
std::string retitled_ps(const std::string& ps, const char* title);
