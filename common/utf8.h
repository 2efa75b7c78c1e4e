// UTF-8, as the font counts characters and the error report tells text from control bytes.
//   utf8_sequence  the length of the UTF-8 sequence at a text and its code point, or 0 when
//                  none begins there (overlong forms, surrogates and code points past U+10FFFF
//                  included)
#pragma once

inline int utf8_sequence(const unsigned char* text, unsigned* code) {
  unsigned c = text[0];
  int length;
  unsigned minimum;
  if (c < 0x80) {
    *code = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    length = 2;
    minimum = 0x80;
    *code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    minimum = 0x800;
    *code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    minimum = 0x10000;
    *code = c & 0x07;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    *code = (*code << 6) | (text[i] & 0x3F);
  }
  if (*code < minimum || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return 0;
  return length;
}
