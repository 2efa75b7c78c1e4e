// The SVG back end. The drawing operations are noted as the primitives draw them and written at
// the key wait as an SVG drawing of the screen's size. Pixel (x, y) is the unit square from
// (x, y) to (x + 1, y + 1), so a line of pixels becomes a stroke through the pixels' centres,
// reaching half a pixel beyond its end points as the pixels do. Numbers are written digit by
// digit, so the same picture always gives the same bytes in any locale. Everything is held
// until the file is written, as colour numbers: the colours are those of the registers at that
// moment.
//
// The operations are painted in layers (bgi/svg_layers.h): within a layer, every operation of
// one look is part of one element, bars, lines and texts alike, so that a grid of cells costs an
// element a colour rather than three an operation. Bars and lines along an axis cover whole
// pixels; their union is written anew, dots and all (bgi/svg_paths.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "bgi/back_ends.h"
#include "bgi/characters.h"
#include "bgi/graphics.h"
#include "bgi/screen_state.h"
#include "bgi/svg_items.h"
#include "bgi/svg_layers.h"
#include "bgi/svg_paths.h"
#include "bgi/svg_text.h"
#include "common/replace_file.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The operations noted on the thread's screen (see bgi_screen).
thread_local bool noting = false;
thread_local std::vector<svg_item> items;

// A point after its command; the second number needs no space before its sign.
void append_point(std::string& out, char command, double x, double y) {
  out += command;
  append_number(out, x);
  std::string second;
  append_number(second, y);
  if (second[0] != '-') out += ' ';
  out += second;
}

// Only what reaches the screen is noted; whatever lies wholly outside it adds nothing.
bool off_screen(double left, double top, double right, double bottom) {
  return right < 0 || bottom < 0 || left > bgi_screen.width || top > bgi_screen.height;
}

svg_item& new_item(item_kind kind, int color, int width) {
  svg_item& item = items.emplace_back();
  item.kind = kind;
  item.color = color;
  item.width = width;
  return item;
}

// A path that a later one of the same stroke, dots and data covers whole, in any colour, is seen
// neither in the pixels nor in the drawing. It is left out, so that the anti-aliased edges of
// lines drawn again and again do not add up to more than the pixels show.
std::vector<bool> repeated_paths() {
  std::unordered_set<std::string> later;
  std::vector<bool> repeated(items.size(), false);
  for (size_t i = items.size(); i-- > 0;) {
    const svg_item& item = items[i];
    if (item.kind != item_kind::path) continue;
    std::string look = std::to_string(item.width) + " " + item.dash + " " + item.data;
    repeated[i] = !later.insert(look).second;
  }
  return repeated;
}

void append_color(std::string& out, int color) {
  unsigned char rgb[3];
  shown_rgb(color, rgb);
  char hex[8];
  snprintf(hex, sizeof hex, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  out += hex;
}

void append_stroke(std::string& out, int color, int width, const std::string& dash,
                   const std::string& data) {
  if (data.empty()) return;
  out += "<path fill=\"none\" stroke=\"";
  append_color(out, color);
  out += '"';
  if (width != 1) out += " stroke-width=\"" + std::to_string(width) + '"';
  if (!dash.empty()) out += " stroke-dasharray=\"" + dash + '"';
  out += " d=\"" + data + "\"/>\n";
}

// The look that the items of one element share.
std::string look_of(const svg_item& item) {
  std::string look = std::to_string(static_cast<int>(item.kind)) + " " +
                     std::to_string(item.color) + " " + std::to_string(item.width);
  return item.kind == item_kind::path ? look + " " + item.dash : look;
}

// One element for the items of one look in a layer.
void append_element(std::string& out, const std::vector<const svg_item*>& members) {
  const svg_item& item = *members.front();
  switch (item.kind) {
    case item_kind::bar: {
      std::vector<pixel_box> boxes;
      for (const svg_item* bar : members) {
        boxes.push_back({bar->left, bar->top, bar->right, bar->bottom});
      }
      out += "<path fill=\"";
      append_color(out, item.color);
      out += "\" d=\"" + boxes_path(boxes) + "\"/>\n";
      return;
    }
    case item_kind::axis_line: {
      std::vector<pixel_run> runs;
      for (const svg_item* line : members) {
        for (auto [first, last] : axis_line_runs(*line, bgi_screen.width, bgi_screen.height)) {
          runs.push_back({line->vertical, line->lane, first, last});
        }
      }
      for (const dashed_path& path : runs_paths(runs)) {
        append_stroke(out, item.color, item.width, path.dash, path.data);
      }
      return;
    }
    case item_kind::path: {
      std::string data;
      for (const svg_item* path : members) data += path->data;
      append_stroke(out, item.color, item.width, item.dash, data);
      return;
    }
    case item_kind::text: {
      // Labels that all stand in one row (clusterview's column, when the vectors outnumber the
      // screen's rows) give their top once, in the group.
      bool one_row = std::all_of(members.begin(), members.end(),
                                 [&](const svg_item* text) { return text->y == item.y; });
      int top = one_row ? item.y : 0;
      out += "<g fill=\"";
      append_color(out, item.color);
      out += "\" " + svg_label_placement(top) + ">\n";
      for (const svg_item* text : members) append_label(out, text->x, text->y - top, text->codes);
      out += "</g>\n";
      return;
    }
  }
}

std::string svg_document() {
  std::string width = std::to_string(bgi_screen.width);
  std::string height = std::to_string(bgi_screen.height);
  // Spaces in labels are kept as they are drawn: one cell each.
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
      "\" xml:space=\"preserve\" " + svg_font_attributes + ">\n";
  if (*bgi_window_title) {
    out += "<title>";
    for (unsigned code : characters_of(bgi_window_title)) append_xml_character(out, code);
    out += "</title>\n";
  }
  out += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"";
  append_color(out, 0);
  out += "\"/>\n";
  std::vector<int> layers =
      paint_layers(items, repeated_paths(), bgi_screen.width, bgi_screen.height);
  int deepest = layers.empty() ? -1 : *std::max_element(layers.begin(), layers.end());
  std::vector<std::vector<size_t>> in_layer(deepest + 1);
  for (size_t i = 0; i < items.size(); ++i) {
    if (layers[i] >= 0) in_layer[layers[i]].push_back(i);
  }
  for (int layer = deepest; layer >= 0; --layer) {
    // The looks of the layer in the order they first come.
    std::map<std::string, size_t> element_of;
    std::vector<std::vector<const svg_item*>> elements;
    for (size_t i : in_layer[layer]) {
      auto [at, added] = element_of.try_emplace(look_of(items[i]), elements.size());
      if (added) elements.emplace_back();
      elements[at->second].push_back(&items[i]);
    }
    for (const auto& members : elements) append_element(out, members);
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
  svg_item& item = new_item(item_kind::path, color, width);
  item.arc = true;
  item.x1 = cx;
  item.y1 = cy;
  item.radius = radius;
  item.start = from;
  item.span = span;
  std::string& data = item.data;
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
// are two steps long. A thick line's three rows of pixels become a stroke 3 wide. A line along
// an axis (a single pixel counts as a step along x) covers whole pixels and is noted as the
// pixels it draws.
void svg_line(long long x1, long long y1, long long x2, long long y2, int color, int thickness,
              bool dotted) {
  if (!noting) return;
  double reach = thickness / 2.0 + 1;
  if (off_screen(std::fmin(x1, x2) - reach, std::fmin(y1, y2) - reach, std::fmax(x1, x2) + reach,
                 std::fmax(y1, y2) + reach)) {
    return;
  }
  if (y1 == y2 || x1 == x2) {
    svg_item& item = new_item(item_kind::axis_line, color, thickness);
    item.vertical = y1 != y2;
    item.dotted = dotted;
    item.lane = item.vertical ? x1 : y1;
    item.first = item.vertical ? y1 : x1;
    item.last = item.vertical ? y2 : x2;
    return;
  }
  double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  double steps = std::fmax(std::fabs(dx), std::fabs(dy));
  double ux = dx / steps, uy = dy / steps;
  svg_item& item = new_item(item_kind::path, color, thickness);
  if (dotted) {
    double step = std::hypot(dx, dy) / steps;
    append_number(item.dash, 2 * step);
    item.dash += ' ';
    append_number(item.dash, 2 * step);
  }
  item.x1 = x1 + 0.5 - ux / 2;
  item.y1 = y1 + 0.5 - uy / 2;
  item.x2 = x2 + 0.5 + ux / 2;
  item.y2 = y2 + 0.5 + uy / 2;
  append_point(item.data, 'M', item.x1, item.y1);
  append_point(item.data, 'L', item.x2, item.y2);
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

// The bar's pixels on the screen; the rest of it is not seen.
void svg_bar(int left, int top, int right, int bottom, int color) {
  if (!noting) return;
  screen_box box{left, top, right, bottom};
  if (!clip_to_screen(box)) return;
  svg_item& item = new_item(item_kind::bar, color, 0);
  item.left = box.left;
  item.top = box.top;
  item.right = box.right;
  item.bottom = box.bottom;
}

// The text layer passes only the characters whose cells reach the screen, as only they are drawn.
void svg_text(int left, int top, const std::vector<unsigned>& codes, int color) {
  if (!noting || codes.empty()) return;
  svg_item& item = new_item(item_kind::text, color, 0);
  item.x = left;
  item.y = top;
  item.codes = codes;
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
