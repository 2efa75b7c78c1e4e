#include "bgi/svg_paths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>
#include <utility>

namespace {

std::string number_text(double value) {
  std::string text;
  append_number(text, value);
  return text;
}

// Two numbers need no space between them when the second starts with its sign.
std::string pair_text(double a, double b) {
  std::string second = number_text(b);
  return number_text(a) + (second[0] == '-' ? "" : " ") + second;
}

// Path data that follows the current point, so that each step can be written either way.
struct path_writer {
  std::string data;
  double x = 0, y = 0, start_x = 0, start_y = 0;
  bool begun = false;
};

void move_to(path_writer& w, double x, double y) {
  std::string step = "M" + pair_text(x, y);
  if (w.begun) {
    std::string relative = "m" + pair_text(x - w.x, y - w.y);
    if (relative.size() < step.size()) step = relative;
  }
  w.data += step;
  w.x = w.start_x = x;
  w.y = w.start_y = y;
  w.begun = true;
}

void line_along(path_writer& w, bool vertical, double to) {
  double& at = vertical ? w.y : w.x;
  std::string step = (vertical ? "V" : "H") + number_text(to);
  std::string relative = (vertical ? "v" : "h") + number_text(to - at);
  w.data += relative.size() < step.size() ? relative : step;
  at = to;
}

void close_path(path_writer& w) {
  w.data += 'z';
  w.x = w.start_x;
  w.y = w.start_y;
}

// A stroke along the lane's middle from the left (or top) edge of the first pixel to the right
// (or bottom) edge of the last.
void append_run(path_writer& w, bool vertical, long long lane, long long first, long long last) {
  double middle = lane + 0.5;
  if (vertical) {
    move_to(w, middle, static_cast<double>(first));
  } else {
    move_to(w, static_cast<double>(first), middle);
  }
  line_along(w, vertical, last + 1.0);
}

using run_list = std::vector<std::pair<long long, long long>>;

// The shortest dash array that, started at the first run, draws exactly the runs: its pairs of
// dash and gap repeat through the lane, the last dash perhaps cut short by the end of the
// stroke. The runs are in order and apart.
std::vector<long long> dash_pattern(const run_list& runs) {
  size_t n = runs.size(), m = n - 1;
  auto dash = [&](size_t i) { return runs[i].second - runs[i].first + 1; };
  auto gap = [&](size_t i) { return runs[i + 1].first - runs[i].second - 1; };
  auto same = [&](size_t i, size_t j) { return dash(i) == dash(j) && gap(i) == gap(j); };
  // The borders of the pairs before the last run: each gives a period of them.
  std::vector<size_t> border(m, 0);
  for (size_t i = 1; i < m; ++i) {
    size_t k = border[i - 1];
    while (k > 0 && !same(i, k)) k = border[k - 1];
    border[i] = same(i, k) ? k + 1 : 0;
  }
  size_t period = n;
  for (size_t b = m > 0 ? border[m - 1] : 0;; b = border[b - 1]) {
    size_t p = m - b;
    if (p > 0 && dash(m) <= dash(m % p)) {
      period = p;
      break;
    }
    if (b == 0) break;
  }
  std::vector<long long> pattern;
  for (size_t i = 0; i < period; ++i) {
    pattern.push_back(dash(i));
    pattern.push_back(i < m ? gap(i) : 1);
  }
  return pattern;
}

std::string dash_text(const std::vector<long long>& pattern) {
  std::string text;
  for (long long length : pattern) {
    if (!text.empty()) text += ' ';
    text += std::to_string(length);
  }
  return text;
}

}  // namespace

// A coordinate to the thousandth of a pixel, without trailing zeros or a leading zero.
void append_number(std::string& out, double value) {
  long long thousandths = std::llround(value * 1000);
  if (thousandths < 0) {
    out += '-';
    thousandths = -thousandths;
  }
  int fraction = static_cast<int>(thousandths % 1000);
  if (thousandths / 1000 != 0 || fraction == 0) out += std::to_string(thousandths / 1000);
  if (fraction == 0) return;
  out += '.';
  for (int digit = 100; fraction != 0; digit /= 10) {
    out += static_cast<char>('0' + fraction / digit);
    fraction %= digit;
  }
}

std::string boxes_path(std::vector<pixel_box> boxes) {
  // Boxes on the same columns that overlap or touch are one, and then so are boxes on the same
  // rows.
  std::sort(boxes.begin(), boxes.end(), [](const pixel_box& a, const pixel_box& b) {
    return std::tie(a.left, a.right, a.top) < std::tie(b.left, b.right, b.top);
  });
  std::vector<pixel_box> columns;
  for (const pixel_box& box : boxes) {
    if (!columns.empty() && columns.back().left == box.left && columns.back().right == box.right &&
        box.top <= columns.back().bottom + 1) {
      columns.back().bottom = std::max(columns.back().bottom, box.bottom);
    } else {
      columns.push_back(box);
    }
  }
  std::sort(columns.begin(), columns.end(), [](const pixel_box& a, const pixel_box& b) {
    return std::tie(a.top, a.bottom, a.left) < std::tie(b.top, b.bottom, b.left);
  });
  std::vector<pixel_box> rows;
  for (const pixel_box& box : columns) {
    if (!rows.empty() && rows.back().top == box.top && rows.back().bottom == box.bottom &&
        box.left <= rows.back().right + 1) {
      rows.back().right = std::max(rows.back().right, box.right);
    } else {
      rows.push_back(box);
    }
  }
  path_writer w;
  for (const pixel_box& box : rows) {
    move_to(w, static_cast<double>(box.left), static_cast<double>(box.top));
    line_along(w, false, box.right + 1.0);
    line_along(w, true, box.bottom + 1.0);
    line_along(w, false, static_cast<double>(box.left));
    close_path(w);
  }
  return w.data;
}

std::vector<dashed_path> runs_paths(std::vector<pixel_run> runs) {
  std::sort(runs.begin(), runs.end(), [](const pixel_run& a, const pixel_run& b) {
    return std::tie(a.vertical, a.lane, a.first) < std::tie(b.vertical, b.lane, b.first);
  });
  // Each lane's runs, overlapping and touching ones joined.
  std::vector<std::pair<pixel_run, run_list>> lanes;
  for (const pixel_run& run : runs) {
    if (lanes.empty() || lanes.back().first.vertical != run.vertical ||
        lanes.back().first.lane != run.lane) {
      lanes.push_back({run, {}});
    }
    run_list& list = lanes.back().second;
    if (!list.empty() && run.first <= list.back().second + 1) {
      list.back().second = std::max(list.back().second, run.last);
    } else {
      list.emplace_back(run.first, run.last);
    }
  }
  // The lanes of each pattern of several runs, in the order the patterns first come.
  std::map<std::string, std::vector<size_t>> of_pattern;
  std::vector<std::string> patterns;
  for (size_t i = 0; i < lanes.size(); ++i) {
    if (lanes[i].second.size() < 2) continue;
    std::string dash = dash_text(dash_pattern(lanes[i].second));
    auto [at, added] = of_pattern.try_emplace(dash);
    if (added) patterns.push_back(dash);
    at->second.push_back(i);
  }
  // A pattern is worth its own element when its lanes have many runs: an element costs about 60
  // bytes and its dash array, a dashed lane about 12, a run drawn alone about 8.
  std::vector<bool> dashed(lanes.size(), false);
  for (const std::string& dash : patterns) {
    const std::vector<size_t>& members = of_pattern[dash];
    size_t run_count = 0;
    for (size_t i : members) run_count += lanes[i].second.size();
    if (60 + dash.size() + 12 * members.size() < 8 * run_count) {
      for (size_t i : members) dashed[i] = true;
    }
  }
  std::vector<dashed_path> paths;
  path_writer solid;
  for (size_t i = 0; i < lanes.size(); ++i) {
    if (dashed[i]) continue;
    for (auto [first, last] : lanes[i].second) {
      append_run(solid, lanes[i].first.vertical, lanes[i].first.lane, first, last);
    }
  }
  if (solid.begun) paths.push_back({"", solid.data});
  for (const std::string& dash : patterns) {
    path_writer w;
    for (size_t i : of_pattern[dash]) {
      if (!dashed[i]) continue;
      const run_list& list = lanes[i].second;
      append_run(w, lanes[i].first.vertical, lanes[i].first.lane, list.front().first,
                 list.back().second);
    }
    if (w.begun) paths.push_back({dash, w.data});
  }
  return paths;
}
