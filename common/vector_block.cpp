#include "common/vector_block.h"

#include <cstdlib>
#include <cstring>

#include "common/allocation.h"

vector_block make_vector_block(int capacity, int length) {
  vector_block block;
  block.capacity = capacity;
  block.length = length;
  block.stride = (static_cast<size_t>(capacity) + block_lanes - 1) / block_lanes * block_lanes;
  if (block.stride == 0) block.stride = block_lanes;
  if (block.stride > SIZE_MAX / sizeof(float) / static_cast<size_t>(length)) out_of_memory();
  block.values = checked_array<float>(block.stride * length);
  return block;
}

void set_block_vector(vector_block& block, int slot, const float* v) {
  for (int k = 0; k < block.length; ++k) block.values[k * block.stride + slot] = v[k];
}

void move_block_vector(vector_block& block, int from, int to) {
  for (int k = 0; k < block.length; ++k) {
    block.values[k * block.stride + to] = block.values[k * block.stride + from];
  }
}

void free_vector_block(vector_block& block) {
  free(block.values);
  block.values = nullptr;
}

typedef float float4 __attribute__((vector_size(16)));
typedef double double4 __attribute__((vector_size(32)));

constexpr int lanes = 4;
constexpr int chains = block_lanes / lanes;

// On x86-64 the loop is compiled twice, for AVX2 and for any processor, and the loader picks.
#if defined(__x86_64__)
#define WIDEST_TARGET __attribute__((target_clones("avx2", "default")))
#else
#define WIDEST_TARGET
#endif

// One run of block_lanes slots: the sums stay in registers across all components, in chains of
// four lanes that are independent, so the conversions of one chain overlap the others.
WIDEST_TARGET static void lane_distances(const float* slots, size_t stride, int length,
                                         const float* v, float* out) {
  float4 sum[chains];
  for (int c = 0; c < chains; ++c) sum[c] = float4{0, 0, 0, 0};
  for (int k = 0; k < length; ++k, slots += stride) {
    float component = v[k];
    for (int c = 0; c < chains; ++c) {
      float4 m;
      memcpy(&m, slots + c * lanes, sizeof m);
      float4 difference = m - component;
      double4 wide = __builtin_convertvector(difference, double4);
      double4 total = __builtin_convertvector(sum[c], double4) + wide * wide;
      sum[c] = __builtin_convertvector(total, float4);
    }
  }
  for (int c = 0; c < chains; ++c) memcpy(out + c * lanes, &sum[c], sizeof sum[c]);
}

void block_distances(const vector_block& block, const float* v, int first, int last, float* out) {
  int slot = first;
  for (; slot + block_lanes <= last; slot += block_lanes) {
    lane_distances(block.values + slot, block.stride, block.length, v, out + slot);
  }
  // The rest one at a time: the difference is formed as a - b with a the block's slot, as
  // the runs above do; its sign does not change the square.
  for (; slot < last; ++slot) {
    float sum = 0;
    for (int k = 0; k < block.length; ++k) {
      float difference = block.values[k * block.stride + slot] - v[k];
      sum = static_cast<float>(sum + static_cast<double>(difference) * difference);
    }
    out[slot] = sum;
  }
}
