#include "common/line_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/text.h"

static constexpr size_t buffer_size = 1 << 16;

// Offset of the first newline or NUL byte in text[0..length), or length when there is none.
// Sixteen bytes at a time where the vector instructions are there, else eight: in a word, a
// byte is zero where the word has the searched value, and the lowest flagged byte is always a
// true match.
static size_t find_line_stop(const char* text, size_t length) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i newlines = _mm_set1_epi8('\n'), zeros = _mm_setzero_si128();
  for (; i + 16 <= length; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    int found = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, newlines), _mm_cmpeq_epi8(block, zeros)));
    if (found) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found)));
  }
#endif
  constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    memcpy(&word, text + i, 8);
    uint64_t newlines = word ^ (ones * '\n');
    uint64_t found = ((newlines - ones) & ~newlines & highs) | ((word - ones) & ~word & highs);
    if (found) return i + static_cast<size_t>(__builtin_ctzll(found)) / 8;
  }
  while (i < length && text[i] != '\n' && text[i] != '\0') ++i;
  return i;
}

void attach_data_stream(line_reader& reader, FILE* stream, const char* name) {
  reader.stream = stream;
  reader.file_name = name;
  reader.line_number = 0;
  reader.line = nullptr;
  reader.length = 0;
  // One byte more than a fill, so a last line without a newline can still be terminated.
  if (!reader.buffer) reader.buffer = static_cast<char*>(checked_malloc(buffer_size + 1));
  reader.buffer_start = reader.buffer_end = 0;
  reader.at_end = false;
}

void open_data_file(line_reader& reader, const char* name) {
  FILE* stream = fopen(name, "r");
  if (!stream) error_exit(reader.settings.not_found_format, name);
  attach_data_stream(reader, stream, name);
}

void rewind_data_file(line_reader& reader) {
  rewind(reader.stream);
  reader.buffer_start = reader.buffer_end = 0;
  reader.at_end = false;
  reader.line_number = 0;
}

void close_data_file(line_reader& reader) {
  fclose(reader.stream);
  reader.stream = nullptr;
}

static void append_to_long_line(line_reader& reader, size_t used, const char* piece,
                                size_t length) {
  if (used + length + 1 > reader.long_capacity) {
    size_t capacity = reader.long_capacity ? reader.long_capacity : 256;
    while (capacity < used + length + 1) capacity *= 2;
    reader.long_line = static_cast<char*>(checked_realloc(reader.long_line, capacity));
    reader.long_capacity = capacity;
  }
  memcpy(reader.long_line + used, piece, length);
}

// The next physical line without its newline, NUL-terminated; false at the end of the file.
// The length counts the text up to a NUL byte in the line, which ends it early. A line that
// lies whole in the read buffer is handed over in place; a read error counts as the end of the
// file.
[[gnu::always_inline]] static inline bool next_physical_line(line_reader& reader, char** text,
                                                             size_t* length) {
  size_t used = 0;
  bool spanning = false;
  for (;;) {
    if (reader.buffer_start < reader.buffer_end) {
      char* begin = reader.buffer + reader.buffer_start;
      size_t available = reader.buffer_end - reader.buffer_start;
      // A NUL ends the text of a line early; the line itself still ends at its newline.
      size_t stop = find_line_stop(begin, available);
      char* newline = nullptr;
      if (stop < available && begin[stop] == '\n') {
        newline = begin + stop;
      } else if (stop < available) {
        newline = static_cast<char*>(memchr(begin + stop, '\n', available - stop));
      }
      size_t piece = newline ? static_cast<size_t>(newline - begin) : available;
      reader.buffer_start += newline ? piece + 1 : piece;
      if (newline && !spanning) {
        *newline = '\0';
        *text = begin;
        *length = stop;
        return true;
      }
      append_to_long_line(reader, used, begin, piece);
      used += piece;
      spanning = true;
      if (newline) break;
    }
    if (reader.at_end) {
      if (!spanning) return false;
      break;
    }
    size_t got = fread(reader.buffer, 1, buffer_size, reader.stream);
    reader.buffer_start = 0;
    reader.buffer_end = got;
    if (got == 0) reader.at_end = true;
  }
  reader.long_line[used] = '\0';
  *text = reader.long_line;
  *length = strnlen(reader.long_line, used);
  return true;
}

// Cuts the comment and the blanks at both ends of text[0..length), which holds no NUL byte;
// returns the start of what remains and its length through *kept.
[[gnu::always_inline]] static inline char* trim_span(char* text, size_t length,
                                                     comment_rule comments, size_t* kept) {
  if (comments == comment_rule::hash_word) {
    for (size_t i = 0; i < length; ++i) {
      if (text[i] == '#' && (i == 0 || is_blank(text[i - 1]))) {
        length = i;
        break;
      }
    }
  }
  while (length > 0 && is_blank(text[length - 1])) --length;
  text[length] = '\0';
  char* start = text;
  while (is_blank(*start)) ++start;
  if (comments == comment_rule::whole_line && *start == '#') start = text + length;
  *kept = static_cast<size_t>(text + length - start);
  return start;
}

bool read_data_line(line_reader& reader, bool must_have) {
  char* text;
  size_t length;
  while (next_physical_line(reader, &text, &length)) {
    ++reader.line_number;
    size_t kept;
    char* start = trim_span(text, length, reader.settings.comments, &kept);
    if (kept > 0) {
      reader.line = start;
      reader.length = kept;
      return true;
    }
  }
  if (must_have) error_exit("Unexpected end of file in \"%s\"", reader.file_name);
  return false;
}

size_t trim_line(char* text, comment_rule comments) {
  size_t kept;
  char* start = trim_span(text, strlen(text), comments, &kept);
  memmove(text, start, kept + 1);
  return kept;
}
