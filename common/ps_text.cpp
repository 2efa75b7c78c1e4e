/*
 * Copies text byte by byte up to its NUL, escaping what PostScript strings or comment lines cannot
 * hold.
 */
#include "common/ps_text.h"

#include <cstdio>

std::string escape_ps_label(const char* label) {
  std::string escaped;
  append_ps_label(escaped, label);
  return escaped;
}

void append_ps_label(std::string& out, const char* label) {
  for (const char* p = label; *p; ++p) {
    if (*p == '(' || *p == ')' || *p == '\\') out += '\\';
    out += *p;
  }
}

std::string ps_comment_text(const char* text) {
  std::string safe;
  // Read as signed char, UTF-8 bytes would be negative, compare below 0x20 and be escaped.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 0x20 || *p == 0x7F) {
      char escape[5];
      snprintf(escape, sizeof escape, "\\%03o", *p);
      safe += escape;
    } else {
      safe += static_cast<char>(*p);
    }
  }
  return safe;
}
