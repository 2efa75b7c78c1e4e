// Where the tree's labels and lines fall on the screen.
//   make_dendrogram_geometry  label column, x scale and row height from the screen size, the
//                             width of the longest label, the number of vectors and the
//                             largest merge distance
//   label_point               where the label of order position i is written (right, centre)
//   merge_lines               the three lines of one merge: the branch of group a out to the
//                             merge distance, the vertical joint there, the branch of group b
//   longest_label_length      characters of the longest label, as the font shows them
//
// A distance d lies at x = d * scale + label_width, a row r at y = r * row_height + half_row;
// each coordinate is rounded to float, then truncated to a whole pixel.
#pragma once

#include "clusterview/merge_records.h"
#include "common/vector_file.h"

struct dendrogram_geometry {
  float label_width;  // the longest label's width in pixels plus 4: where the leaves start
  // Pixels per distance unit: the float quotient, kept in double only where the float would
  // overflow (a largest distance so small that the quotient exceeds the float range).
  double scale;
  // Every merge distance is 0 (identical vectors, or one vector): there is no scale, and
  // every joint stands at the right edge.
  bool flat;
  int right_edge;    // getmaxx()
  float row_height;  // getmaxy() / max(n, 10), whole pixels
  float half_row;
};

struct pixel_point {
  int x, y;
};

struct pixel_line {
  pixel_point from, to;
};

dendrogram_geometry make_dendrogram_geometry(int longest_label_width, int max_x, int max_y,
                                             int count, float largest_merge_distance);
pixel_point label_point(const dendrogram_geometry& geometry, int position);
void merge_lines(const dendrogram_geometry& geometry, const merge_record& merge,
                 pixel_line lines[3]);
int longest_label_length(const vector_table& table);
