// Random sets of vectors for the tests that compare a fast search with a plain one, in the
// kinds that give ties: real values, small integers (many equal distances), copies of earlier
// vectors, all vectors the same, values 0 or 1.
//   random_vectors    count vectors of length values of the kind
//   kind_name         for the messages of a failing test
//   fresh_seed        a seed from the system, printed so that a failing run can be repeated
//   vector_file_text  the vectors as the text of a vector file, labelled v0, v1, ...
#pragma once

#include <random>
#include <string>
#include <vector>

enum class vector_kind { real, small_integers, duplicates, identical, binary };

constexpr vector_kind all_vector_kinds[] = {vector_kind::real, vector_kind::small_integers,
                                            vector_kind::duplicates, vector_kind::identical,
                                            vector_kind::binary};

std::vector<std::vector<float>> random_vectors(std::mt19937& random, vector_kind kind, int count,
                                               int length);
const char* kind_name(vector_kind kind);
unsigned fresh_seed();
std::string vector_file_text(const std::vector<std::vector<float>>& vectors);
