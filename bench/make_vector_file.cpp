// Writes a large vector file for the throughput benchmark: labelled vectors of values between
// -1 and 2 with six decimals, a comment line now and then. A fixed seed gives the same file on
// every machine.
//   make_vector_file OUTPUT [VECTORS [LENGTH [SEED]]]   defaults 200000 vectors of 50 values
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The C standard's portable generator, so the file does not depend on the library.
static uint32_t next_random(uint32_t& state) {
  state = state * 1103515245u + 12345u;
  return (state >> 16) & 0x7FFF;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s OUTPUT [VECTORS [LENGTH [SEED]]]\n", argv[0]);
    return 1;
  }
  long vectors = argc > 2 ? atol(argv[2]) : 200000;
  int length = argc > 3 ? atoi(argv[3]) : 50;
  uint32_t state = argc > 4 ? static_cast<uint32_t>(atol(argv[4])) : 1994;
  FILE* out = fopen(argv[1], "w");
  if (!out) {
    perror(argv[1]);
    return 1;
  }
  static char buffer[1 << 20];
  setvbuf(out, buffer, _IOFBF, sizeof buffer);
  fprintf(out, "# benchmark vectors: %ld of %d values\n%d\n", vectors, length, length);
  for (long v = 0; v < vectors; ++v) {
    if (v % 1000 == 0) fprintf(out, "\n# vectors %ld and on\n", v);
    fprintf(out, "vector_%ld\n", v);
    for (int k = 0; k < length; ++k) {
      uint32_t bits = next_random(state) << 15 | next_random(state);
      fprintf(out, "%.6f\n", bits / 1073741824.0 * 3 - 1);
    }
  }
  if (fclose(out) != 0) {
    perror(argv[1]);
    return 1;
  }
  return 0;
}
