// The SVG back end. The drawing operations are noted as the primitives draw them and written at
// the key wait as an SVG drawing of the screen's size. Pixel (x, y) is the unit square from
// (x, y) to (x + 1, y + 1), so a line of pixels becomes a stroke through the pixels' centres,
// reaching half a pixel beyond its end points as the pixels do. Consecutive operations of the
// same kind, colour and stroke share one path; a text is an element of its own. Numbers are
// written digit by digit, so the same picture always gives the same bytes in any locale.
// Everything is held until the file is written, as colour numbers: the colours are those of
// the registers at that moment.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "bgi/back_ends.h"
#include "bgi/characters.h"
#include "bgi/graphics.h"
#include "bgi/screen_state.h"
#include "common/replace_file.h"

namespace {

constexpr int cell = 8;
constexpr double pi = 3.14159265358979323846;

// The font that stands in for the 8x8 cells: 10 pixels high, a monospace font's characters are
// 6 pixels apart (0.6 of the size), and 2 pixels of spacing make the 8 of a cell. The capitals
// of the cells stand on row 7, so the baseline is 7 pixels below the cell's top; the character
// starts 1 pixel into its cell so that it sits in the middle of the 8.
constexpr const char* font_attributes =
    "font-family=\"monospace\" font-size=\"10\" letter-spacing=\"2\"";
constexpr int baseline = 7;
constexpr int glyph_inset = 1;

enum class item_kind { stroke, fill, text };

struct svg_item {
  item_kind kind = item_kind::stroke;
  int color = 0;     // the colour number, shown through its register when the file is written
  int width = 0;     // strokes: 1 or 3
  std::string dash;  // strokes: the stroke-dasharray, "" for solid
  std::vector<std::string> shapes;  // strokes and fills: the path data of each operation
  std::string text;                 // texts: the characters as XML text
  int x = 0, y = 0;                 // texts: the top left corner of the first cell written
};

// The operations noted on the thread's screen (see bgi_screen).
thread_local bool noting = false;
thread_local std::vector<svg_item> items;

// A coordinate to the thousandth of a pixel, without trailing zeros.
void append_number(std::string& out, double value) {
  long long thousandths = std::llround(value * 1000);
  if (thousandths < 0) {
    out += '-';
    thousandths = -thousandths;
  }
  out += std::to_string(thousandths / 1000);
  int fraction = static_cast<int>(thousandths % 1000);
  if (fraction == 0) return;
  out += '.';
  for (int digit = 100; fraction != 0; digit /= 10) {
    out += static_cast<char>('0' + fraction / digit);
    fraction %= digit;
  }
}

void append_point(std::string& out, char command, double x, double y) {
  out += command;
  append_number(out, x);
  out += ' ';
  append_number(out, y);
}

// Only what reaches the screen is noted; whatever lies wholly outside it adds nothing.
bool off_screen(double left, double top, double right, double bottom) {
  return right < 0 || bottom < 0 || left > bgi_screen.width || top > bgi_screen.height;
}

// The path data of a new stroke or fill, added to the last item when that is of the same kind
// and look, else to a new one.
std::string& new_shape(item_kind kind, int color, int width, const std::string& dash) {
  if (items.empty() || items.back().kind != kind || items.back().color != color ||
      items.back().width != width || items.back().dash != dash) {
    svg_item& item = items.emplace_back();
    item.kind = kind;
    item.color = color;
    item.width = width;
    item.dash = dash;
  }
  return items.back().shapes.emplace_back();
}

// An operation that a later one of the same shape, stroke and dots covers whole is seen neither
// in the pixels nor in the drawing. It is left out, so that the anti-aliased edges of lines
// drawn again and again do not add up to more than the pixels show.
std::vector<std::vector<bool>> hidden_shapes() {
  std::unordered_set<std::string> later;
  std::vector<std::vector<bool>> hidden(items.size());
  for (size_t i = items.size(); i-- > 0;) {
    const svg_item& item = items[i];
    hidden[i].assign(item.shapes.size(), false);
    std::string look = item.kind == item_kind::fill
                           ? "fill "
                           : "stroke " + std::to_string(item.width) + " " + item.dash + " ";
    for (size_t k = item.shapes.size(); k-- > 0;) {
      hidden[i][k] = !later.insert(look + item.shapes[k]).second;
    }
  }
  return hidden;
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

// One character as XML text that can only ever be text: the markup characters as entities, a
// control character as its picture (U+2400 on, so it stays visible in its cell), and what XML
// cannot hold or would not show (C1 controls, U+FFFE, U+FFFF) as the replacement character.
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
  } else if ((code >= 0x80 && code < 0xA0) || code == 0xFFFE || code == 0xFFFF) {
    code = 0xFFFD;
  }
  append_utf8(out, code);
}

void append_color(std::string& out, int color) {
  unsigned char rgb[3];
  shown_rgb(color, rgb);
  char hex[8];
  snprintf(hex, sizeof hex, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  out += hex;
}

void append_element(std::string& out, const svg_item& item, const std::vector<bool>& hidden) {
  if (std::find(hidden.begin(), hidden.end(), false) == hidden.end()) return;
  if (item.kind == item_kind::fill) {
    out += "<path fill=\"";
    append_color(out, item.color);
  } else {
    out += "<path fill=\"none\" stroke=\"";
    append_color(out, item.color);
    out += "\" stroke-width=\"" + std::to_string(item.width);
    if (!item.dash.empty()) out += "\" stroke-dasharray=\"" + item.dash;
  }
  out += "\" d=\"";
  for (size_t k = 0; k < item.shapes.size(); ++k) {
    if (!hidden[k]) out += item.shapes[k];
  }
  out += "\"/>\n";
}

// Consecutive texts of one colour share a group that gives their colour and font.
void append_texts(std::string& out, size_t& i) {
  int color = items[i].color;
  out += "<g fill=\"";
  append_color(out, color);
  out += "\" ";
  out += font_attributes;
  out += ">\n";
  for (; i < items.size() && items[i].kind == item_kind::text && items[i].color == color; ++i) {
    out += "<text x=\"" + std::to_string(items[i].x + glyph_inset) + "\" y=\"" +
           std::to_string(items[i].y + baseline) + "\">" + items[i].text + "</text>\n";
  }
  out += "</g>\n";
}

std::string svg_document() {
  std::string width = std::to_string(bgi_screen.width);
  std::string height = std::to_string(bgi_screen.height);
  // Spaces in labels are kept as they are drawn: one cell each.
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
      "\" xml:space=\"preserve\">\n";
  if (*bgi_window_title) {
    out += "<title>";
    for (unsigned code : characters_of(bgi_window_title)) append_xml_character(out, code);
    out += "</title>\n";
  }
  out += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"";
  append_color(out, 0);
  out += "\"/>\n";
  std::vector<std::vector<bool>> hidden = hidden_shapes();
  for (size_t i = 0; i < items.size();) {
    if (items[i].kind == item_kind::text) {
      append_texts(out, i);
    } else {
      append_element(out, items[i], hidden[i]);
      ++i;
    }
  }
  out += "</svg>\n";
  return out;
}

// An arc of the given radius (at least 1) and stroke width about the centre pixel's middle; the
// stroke reaches half a pixel beyond both end points along the circle and runs in pieces of at
// most a quarter turn, so that every piece is drawn the short way round.
void note_arc(int x, int y, int start_angle, long long end_angle, int radius, int width,
              int color) {
  constexpr double degree = pi / 180;
  double cx = x + 0.5, cy = y + 0.5, overhang = 0.5 / radius;
  double span =
      std::fmin((end_angle - static_cast<double>(start_angle)) * degree + 2 * overhang, 2 * pi);
  double from = start_angle * degree - overhang;
  int pieces = std::max(1, static_cast<int>(std::ceil(span / (pi / 2))));
  std::string& data = new_shape(item_kind::stroke, color, width, "");
  // Screen y runs downward: a counter-clockwise arc on the screen has sweep flag 0.
  append_point(data, 'M', cx + radius * std::cos(from), cy - radius * std::sin(from));
  for (int k = 1; k <= pieces; ++k) {
    double angle = from + span * k / pieces;
    data += 'A' + std::to_string(radius) + ' ' + std::to_string(radius) + " 0 0 0 ";
    append_number(data, cx + radius * std::cos(angle));
    data += ' ';
    append_number(data, cy - radius * std::sin(angle));
  }
}

}  // namespace

void start_svg_picture() {
  items.clear();
  noting = true;
}

void stop_svg_picture() {
  noting = false;
  items.clear();
  items.shrink_to_fit();
}

// The pixels of a line advance one pixel a step along its main direction, so the stroke reaches
// half a step beyond the end points, and the dots (two pixels on, two off from the first end)
// are two steps long. A thick line's three rows of pixels become a stroke 3 wide.
void svg_line(long long x1, long long y1, long long x2, long long y2, int color, int thickness,
              bool dotted) {
  if (!noting) return;
  double reach = thickness / 2.0 + 1;
  if (off_screen(std::fmin(x1, x2) - reach, std::fmin(y1, y2) - reach, std::fmax(x1, x2) + reach,
                 std::fmax(y1, y2) + reach)) {
    return;
  }
  double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  double steps = std::fmax(std::fabs(dx), std::fabs(dy));
  // A line of one pixel is a step along x, as its thick form is three pixels in a column.
  double ux = steps == 0 ? 1 : dx / steps, uy = steps == 0 ? 0 : dy / steps;
  std::string dash;
  if (dotted) {
    double step = steps == 0 ? 1 : std::hypot(dx, dy) / steps;
    append_number(dash, 2 * step);
    dash += ' ';
    append_number(dash, 2 * step);
  }
  std::string& data = new_shape(item_kind::stroke, color, thickness, dash);
  double end_x = x2 + 0.5 + ux / 2, end_y = y2 + 0.5 + uy / 2;
  append_point(data, 'M', x1 + 0.5 - ux / 2, y1 + 0.5 - uy / 2);
  if (uy == 0) {
    data += 'H';
    append_number(data, end_x);
  } else if (ux == 0) {
    data += 'V';
    append_number(data, end_y);
  } else {
    append_point(data, 'L', end_x, end_y);
  }
}

// A thick arc's pixels lie on the radii r - 1 to r + 1: a stroke 3 wide on radius r, or, for
// radius 0, the centre pixel and the arc of radius 1.
void svg_arc(int x, int y, int start_angle, long long end_angle, int radius, int color,
             int thickness) {
  if (!noting) return;
  double reach = radius + thickness / 2.0 + 2;
  if (off_screen(x - reach, y - reach, x + reach, y + reach)) return;
  if (radius > 0) {
    note_arc(x, y, start_angle, end_angle, radius, thickness, color);
    return;
  }
  svg_line(x, y, x, y, color, NORM_WIDTH, false);
  if (thickness == THICK_WIDTH) note_arc(x, y, start_angle, end_angle, 1, NORM_WIDTH, color);
}

void svg_bar(int left, int top, int right, int bottom, int color) {
  if (!noting) return;
  double past_right = right + 1.0, past_bottom = bottom + 1.0;
  if (off_screen(left, top, past_right, past_bottom)) return;
  std::string& data = new_shape(item_kind::fill, color, 0, "");
  append_point(data, 'M', left, top);
  data += 'H';
  append_number(data, past_right);
  data += 'V';
  append_number(data, past_bottom);
  data += 'H';
  append_number(data, left);
  data += 'Z';
}

// The text layer passes only the characters whose cells reach the screen, as only they are drawn.
void svg_text(int left, int top, const std::vector<unsigned>& codes, int color) {
  if (!noting || codes.empty()) return;
  svg_item& item = items.emplace_back();
  item.kind = item_kind::text;
  item.color = color;
  item.x = left;
  item.y = top;
  for (unsigned code : codes) append_xml_character(item.text, code);
}

std::string svg_picture() {
  return svg_document();
}

bool write_svg_picture(const char* path) {
  std::string svg = svg_document();
  replacement file;
  if (!open_replacement(path, &file)) return false;
  if (fwrite(svg.data(), 1, svg.size(), file.file) != svg.size()) {
    abandon_replacement(&file);
    return false;
  }
  return commit_replacement(&file);
}
