#include "common/vector_block.h"

#include <cstdlib>
#include <cstring>

#include "common/allocation.h"
#include "common/vector_block_kernels.h"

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

// The portable loop: in each run the sums stay in registers across all components, in chains
// of four lanes that are independent, so the conversions of one chain overlap the others.
void block_runs_portable(const float* slots, size_t stride, int length, const float* v, int runs,
                         float* out) {
  for (int run = 0; run < runs; ++run, slots += block_lanes, out += block_lanes) {
    float4 sum[chains];
    for (int c = 0; c < chains; ++c) sum[c] = float4{0, 0, 0, 0};
    const float* plane = slots;
    for (int k = 0; k < length; ++k, plane += stride) {
      float component = v[k];
      for (int c = 0; c < chains; ++c) {
        float4 m;
        memcpy(&m, plane + c * lanes, sizeof m);
        float4 difference = m - component;
        double4 wide = __builtin_convertvector(difference, double4);
        double4 total = __builtin_convertvector(sum[c], double4) + wide * wide;
        sum[c] = __builtin_convertvector(total, float4);
      }
    }
    for (int c = 0; c < chains; ++c) memcpy(out + c * lanes, &sum[c], sizeof sum[c]);
  }
}

// The runs of block_lanes slots from first on, in the widest loop that the processor runs.
static void block_runs(const vector_block& block, const float* v, int first, int runs, float* out) {
#if defined(__x86_64__)
  // The processor's features may be asked before the library's own constructor has read them.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) {
    block_runs_avx512(block.values + first, block.stride, block.length, v, runs, out + first);
    return;
  }
  if (__builtin_cpu_supports("avx2")) {
    block_runs_avx2(block.values + first, block.stride, block.length, v, runs, out + first);
    return;
  }
#endif
  block_runs_portable(block.values + first, block.stride, block.length, v, runs, out + first);
}

void block_distances(const vector_block& block, const float* v, int first, int last, float* out) {
  int runs = (last - first) / block_lanes;
  block_runs(block, v, first, runs, out);
  int slot = first + runs * block_lanes;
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
