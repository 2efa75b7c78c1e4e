// Every character of a label is placed on its own, one pixel right of its cell's left edge, so
// the advance is 8 pixels whatever the font's, in every viewer that reads a list of positions. A
// viewer that reads only the first position (rsvg-convert) advances by the font's own width plus
// the letter spacing: 8 pixels for the 0.6-em fonts of the list. Wide characters start a text chunk
// of their own there, as their advance is a full em.
//
// The size and baseline fit a monospace font's ink into the 8-pixel row: accents on capitals
// reach up to 1.0 em above the baseline and descenders 0.25 em below it, and 1.25 em of 6.4
// pixels is the 8 of a cell. A wide character is then 6.4 pixels wide, within its cell too.
#include "bgi/svg_text.h"

#include <algorithm>
#include <iterator>

const char* const svg_font_attributes =
    "font-family=\"'DejaVu Sans Mono', 'Liberation Mono', 'Noto Sans Mono', Menlo, "
    "'Courier New', monospace\" font-size=\"6.4\" letter-spacing=\"4.16\"";

namespace {

constexpr int cell = 8;

struct code_range {
  unsigned first, last;
};

// The format characters (general category Cf) of Unicode 15: the bidirectional controls, the
// joiners and invisible operators, the byte-order mark, the tags and the like, which a viewer
// would apply or leave invisible where the screen shows a box.
constexpr code_range format_characters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// The East Asian wide and fullwidth characters of Unicode 15, neighbouring ranges joined where
// only unassigned code points lie between them.
constexpr code_range wide_characters[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x3247},   {0x3250, 0x4DBF},   {0x4E00, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x16FF0, 0x16FF1},
    {0x17000, 0x18CFF}, {0x18D00, 0x18D08}, {0x1AFF0, 0x1AFFE}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A},
    {0x1F200, 0x1F265}, {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C},
    {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0},
    {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5},
    {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF},
    {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0},
    {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAF8},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <size_t n>
bool in_ranges(const code_range (&ranges)[n], unsigned code) {
  const code_range* found =
      std::lower_bound(std::begin(ranges), std::end(ranges), code,
                       [](const code_range& range, unsigned c) { return range.last < c; });
  return found != std::end(ranges) && found->first <= code;
}

void append_utf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The x of each character from first up to end, as a list of positions.
void append_positions(std::string& out, int left, size_t first, size_t end) {
  out += " x=\"";
  for (size_t i = first; i < end; ++i) {
    if (i > first) out += ' ';
    out += std::to_string(left + static_cast<long long>(i) * cell);
  }
  out += '"';
}

// The end of the run of characters that starts at first: a wide character stands alone,
// narrow ones run on up to the next wide one.
size_t run_end(const std::vector<unsigned>& codes, size_t first) {
  if (wide_character(codes[first])) return first + 1;
  size_t end = first;
  while (end < codes.size() && !wide_character(codes[end])) ++end;
  return end;
}

}  // namespace

void append_xml_character(std::string& out, unsigned code) {
  switch (code) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    case '\'':
      out += "&apos;";
      return;
  }
  if (code < 0x20) {
    code += 0x2400;
  } else if (code == 0x7F) {
    code = 0x2421;
  } else if ((code >= 0x80 && code < 0xA0) || code == 0xFFFE || code == 0xFFFF ||
             in_ranges(format_characters, code)) {
    code = 0xFFFD;
  }
  append_utf8(out, code);
}

bool wide_character(unsigned code) {
  return in_ranges(wide_characters, code);
}

// The pixel of inset and the baseline, once for a group of labels, so that each label's positions
// are whole numbers; the baseline lies 6.4 pixels below the top of the cells.
std::string svg_label_placement(int top) {
  long long tenths = static_cast<long long>(top) * 10 + 64;
  std::string sign = tenths < 0 ? "-" : "";
  long long size = tenths < 0 ? -tenths : tenths;
  return "transform=\"translate(1 " + sign + std::to_string(size / 10) + "." +
         std::to_string(size % 10) + ")\"";
}

void append_label(std::string& out, int left, int top, const std::vector<unsigned>& codes) {
  if (codes.empty()) return;
  out += "<text";
  size_t end = run_end(codes, 0);
  append_positions(out, left, 0, end);
  if (top != 0) out += " y=\"" + std::to_string(top) + "\"";
  out += '>';
  for (size_t i = 0; i < end; ++i) append_xml_character(out, codes[i]);
  for (size_t first = end; first < codes.size(); first = end) {
    end = run_end(codes, first);
    out += "<tspan";
    append_positions(out, left, first, end);
    out += '>';
    for (size_t i = first; i < end; ++i) append_xml_character(out, codes[i]);
    out += "</tspan>";
  }
  out += "</text>\n";
}
