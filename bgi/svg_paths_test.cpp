#include "bgi/svg_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One subpath of the restricted path data that the writer makes: a start and the corners that
// follow it, in absolute coordinates.
struct subpath {
  double x, y;
  std::vector<std::pair<double, double>> corners;
};

std::vector<subpath> read_path(const std::string& data) {
  std::vector<subpath> paths;
  double x = 0, y = 0;
  char command = 0;
  const char* at = data.c_str();
  auto number = [&] {
    char* end;
    double value = strtod(at, &end);
    EXPECT_NE(end, at) << "a number at " << at;
    at = end;
    return value;
  };
  while (*at) {
    if (*at == ' ') {
      ++at;
      continue;
    }
    if (isalpha(static_cast<unsigned char>(*at))) command = *at++;
    if (command == 'z' || command == 'Z') {
      x = paths.back().x;
      y = paths.back().y;
      command = 0;
      continue;
    }
    if (command == 'M' || command == 'm') {
      double a = number(), b = number();
      x = command == 'm' ? x + a : a;
      y = command == 'm' ? y + b : b;
      paths.push_back({x, y, {}});
    } else if (command == 'H' || command == 'h') {
      double a = number();
      x = command == 'h' ? x + a : a;
      paths.back().corners.emplace_back(x, y);
    } else if (command == 'V' || command == 'v') {
      double a = number();
      y = command == 'v' ? y + a : a;
      paths.back().corners.emplace_back(x, y);
    } else {
      ADD_FAILURE() << "unexpected path data: " << data;
      break;
    }
  }
  return paths;
}

using lane_pixel = std::tuple<bool, long long, long long>;  // vertical, lane, pixel

std::set<lane_pixel> pixels_of(const std::vector<pixel_run>& runs) {
  std::set<lane_pixel> pixels;
  for (const pixel_run& run : runs) {
    for (long long p = run.first; p <= run.last; ++p) pixels.insert({run.vertical, run.lane, p});
  }
  return pixels;
}

// The pixels that the strokes cover: each subpath one stroke along a lane's middle, dashed by
// its path's pattern from its start.
std::set<lane_pixel> pixels_of(const std::vector<dashed_path>& paths) {
  std::set<lane_pixel> pixels;
  for (const dashed_path& path : paths) {
    std::vector<long long> pattern;
    for (const char* at = path.dash.c_str(); *at;) {
      char* end;
      pattern.push_back(strtoll(at, &end, 10));
      at = end;
    }
    long long period = 0;
    for (long long length : pattern) period += length;
    for (const subpath& s : read_path(path.data)) {
      EXPECT_EQ(s.corners.size(), 1u) << path.data;
      if (s.corners.size() != 1) continue;
      bool vertical = s.corners[0].first == s.x;
      double lane = vertical ? s.x : s.y, from = vertical ? s.y : s.x;
      double to = vertical ? s.corners[0].second : s.corners[0].first;
      EXPECT_EQ(lane - static_cast<long long>(lane), 0.5) << path.data;
      for (long long p = static_cast<long long>(from); p < to; ++p) {
        bool on = true;
        if (period > 0) {
          long long phase = (p - static_cast<long long>(from)) % period;
          for (size_t k = 0; k < pattern.size(); phase -= pattern[k++]) {
            if (phase < pattern[k]) {
              on = k % 2 == 0;
              break;
            }
          }
        }
        if (on) pixels.insert({vertical, static_cast<long long>(lane), p});
      }
    }
  }
  return pixels;
}

// The dots of a dotted line from first to last: two pixels on, two off.
std::vector<pixel_run> dots(bool vertical, long long lane, long long first, long long last) {
  std::vector<pixel_run> runs;
  for (long long p = first; p <= last; p += 4) {
    runs.push_back({vertical, lane, p, std::min(p + 1, last)});
  }
  return runs;
}

// Runs of two pixels and of three in turn, each followed by a gap of two, and last a run of two
// where one of three would come.
std::vector<pixel_run> alternating() {
  std::vector<pixel_run> runs;
  long long at = 0;
  for (int k = 0; k < 21; ++k) {
    long long length = k % 2 == 0 ? 2 : 3;
    runs.push_back({false, 0, at, at + length - 1});
    at += length + 2;
  }
  runs.push_back({false, 0, at, at + 1});
  return runs;
}

// Thirty dots of two pixels, and last a dash of three.
std::vector<pixel_run> longer_last() {
  std::vector<pixel_run> runs = dots(false, 0, 0, 119);
  runs.push_back({false, 0, 120, 122});
  return runs;
}

// No pattern of the dots holds the last dash: the pattern is all of the runs.
std::string longer_last_dash() {
  std::string dash;
  for (int k = 0; k < 30; ++k) dash += "2 2 ";
  return dash + "3 1";
}

std::vector<pixel_run> joined(std::vector<std::vector<pixel_run>> parts) {
  std::vector<pixel_run> runs;
  for (const auto& part : parts) runs.insert(runs.end(), part.begin(), part.end());
  return runs;
}

}  // namespace

// Whatever the runs, the strokes cover exactly their pixels; lanes of one repeating pattern
// share one dashed element.
TEST(SvgPaths, StrokesCoverExactlyTheRunsAndRepeatsShareADashedElement) {
  std::vector<pixel_run> grid_rows;
  for (long long row = 0; row < 12; ++row) {
    for (long long cell = 0; cell < 4; ++cell) {
      auto part = dots(false, 3 * row, 63 * cell, 63 * cell + 63);
      grid_rows.insert(grid_rows.end(), part.begin(), part.end());
    }
  }
  struct {
    const char* what;
    std::vector<pixel_run> runs;
    size_t elements;   // the elements written
    std::string dash;  // the dash array of the last, "" for none
  } cases[] = {
      {"one run", {{false, 7, 3, 90}}, 1, ""},
      {"overlapping and touching runs of a lane",
       {{false, 7, 3, 9}, {false, 7, 5, 12}, {false, 7, 13, 20}, {true, 7, 0, 4}},
       1,
       ""},
      {"the dots of one line", dots(false, 10, 5, 300), 1, "2 2"},
      {"dots cut short at the end", dots(true, 10, 5, 302), 1, "2 2"},
      {"the rows of a grid, dotted cell by cell", grid_rows, 1,
       "2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 1"},
      {"a few runs apart", {{false, 1, 0, 4}, {false, 1, 9, 9}, {false, 1, 30, 31}}, 1, ""},
      {"two kinds of dash in turn, the last one cut short", alternating(), 1, "2 2 3 2"},
      {"dots whose last dash is longer than theirs", longer_last(), 1, longer_last_dash()},
      {"dotted and solid lanes together",
       joined({dots(false, 2, 0, 400), {{false, 3, 0, 400}}, dots(true, 2, 0, 400)}), 2, "2 2"},
  };
  for (const auto& c : cases) {
    std::vector<dashed_path> paths = runs_paths(c.runs);
    EXPECT_EQ(pixels_of(paths), pixels_of(c.runs)) << c.what;
    ASSERT_EQ(paths.size(), c.elements) << c.what;
    EXPECT_EQ(paths.back().dash, c.dash) << c.what;
  }
}

TEST(SvgPaths, FillsCoverExactlyTheUnionOfTheBoxes) {
  struct {
    const char* what;
    std::vector<pixel_box> boxes;
    size_t subpaths;  // at most
  } cases[] = {
      {"one box", {{3, 4, 10, 20}}, 1},
      {"a column of touching cells and cells a row apart",
       {{0, 0, 9, 2}, {0, 3, 9, 5}, {0, 6, 9, 8}, {0, 12, 9, 14}, {0, 16, 9, 18}},
       3},
      {"a row of touching cells", {{0, 0, 9, 2}, {10, 0, 19, 2}, {20, 0, 29, 2}}, 1},
      {"overlapping and apart",
       {{0, 0, 20, 20}, {10, 10, 30, 30}, {100, 0, 101, 479}, {0, 0, 20, 5}},
       4},
      {"far from the origin", {{600, 470, 639, 479}, {0, 0, 0, 0}}, 2},
  };
  for (const auto& c : cases) {
    std::set<std::pair<long long, long long>> wanted, covered;
    for (const pixel_box& b : c.boxes) {
      for (long long y = b.top; y <= b.bottom; ++y) {
        for (long long x = b.left; x <= b.right; ++x) wanted.insert({x, y});
      }
    }
    std::vector<subpath> paths = read_path(boxes_path(c.boxes));
    for (const subpath& s : paths) {
      // Each subpath a box: right along the top, down, back left, closed.
      ASSERT_EQ(s.corners.size(), 3u) << c.what;
      EXPECT_EQ(s.corners[2].first, s.x) << c.what;
      for (double y = s.y; y < s.corners[1].second; ++y) {
        for (double x = s.x; x < s.corners[0].first; ++x) {
          covered.insert({static_cast<long long>(x), static_cast<long long>(y)});
        }
      }
    }
    EXPECT_EQ(covered, wanted) << c.what;
    EXPECT_LE(paths.size(), c.subpaths) << c.what;
  }
}

TEST(SvgPaths, NumbersAreShortAndExact) {
  struct {
    double value;
    const char* written;
  } cases[] = {
      {0, "0"},    {0.5, ".5"},  {-0.5, "-.5"},     {12.25, "12.25"},     {-3, "-3"},
      {1e-4, "0"}, {-1e-4, "0"}, {2.0005, "2.001"}, {639.999, "639.999"}, {1234567, "1234567"}};
  for (const auto& c : cases) {
    std::string out;
    append_number(out, c.value);
    EXPECT_EQ(out, c.written) << c.value;
  }
}
