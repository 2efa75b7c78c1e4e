#include "clusterview/dendrogram_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "bgi/graphics.h"

dendrogram_geometry make_dendrogram_geometry(int longest_label_width, int max_x, int max_y,
                                             int count, float largest_merge_distance) {
  dendrogram_geometry g;
  g.label_width = static_cast<float>(static_cast<double>(longest_label_width) + 4);
  g.right_edge = max_x;
  g.flat = !(largest_merge_distance > 0);
  g.scale = 0;
  if (!g.flat) {
    double quotient = (max_x - static_cast<double>(g.label_width)) / largest_merge_distance;
    float scale = static_cast<float>(quotient);
    g.scale = std::isinf(scale) ? quotient : scale;
  }
  g.row_height = static_cast<float>(max_y / std::max(count, 10));
  g.half_row = static_cast<float>(g.row_height / 2.0);
  return g;
}

// A coordinate truncated toward zero to a whole pixel. Past the range of int (a label column
// wider than 2^31 pixels) it stays at the end of the range, as far off the screen.
static int whole_pixel(double value) {
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return static_cast<int>(value);
}

static int row_y(const dendrogram_geometry& g, float row) {
  return static_cast<int>(static_cast<float>(static_cast<double>(row) * g.row_height + g.half_row));
}

static int merge_x(const dendrogram_geometry& g, float distance) {
  if (g.flat) return g.right_edge;
  return whole_pixel(static_cast<float>(distance * g.scale + g.label_width));
}

// A group's branch starts where it was formed: at its own joint, or for a leaf at the column.
static int start_x(const dendrogram_geometry& g, const group_position& group) {
  return group.merged ? merge_x(g, group.distance) : whole_pixel(g.label_width);
}

pixel_point label_point(const dendrogram_geometry& g, int position) {
  return {whole_pixel(g.label_width - 4.0), row_y(g, static_cast<float>(position))};
}

void merge_lines(const dendrogram_geometry& g, const merge_record& merge, pixel_line lines[3]) {
  int xa = start_x(g, merge.from_a), xb = start_x(g, merge.from_b);
  int xm = merge_x(g, merge.distance);
  int ya = row_y(g, merge.from_a.row), yb = row_y(g, merge.from_b.row);
  lines[0] = {{xa, ya}, {xm, ya}};
  lines[1] = {{xm, ya}, {xm, yb}};
  lines[2] = {{xm, yb}, {xb, yb}};
}

// Characters as the font shows them: a label in UTF-8 counts each character once, so that the
// label column is as wide as its longest label is drawn.
int longest_label_length(const vector_table& table) {
  int cell = textwidth(" ");
  int longest = 0;
  for (int i = 0; i < table.count; ++i) {
    int length = textwidth(table.refs[i]->label) / cell;
    if (length > longest) longest = length;
  }
  return longest;
}
