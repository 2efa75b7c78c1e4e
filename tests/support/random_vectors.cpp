/*
 * Makes test vectors from a caller's generator and writes them out as text. The generator advances
 * with each draw, so the same seed and the same order of calls give the same vectors.
 */
#include "tests/support/random_vectors.h"

#include <cstdio>

std::vector<std::vector<float>> random_vectors(std::mt19937& random, vector_kind kind, int count,
                                               int length) {
  std::uniform_real_distribution<float> real(-10, 10);
  std::uniform_int_distribution<int> small(-2, 2);
  std::vector<std::vector<float>> vectors(count, std::vector<float>(length));
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < length; ++k) {
      switch (kind) {
        case vector_kind::real:
          vectors[i][k] = real(random);
          break;
        case vector_kind::small_integers:
          vectors[i][k] = static_cast<float>(small(random));
          break;
        case vector_kind::duplicates:
          vectors[i][k] = real(random);
          break;
        case vector_kind::identical:
          // Vector 0 is drawn in full before the others read it.
          vectors[i][k] = i == 0 ? real(random) : vectors[0][k];
          break;
        case vector_kind::binary:
          vectors[i][k] = static_cast<float>(random() % 2);
          break;
      }
    }
    // Two of three vectors copy an earlier one.
    if (kind == vector_kind::duplicates && i > 0 && random() % 3 != 0) {
      // The remainder picks a finished vector, 0 to i - 1: at i = 3 a draw of 7 copies vector 1.
      // That one may itself be a copy, so groups of equal vectors grow.
      vectors[i] = vectors[random() % i];
    }
  }
  return vectors;
}

const char* kind_name(vector_kind kind) {
  switch (kind) {
    case vector_kind::real:
      return "real";
    case vector_kind::small_integers:
      return "small integers";
    case vector_kind::duplicates:
      return "duplicates";
    case vector_kind::identical:
      return "identical";
    case vector_kind::binary:
      return "binary";
  }
  return "";
}

unsigned fresh_seed() {
  unsigned seed = std::random_device{}();
  std::printf("random seed %u\n", seed);
  return seed;
}

std::string vector_file_text(const std::vector<std::vector<float>>& vectors) {
  // The first line is the vector length; an empty set has none to take, so 1 stands there.
  std::string text = std::to_string(vectors.empty() ? 1 : vectors[0].size()) + "\n";
  for (size_t v = 0; v < vectors.size(); ++v) {
    text += "v" + std::to_string(v) + "\n";
    // Six decimals are written: 0.12345678 becomes 0.123457.
    for (float value : vectors[v]) text += std::to_string(value) + "\n";
  }
  return text;
}
