/*
 * Takes command words apart into a letter and a value, writing into argv when upper-casing and
 * moving the caller's index over a value that is a word of its own.
 */
#include "common/options.h"

#include <cstring>

#include "common/diagnostics.h"
#include "common/text.h"

char option_letter(const option_scheme& scheme, char** argv, int index) {
  char* word = argv[index];
  if (scheme.upper_case) upper_case(word);
  // strchr also finds the terminator, so an empty word needs its own test.
  if (word[0] == '\0' || !strchr(scheme.prefixes, word[0])) {
    error_exit("Invalid parameter \"%s\"", word);
  }
  return word[1];
}

const char* option_argument(int argc, char** argv, int* index) {
  const char* rest = skip_blanks(argv[*index] + 2);
  if (*rest) return rest;
  if (*index + 1 >= argc) error_exit("Missing argument for \"%s\"", argv[*index]);
  ++*index;
  return argv[*index];
}

void unknown_option(const option_scheme& scheme, const char* word) {
  error_exit(scheme.unknown_format, word);
}
