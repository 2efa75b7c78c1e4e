/*
 * Formats into a 256-byte stack buffer first; only a text that does not fit is formatted again,
 * straight into the string.
 */
#include "common/append_format.h"

#include <cstdarg>
#include <cstdio>

void append_format(std::string& out, const char* format, ...) {
  char small[256];
  va_list arguments;
  va_start(arguments, format);
  int length = vsnprintf(small, sizeof small, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  if (static_cast<size_t>(length) < sizeof small) {
    out.append(small, static_cast<size_t>(length));
    return;
  }
  size_t start = out.size();
  // One byte more for the null that vsnprintf writes; the last resize cuts it off.
  out.resize(start + static_cast<size_t>(length) + 1);
  // The first pass used up the argument list, so it is started anew.
  va_start(arguments, format);
  vsnprintf(&out[start], static_cast<size_t>(length) + 1, format, arguments);
  va_end(arguments);
  out.resize(start + static_cast<size_t>(length));
}
