// The option scheme of the programs that take options: each word is a prefix character and a
// letter, and a value-taking option takes the rest of its word or else the next word.
//   option_letter     the letter of argv[index]: upper-cases the word first when the scheme says
//                     so; a word without a prefix gives "Invalid parameter \"%s\""
//   option_argument   the value text of the option in argv[*index]; may advance *index;
//                     "Missing argument for \"%s\"" when the option is the last word
//   unknown_option    the scheme's report for a letter the program does not know
#pragma once

struct option_scheme {
  const char* prefixes;        // the characters an option word may begin with
  bool upper_case;             // each examined word is upper-cased in place first
  const char* unknown_format;  // report for an unknown letter, one %s for the word
};

char option_letter(const option_scheme& scheme, char** argv, int index);
const char* option_argument(int argc, char** argv, int* index);
[[noreturn]] void unknown_option(const option_scheme& scheme, const char* word);
