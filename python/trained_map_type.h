// The Python type TrainedMap: a trained map's results as numpy arrays and Python values, and
// the calls that use them (the six files, mapview's picture, vectors placed on the map).
//   trained_map_object  what a TrainedMap holds: the core's results, the seed they came from,
//                       and for a map read back (load_map, pickle) the files' bytes, which its
//                       save and pictures give as they were read
//   load_map            the map of the six files that save or mapgen -o wrote for a base name
//   keep_training_vectors  a copy of the vectors a map was trained on, for its report
//   add_trained_map     defines the type in the module
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>

#include "library/vector_tools.h"

struct trained_map_object {
  vector_tools::trained_map map;
  std::optional<long long> seed;  // as given, or the clock's; none for a map read back
  std::shared_ptr<const vector_tools::mapgen_files> files;  // the bytes read back, or none
  vector_tools::map_set_names names;       // the files read, as the reports name them
  vector_tools::vector_values trained_on;  // for the report a notebook shows; none when not known
};

trained_map_object load_map(pybind11::object base);
void keep_training_vectors(trained_map_object& object, const vector_tools::vector_values& vectors);
void add_trained_map(pybind11::module_& module);
