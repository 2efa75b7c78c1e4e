/*
 * Builds the report page as one string: the fixed page text, with the escaped title and one JSON
 * object of data set between its pieces. map_report_page first checks that the vectors fit the
 * map, since page_data and its helpers index by the map's rows and length without testing them
 * again. page_data opens the object with the title, and the writers it then calls start with a
 * comma, so they can only follow that opening. Planes and values travel as byte levels in base64,
 * with their bounds beside them as numbers. report_frame wraps a finished page, and value_names_of
 * gathers names that can go into the request beforehand.
 */
#include "mapreport/report_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "clusterview/clusterview.h"
#include "common/diagnostics.h"
#include "common/numbers.h"
#include "common/value_scale.h"
#include "mapreport/page_parts.h"

namespace {

// A JSON string. "<", ">" and "&" are escaped too: the text stands inside a script element,
// where "</script>" would end it and "<!--" change how the rest is read.
void append_json_text(std::string& out, const std::string& text) {
  out += '"';
  // Read as unsigned, bytes from 0x80 up are not below 0x20 and pass unchanged, which keeps UTF-8
  // text whole.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7f) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void append_number(std::string& out, double value, const char* format) {
  char text[40];
  snprintf(text, sizeof text, format, value);
  out += text;
}

// The key is written without escaping, so it must be plain text. An empty list gives "[]".
template <typename T, typename F>
void append_list(std::string& out, const char* key, const std::vector<T>& items, F item) {
  out += ",\n\"";
  out += key;
  out += "\":[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    item(out, items[i]);
  }
  out += ']';
}

// Bytes as base64, so that a value of the pictures costs 4/3 of a byte in the page.
std::string base64_of(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes make 24 bits, cut into four digits of 6 bits. A last group that is short is
    // filled with zero bits and "=": the single byte 0x4D gives n = 0x4D0000, digits 19 and 16,
    // and so "TQ==".
    unsigned n = bytes[i] << 16;
    if (i + 1 < bytes.size()) n |= bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += digits[n >> 18];
    out += digits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? digits[n & 63] : '=';
  }
  return out;
}

// A value as mapgen's files hold it, six decimals: the page of a map in memory is then the page
// of its files read back (for which this changes nothing).
float as_written(float value) {
  char text[320];
  format_fixed(value, text);
  return static_cast<float>(parse_atof(text));
}

// The clamp keeps the result within a byte, where a share above 1 would wrap round to a dark
// level. A share of 0.5 gives 127.5, rounded to 128.
unsigned char level_of(double share) {
  return static_cast<unsigned char>(std::lround(std::clamp(share, 0.0, 1.0) * 255));
}

// Each component plane on 256 levels between its smallest and largest value, cells in the map
// file's order.
void append_planes(std::string& out, const trained_map& map) {
  size_t cells = static_cast<size_t>(map.size) * map.size;
  // The bounds start crossed, so that the first value of a plane within this range replaces both.
  std::vector<float> low(map.length, 3.37e38f), high(map.length, -3.37e38f);
  for (size_t c = 0; c < cells; ++c) {
    for (int k = 0; k < map.length; ++k) {
      float v = as_written(map.codebook[c * map.length + k]);
      low[k] = std::min(low[k], v);
      high[k] = std::max(high[k], v);
    }
  }
  // The codebook runs cell by cell, the levels plane by plane. With 4 cells of 3 values, value 1
  // of cell 2 moves from place 2 * 3 + 1 = 7 to place 1 * 4 + 2 = 6.
  std::vector<unsigned char> levels(cells * map.length);
  for (int k = 0; k < map.length; ++k) {
    double width = double(high[k]) - low[k];
    for (size_t c = 0; c < cells; ++c) {
      double v = as_written(map.codebook[c * map.length + k]);
      // A plane with one value throughout has width 0; level 0 avoids dividing by it.
      levels[k * cells + c] = width > 0 ? level_of((v - low[k]) / width) : 0;
    }
  }
  auto number = [](std::string& o, float v) { append_number(o, v, "%.9g"); };
  append_list(out, "planeLow", low, number);
  append_list(out, "planeHigh", high, number);
  out += ",\n\"planes\":\"" + base64_of(levels) + "\"";
}

// The vectors' values on vecview's scale, 256 levels, row by row.
void append_values(std::string& out, const vector_values& vectors) {
  size_t total = static_cast<size_t>(vectors.count) * vectors.length;
  value_scale scale;
  // Two passes are needed: the bounds are fixed once every value has been noted, and a level can
  // only be taken from fixed bounds.
  for (size_t i = 0; i < total; ++i) note_value(scale, vectors.values[i]);
  fix_bounds(scale);
  std::vector<unsigned char> levels(total);
  for (size_t i = 0; i < total; ++i) levels[i] = level_of(scale_value(scale, vectors.values[i]));
  out += ",\n\"valueLow\":";
  append_number(out, scale.lower, "%.9g");
  out += ",\"valueHigh\":";
  append_number(out, scale.upper, "%.9g");
  out += ",\n\"values\":\"" + base64_of(levels) + "\"";
}

// Order and merges must come from the same clustering, because the group numbers of the merges
// refer to places in that leaf order.
void append_tree(std::string& out, const vector_values& vectors) {
  clustering_result clustering = cluster_values(vectors);
  append_list(out, "order", clustering.leaf_order,
              [](std::string& o, int row) { o += std::to_string(row); });
  // Groups are numbered by their first place in the leaf order; a merge of a and b keeps a.
  append_list(out, "merges", clustering.merges, [](std::string& o, const merge_record& m) {
    // The list is flat, three numbers to a merge. After "0,1,..." a following "0,2,..." joins the
    // group of places 0 and 1 with place 2.
    o += std::to_string(m.a) + ',' + std::to_string(m.b) + ',';
    append_number(o, m.distance, "%.9g");
  });
}

std::string page_data(const trained_map& map, const vector_values& vectors,
                      const report_request& request) {
  std::string out = "{\"title\":";
  append_json_text(out, request.title);
  out += ",\"size\":" + std::to_string(map.size) + ",\"length\":" + std::to_string(map.length);
  std::vector<std::string> names(map.length);
  for (int k = 0; k < map.length; ++k) {
    // The request may name fewer values than there are, or leave gaps with empty names; both get a
    // name counted from 1, so k = 2 becomes "value 3".
    bool named = k < int(request.value_names.size()) && !request.value_names[k].empty();
    names[k] = named ? request.value_names[k] : "value " + std::to_string(k + 1);
  }
  append_list(out, "names", names, append_json_text);
  append_list(out, "labels", vectors.labels, append_json_text);
  // A label line that is the label alone is left empty.
  std::vector<std::string> lines(vectors.count);
  for (int row = 0; row < vectors.count; ++row) {
    if (vectors.label_line(row) != vectors.labels[row]) lines[row] = vectors.label_line(row);
  }
  append_list(out, "lines", lines, append_json_text);
  std::vector<int> cell(vectors.count, 0);
  for (size_t line = 0; line < map.rows.size(); ++line) {
    // The map lists its positions in its own line order; rows brings each back to its vector. Cell
    // coordinates count from 1 and X is the slow one: on a map of size 10, cell (3, 2) gives 2 *
    // 10 + 1 = 21.
    cell[map.rows[line]] = (map.cell_x[line] - 1) * map.size + (map.cell_y[line] - 1);
  }
  append_list(out, "cell", cell, [](std::string& o, int c) { o += std::to_string(c); });
  append_list(out, "differences", map.differences, [](std::string& o, const difference_entry& d) {
    append_number(o, as_written(d.value), "%.9g");
  });
  append_list(out, "links", map.links, [](std::string& o, const map_link& l) {
    // Flat again, five numbers to a link: both ends, then the length.
    o += std::to_string(l.x1) + ',' + std::to_string(l.y1) + ',' + std::to_string(l.x2) + ',' +
         std::to_string(l.y2) + ',';
    append_number(o, as_written(l.length), "%.9g");
  });
  append_planes(out, map);
  append_values(out, vectors);
  append_tree(out, vectors);
  return out + "}";
}

// Enough for text between tags. Quotes stay as they are, so the result does not suit an attribute
// value; report_frame escapes for that.
std::string html_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string map_report_page(const trained_map& map, const vector_values& vectors,
                            const report_request& request) {
  check_vector_values(vectors);
  auto mismatch = [](const std::string& what) {
    error_exit("The vectors are not those of the map: %s", what.c_str());
  };
  // The count comes first, so that the loop below compares lists of equal length.
  if (vectors.count != int(map.rows.size())) {
    mismatch(std::to_string(vectors.count) + " vectors, the map has " +
             std::to_string(map.rows.size()));
  }
  if (vectors.length != map.length) {
    mismatch(std::to_string(vectors.length) + " values each, the map's have " +
             std::to_string(map.length));
  }
  for (size_t line = 0; line < map.rows.size(); ++line) {
    int row = map.rows[line];
    // The range is tested before the row is used as an index into the labels. The report counts
    // rows from 1.
    if (row < 0 || row >= vectors.count || vectors.labels[row] != map.labels[line]) {
      mismatch("row " + std::to_string(row + 1) + " is not labelled \"" + map.labels[line] + "\"");
    }
  }
  std::string page = page_head;
  page += html_text(request.title);
  page += page_middle;
  page += page_data(map, vectors, request);
  page += page_tail;
  return page;
}

// The page stands in a double-quoted attribute, where "<" may stay but a quote would end it. "&"
// is escaped so that the page's own entities survive the browser's decoding: "&lt;" goes in as
// "&amp;lt;" and comes out as "&lt;".
std::string report_frame(const std::string& page) {
  std::string frame =
      "<iframe title=\"map report\" style=\"width: 100%; height: 900px; border: 1px solid #999\" "
      "srcdoc=\"";
  for (char c : page) {
    if (c == '&') {
      frame += "&amp;";
    } else if (c == '"') {
      frame += "&quot;";
    } else {
      frame += c;
    }
  }
  return frame + "\"></iframe>";
}

std::vector<std::string> value_names_of(const char* vector_file) {
  std::vector<std::string> names;
  FILE* in = fopen(vector_file, "rb");
  // A file that cannot be opened gives no names, and so the numbered ones on the page.
  if (!in) return names;
  char line[4096];
  const char prefix[] = "# Value ";
  // Reading stops at the first line that does not start with "#"; other comment lines before it
  // are skipped.
  while (fgets(line, sizeof line, in) && line[0] == '#') {
    if (strncmp(line, prefix, sizeof prefix - 1) != 0) continue;
    char* end = nullptr;
    // For "# Value 3: column 5 ("sugars")" k is 3 and end points at ": column ", so the name
    // sugars lands in names[2].
    long k = strtol(line + sizeof prefix - 1, &end, 10);
    const char* open = strstr(end, ": column ");
    const char* name = open ? strstr(open, " (\"") : nullptr;
    // The upper limit on k keeps a stray number in a comment from growing the list without bound.
    if (k < 1 || k > 100000 || !name) continue;
    // Steps over the blank, the bracket and the opening quote.
    name += 3;
    // The name ends at the last quote and bracket: a name may hold either.
    const char* close = nullptr;
    for (const char* at = strstr(name, "\")"); at; at = strstr(at + 1, "\")")) close = at;
    if (!close) continue;
    // Numbers that were passed over leave empty names, which page_data fills in. A number met
    // twice keeps its later name.
    if (names.size() < size_t(k)) names.resize(k);
    names[k - 1].assign(name, close);
  }
  fclose(in);
  return names;
}
