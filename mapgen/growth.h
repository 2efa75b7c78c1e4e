// The schedule of the training and the growth step of the map.
//   learning_rate    1 - e * 0.95 / E, rounded to float
//   growth_target    (e - 1) * (F - I) / (E div 2) + 2, truncated; with E div 2 = 0 (one
//                    epoch) the divisor is 1, so the target is 2 and nothing is divided by 0
//   grow_map         the map one cell larger on each side, sampled bilinearly from the old one;
//                    scratch holds (final size + 1) squared floats
//   grow_if_due      grow_map when the target exceeds the size and the size is below final;
//                    true when the map grew
#pragma once

#include "mapgen/som_map.h"

float learning_rate(int epoch, int epochs);
int growth_target(int epoch, int epochs, int final_size, int initial_size);
void grow_map(som_map& map, float* scratch);
bool grow_if_due(som_map& map, int target, float* scratch);
