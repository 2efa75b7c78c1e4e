// Where the map lies on the screen and which colours its borders and links get. Pure
// arithmetic: no drawing, no files.
//   map_geometry      cell size c and the map's lower-left corner (x0, y0) on the screen
//   fit_map           the geometry of a map of size s on a screen of max_x by max_y
//   screen_coordinate a real screen coordinate cut towards zero, kept to the 16-bit range
//   cell_point        the screen point of map position (x, y): (x0 + (x-0.5)c, y0 - (y-0.5)c)
//   border_colour     v / largest * 22 cut, at most 15; largest 0 gives colour 0
//   link_colour       15 for the shortest squared length down to 5 for the longest; 7 when
//                     every link has the same length
//   is_straight_link  links between cells whose X or Y differ by exactly 1 are straight lines
//   link_arc          the arc between two cells: centre, angles in degrees and radius
#pragma once

struct map_geometry {
  int size;  // cells along each side
  int cell;  // pixels along a cell's side
  int x0;    // left edge
  int y0;    // bottom edge
};

struct screen_point {
  int x, y;
};

struct arc_shape {
  int x, y;                    // centre on the screen
  int start_angle, end_angle;  // degrees counter-clockwise from the positive x axis
  int radius;
};

map_geometry fit_map(int size, int max_x, int max_y);
int screen_coordinate(double value);
screen_point cell_point(const map_geometry& map, double x, double y);
int border_colour(float value, float largest);
int link_colour(float squared_length, float smallest, float largest);
bool is_straight_link(int x1, int y1, int x2, int y2);
arc_shape link_arc(const map_geometry& map, int x1, int y1, int x2, int y2);
