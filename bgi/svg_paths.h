// Path data of the SVG picture, written short: numbers to the thousandth of a pixel without
// trailing zeros or a leading zero, and each step absolute or relative, whichever is shorter.
//   append_number    a number to the thousandth, the same bytes in any locale
//   pixel_box        a box of whole pixels, corners inclusive
//   boxes_path       the path data of a fill that covers the union of the boxes
//   pixel_run        a stretch of pixels on a row (or a column, when vertical): the lane and
//                    the first and last pixel along it
//   dashed_path      path data and the dash array it is stroked with ("" for none)
//   runs_paths       strokes one pixel wide along the lanes' middles (or three wide, each
//                    lane's pixels then the middle of three) that cover exactly the union of
//                    the runs: a lane of runs that repeat is one dashed stroke, and the lanes
//                    of one pattern share a path
#pragma once

#include <string>
#include <vector>

void append_number(std::string& out, double value);

struct pixel_box {
  long long left, top, right, bottom;
};

std::string boxes_path(std::vector<pixel_box> boxes);

struct pixel_run {
  bool vertical;
  long long lane, first, last;
};

struct dashed_path {
  std::string dash;
  std::string data;
};

std::vector<dashed_path> runs_paths(std::vector<pixel_run> runs);
