// Writes the vector files of the scale benchmark. A fixed seed gives the same file on every
// machine.
//   make_blobs OUTPUT blobs COUNT LENGTH [SEED]    vectors around 10 random centres, each
//                                                  value the centre's plus normal noise
//   make_blobs OUTPUT binary COUNT LENGTH [SEED]   values 0 or 1: a set full of equal distances
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The C standard's portable generator, so the files do not depend on the library.
static uint32_t state = 1994;

static double uniform() {
  state = state * 1103515245u + 12345u;
  uint32_t high = (state >> 16) & 0x7FFF;
  state = state * 1103515245u + 12345u;
  uint32_t low = (state >> 16) & 0x7FFF;
  return ((high << 15 | low) + 0.5) / 1073741824.0;
}

// Box and Muller's transform.
static double normal() {
  return sqrt(-2 * log(uniform())) * cos(6.283185307179586 * uniform());
}

int main(int argc, char** argv) {
  if (argc < 5 || (strcmp(argv[2], "blobs") != 0 && strcmp(argv[2], "binary") != 0)) {
    fprintf(stderr, "usage: %s OUTPUT blobs|binary COUNT LENGTH [SEED]\n", argv[0]);
    return 1;
  }
  bool blobs = strcmp(argv[2], "blobs") == 0;
  long count = atol(argv[3]);
  int length = atoi(argv[4]);
  if (argc > 5) state = static_cast<uint32_t>(atol(argv[5]));
  if (count < 1 || length < 1) {
    fprintf(stderr, "%s: COUNT and LENGTH must be at least 1\n", argv[0]);
    return 1;
  }
  FILE* out = fopen(argv[1], "w");
  if (!out) {
    perror(argv[1]);
    return 1;
  }
  const int centres = 10;
  std::vector<double> centre(static_cast<size_t>(centres) * length);
  for (double& c : centre) c = 20 * uniform() - 10;
  fprintf(out, "%d\n", length);
  for (long v = 0; v < count; ++v) {
    fprintf(out, "v%ld\n", v);
    const double* c = &centre[static_cast<size_t>(v % centres) * length];
    for (int k = 0; k < length; ++k) {
      if (blobs) {
        fprintf(out, "%.6f\n", c[k] + normal());
      } else {
        fprintf(out, "%d\n", uniform() < 0.5 ? 0 : 1);
      }
    }
  }
  if (fclose(out) != 0) {
    perror(argv[1]);
    return 1;
  }
  return 0;
}
