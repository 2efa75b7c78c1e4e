// The Python type TrainedMap: a trained map's results as numpy arrays and Python values, and
// the calls that use them (the six files, mapview's picture, vectors placed on the map).
//   trained_map_object  what a TrainedMap holds: the core's results and the seed they came from
//   keep_training_vectors  a copy of the vectors a map was trained on, for its report
//   add_trained_map     defines the type in the module
#pragma once

#include <pybind11/pybind11.h>

#include "library/vector_tools.h"

struct trained_map_object {
  vector_tools::trained_map map;
  long long seed = 0;                      // as given, or the clock's
  vector_tools::vector_values trained_on;  // for the report a notebook shows; none when not known
};

void keep_training_vectors(trained_map_object& object, const vector_tools::vector_values& vectors);
void add_trained_map(pybind11::module_& module);
