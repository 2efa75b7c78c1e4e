// Character rules shared by the readers and the option scheme (C locale, whatever the user has).
//   is_blank       space, tab, newline, vertical tab, form feed, carriage return; never >= 0x80
//   skip_blanks    first character that is not blank
//   upper_case     ASCII letters upper-cased in place
#pragma once

inline bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline const char* skip_blanks(const char* text) {
  while (is_blank(*text)) ++text;
  return text;
}

inline void upper_case(char* text) {
  for (; *text; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}
