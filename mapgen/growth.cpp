/*
 * Computes the training schedule and enlarges a square map by one row and one column at a time.
 * grow_if_due checks the caller's target against the current size, then grow_map resamples each
 * vector component from a scratch copy of its old values.
 */
#include "mapgen/growth.h"

#include <cmath>

float learning_rate(int epoch, int epochs) {
  return static_cast<float>(1 - epoch * 0.95 / epochs);
}

int growth_target(int epoch, int epochs, int final_size, int initial_size) {
  int half = epochs / 2;
  if (half < 1) half = 1;
  double share = static_cast<double>(epoch - 1) * (final_size - initial_size) / half;
  // With 10 epochs and sizes 2 to 10, epoch 1 gives 2 and epoch 6 gives 5 * 8 / 5 + 2 = 10.
  return static_cast<int>(share + 2.0f);
}

struct sample_point {
  int low, high;  // the two old rows (or columns) sampled
  float weight;   // share of the high one
};

// Where new row i of a map of new_size samples the old map: 1 + (i - 1) / N * (N - 1), held
// at the old last row by the ceiling rule.
static sample_point sample_at(int i, int new_size) {
  float p = static_cast<float>(1 + static_cast<double>(i - 1) / new_size * (new_size - 1));
  sample_point point;
  point.low = static_cast<int>(floor(p));
  point.high = static_cast<int>(ceil(p));
  // For new_size 5, i = 5 gives p = 4.2; the old map has no row 5, so both samples take row 4 and
  // the weight cancels out.
  if (point.high == new_size) point.high = point.low;
  point.weight = static_cast<float>(p - point.low);
  return point;
}

void grow_map(som_map& map, float* scratch) {
  int new_size = map.size + 1;
  int old_size = map.size;
  size_t stride = static_cast<size_t>(map.final_size) + 1;
  map.size = new_size;
  for (int k = 0; k < map.length; ++k) {
    // The new values overwrite this layer in place, so its old values are saved first.
    for (int x = 1; x <= old_size; ++x) {
      for (int y = 1; y <= old_size; ++y) scratch[x * stride + y] = cell_value(map, x, y, k);
    }
    for (int x = 1; x <= new_size; ++x) {
      sample_point px = sample_at(x, new_size);
      double fx = px.weight;
      for (int y = 1; y <= new_size; ++y) {
        sample_point py = sample_at(y, new_size);
        double fy = py.weight;
        double sum = scratch[px.low * stride + py.low] * (1 - fx) * (1 - fy);
        sum += scratch[px.high * stride + py.low] * fx * (1 - fy);
        sum += scratch[px.low * stride + py.high] * (1 - fx) * fy;
        sum += scratch[px.high * stride + py.high] * fx * fy;
        cell_value(map, x, y, k) = static_cast<float>(sum);
      }
    }
  }
}

// Grows one step per call, however far ahead the target is.
bool grow_if_due(som_map& map, int target, float* scratch) {
  if (target <= map.size || map.size >= map.final_size) return false;
  grow_map(map, scratch);
  return true;
}
