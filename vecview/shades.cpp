#include "vecview/shades.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

int level_of(float s, int first, int last) {
  int level = first + static_cast<int>(static_cast<double>(last - first + 1) * s);
  return level < last ? level : last;
}

bool terminal_shades() {
  if (!isatty(STDOUT_FILENO)) return false;
  // Only the character type is taken from the user's locale; numbers stay in the C locale.
  if (!setlocale(LC_CTYPE, "")) return false;
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0;
  setlocale(LC_CTYPE, "C");
  return utf8;
}

namespace {

// Each level darkens one more of the three characters by one step, from left to right:
// blank, light, medium, dark, full.
const char shade_steps[13][4] = {
    "\x20\x20\x20", "\xB0\x20\x20", "\xB0\xB0\x20", "\xB0\xB0\xB0", "\xB1\xB0\xB0",
    "\xB1\xB1\xB0", "\xB1\xB1\xB1", "\xB2\xB1\xB1", "\xB2\xB2\xB1", "\xB2\xB2\xB2",
    "\xDB\xB2\xB2", "\xDB\xDB\xB2", "\xDB\xDB\xDB",
};

const char* unicode_of(char shade) {
  switch (static_cast<unsigned char>(shade)) {
    case 0xB0:
      return "\u2591";
    case 0xB1:
      return "\u2592";
    case 0xB2:
      return "\u2593";
    case 0xDB:
      return "\u2588";
    default:
      return " ";
  }
}

}  // namespace

void add_shade_cell(std::string& out, int level, bool unicode) {
  out += '|';
  if (!unicode) {
    out += shade_steps[level];
    return;
  }
  for (int i = 0; i < 3; ++i) out += unicode_of(shade_steps[level][i]);
}
