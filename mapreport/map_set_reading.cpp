/*
 * Rebuilds a trained map from the files of one base name and ties its position lines to the rows
 * of a vector file. The map file comes first, because its size and reference vectors are what the
 * later files are checked against. The functions fill one trained_map in turn, and a check that
 * fails ends the program through error_exit, so a caller gets a complete map or does not get
 * control back. match_vectors runs on the result and fills map.rows.
 */
#include "mapreport/map_set_reading.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/base_lock.h"
#include "common/diagnostics.h"
#include "common/line_reader.h"
#include "common/numbers.h"
#include "mapgen/map_placing.h"
#include "mapview/map_files.h"

namespace {

// The size on a file's first meaningful line; the map file's size for every later file.
int read_size(line_reader& reader, int map_size) {
  // A map_size of 0 stands for the map file itself, whose size is not known yet and must be at
  // least 2. With another value the file must repeat that size exactly.
  read_data_line(reader, true);
  int size = parse_atoi(reader.line);
  if (map_size == 0 && size < 2) error_exit("Illegal mapsize in \"%s\"", reader.file_name);
  if (map_size != 0 && size != map_size) {
    error_exit("Wrong mapsize in \"%s\"", reader.file_name);
  }
  return size;
}

float read_value(line_reader& reader) {
  read_data_line(reader, true);
  // The finite check follows the narrowing to float, so it also stops a number that fits a double
  // but not a float.
  float value = static_cast<float>(parse_atof(reader.line));
  if (!std::isfinite(value)) {
    error_exit("Illegal value in \"%s\" on line %li", reader.file_name, reader.line_number);
  }
  return value;
}

[[noreturn]] void not_belonging(const line_reader& reader, const std::string& other) {
  error_exit("File \"%s\" does not belong with \"%s\": line %li", reader.file_name, other.c_str(),
             reader.line_number);
}

// The map file: its header, then per cell a cell line and one line per component, the cells in
// the order (1, 1), (1, 2), ..., (n, n).
void read_map_file(trained_map& map, const std::string& name) {
  line_reader reader{map_reading};
  open_data_file(reader, name.c_str());
  map.size = read_size(reader, 0);
  read_data_line(reader, true);
  map.length = parse_atoi(reader.line);
  if (map.length < 1) error_exit("Illegal vectorlength in \"%s\"", reader.file_name);
  size_t cells = static_cast<size_t>(map.size) * map.size;
  map.codebook.resize(cells * map.length);
  // The cell lines are comments, so the values arrive as one run: component k of cell c lands at c
  // * length + k. With size 3 and length 2, cell (2, 1) is c = 3 and fills places 6 and 7.
  for (size_t k = 0; k < map.codebook.size(); ++k) map.codebook[k] = read_value(reader);
  close_data_file(reader);
}

// The difference of two cells from the map file's values. Those hold six decimals, so it may
// differ from the written difference by a few units of the sixth decimal, never more.
float difference_of(const trained_map& map, int x1, int y1, int x2, int y2) {
  // Cells count from 1 and y runs fastest: with size 3, cell (2, 3) is number 1 * 3 + 2 = 5.
  const float* a = &map.codebook[((x1 - 1) * map.size + (y1 - 1)) * size_t(map.length)];
  const float* b = &map.codebook[((x2 - 1) * map.size + (y2 - 1)) * size_t(map.length)];
  double sum = 0;
  for (int k = 0; k < map.length; ++k) sum += (double(a[k]) - b[k]) * (double(a[k]) - b[k]);
  // Dividing by the root of the length gives the root mean square difference. Four components that
  // each differ by 0.5 give a sum of 1, and 1 / 2 = 0.5.
  return static_cast<float>(std::sqrt(sum) / std::sqrt(double(map.length)));
}

// The margin has a fixed part for the rounding to six decimals and a part that grows with the
// value. For a computed 0.5 it is 4e-6 + 5e-6 = 9e-6, so 0.500008 passes and 0.50001 does not.
bool near(float written, float computed) {
  return std::fabs(double(written) - computed) <= 4e-6 + 1e-5 * std::fabs(double(computed));
}

void read_difference_file(trained_map& map, const std::string& name, const std::string& map_name) {
  line_reader reader{map_reading};
  open_data_file(reader, name.c_str());
  read_size(reader, map.size);
  int n = map.size;
  // An 'r' border lies between (x, y) and (x + 1, y), the other kind between (x, y) and (x, y +
  // 1). The value is compared before it is stored, so a file of another run stops at its first
  // line that disagrees.
  auto read_pair = [&](int x, int y, char border) {
    float value = read_value(reader);
    int x2 = border == 'r' ? x + 1 : x, y2 = border == 'r' ? y : y + 1;
    if (!near(value, difference_of(map, x, y, x2, y2))) not_belonging(reader, map_name);
    map.differences.push_back(difference_entry{value, x, y, border});
  };
  // The file has no coordinates, so these loops must follow its order: first the 'r' borders with
  // x fastest, then the 'u' borders with y fastest. Size 3 gives 6 + 6 = 12 values.
  for (int y = 1; y <= n; ++y) {
    for (int x = 1; x < n; ++x) read_pair(x, y, 'r');
  }
  for (int x = 1; x <= n; ++x) {
    for (int y = 1; y < n; ++y) read_pair(x, y, 'u');
  }
  close_data_file(reader);
}

// Position lines: two whole numbers, the cell, then the label.
void read_positions(trained_map& map, const std::string& name) {
  line_reader reader{map_reading};
  open_data_file(reader, name.c_str());
  read_size(reader, map.size);
  while (read_data_line(reader, false)) {
    const char* at = reader.line;
    int x = 0, y = 0;
    // scan_int moves at past each number, and the range test keeps later index sums inside the
    // map. The blank demanded after y refuses a number that runs straight into other text.
    if (!scan_int(at, &x, &at) || !scan_int(at, &y, &at) || x < 1 || x > map.size || y < 1 ||
        y > map.size || (*at != ' ' && *at != '\t')) {
      error_exit("Illegal position in \"%s\" on line %li", reader.file_name, reader.line_number);
    }
    std::string label(at);
    // If nothing but blanks is left, find_first_not_of gives npos and the erase leaves an empty
    // label.
    label.erase(0, label.find_first_not_of(" \t"));
    map.cell_x.push_back(x);
    map.cell_y.push_back(y);
    map.labels.push_back(label);
  }
  close_data_file(reader);
  map.vector_count = static_cast<int>(map.labels.size());
}

// Links join the cells of two vectors; a link to a cell without one is another run's.
void read_links(trained_map& map, const std::string& name, const std::string& top_name) {
  line_reader reader{map_reading};
  if (!open_optional_file(reader, name.c_str())) return;
  // One flag per cell, numbered as in the codebook, set where a position line places a vector.
  // This needs read_positions to have run.
  std::vector<bool> held(static_cast<size_t>(map.size) * map.size, false);
  for (size_t i = 0; i < map.cell_x.size(); ++i) {
    held[(map.cell_x[i] - 1) * size_t(map.size) + (map.cell_y[i] - 1)] = true;
  }
  auto on_map = [&](int x, int y) {
    // The range tests stand first, so held is not indexed with a cell outside the map.
    return x >= 1 && x <= map.size && y >= 1 && y <= map.size &&
           held[(x - 1) * size_t(map.size) + (y - 1)];
  };
  while (read_data_line(reader, false)) {
    map_link link{};
    const char* at = reader.line;
    if (!scan_int(at, &link.x1, &at) || !scan_int(at, &link.y1, &at) ||
        !scan_int(at, &link.x2, &at) || !scan_int(at, &link.y2, &at) ||
        !scan_float(at, &link.length) || !std::isfinite(link.length)) {
      error_exit("Illegal value in \"%s\" on line %li", reader.file_name, reader.line_number);
    }
    if (!on_map(link.x1, link.y1) || !on_map(link.x2, link.y2)) not_belonging(reader, top_name);
    map.links.push_back(link);
    // Overwritten at each link, so it ends as the length of the file's last link.
    map.last_merge = link.length;
  }
  close_data_file(reader);
}

}  // namespace

trained_map read_map_set(const char* base) {
  // A set cut off inside its renames is finished first, or reported.
  read_whole_set(base);
  // The order of the calls matters: differences are checked against the codebook, and links
  // against the cells that the positions fill.
  trained_map map;
  std::string map_name = map_file_name(base, "MAP"), top_name = map_file_name(base, "TOP");
  read_map_file(map, map_name);
  read_difference_file(map, map_file_name(base, "DIF"), map_name);
  read_positions(map, top_name);
  read_links(map, map_file_name(base, "SPN"), top_name);
  return map;
}

static float distance_to_cell(const trained_map& map, const float* v, int x, int y) {
  const float* cell = &map.codebook[((x - 1) * map.size + (y - 1)) * size_t(map.length)];
  return std::sqrt(squared_distance(cell, v, map.length));
}

// Gives each vector row one position line with its label, in two passes: first lines at exactly
// the winning cell, then lines at a cell as near. The counts are equal and a line is taken once,
// so on return no entry of map.rows is still -1.
void match_vectors(trained_map& map, const vector_values& vectors, const char* vector_name,
                   const char* top_name) {
  auto mismatch = [&](const std::string& what) {
    error_exit("Vector file \"%s\" does not match \"%s\": %s", vector_name, top_name, what.c_str());
  };
  if (vectors.count != map.vector_count) {
    mismatch(std::to_string(vectors.count) + " vectors, the map has " +
             std::to_string(map.vector_count));
  }
  if (vectors.length != map.length) {
    mismatch("vector length " + std::to_string(vectors.length) + ", the map's is " +
             std::to_string(map.length));
  }
  // The positions file's lines of each label that no vector has taken yet.
  std::map<std::string, std::vector<int>> open_lines;
  for (int line = map.vector_count - 1; line >= 0; --line) {
    open_lines[map.labels[line]].push_back(line);
  }
  std::vector<winner> winners = place_on_map(map, vectors);
  map.rows.assign(map.vector_count, -1);
  std::vector<int> later;  // rows whose winning cell lists no line of their label
  // Erasing the line that was taken makes vectors with the same label use different lines.
  auto take = [&](std::vector<int>& lines, size_t k, int row) {
    map.rows[lines[k]] = row;
    lines.erase(lines.begin() + static_cast<long>(k));
  };
  for (int row = 0; row < vectors.count; ++row) {
    // A label that the positions file lacks gets an empty list here; its row then goes to later
    // and is reported in the second pass.
    std::vector<int>& lines = open_lines[vectors.labels[row]];
    size_t k = 0;
    while (k < lines.size() &&
           (map.cell_x[lines[k]] != winners[row].x || map.cell_y[lines[k]] != winners[row].y)) {
      ++k;
    }
    if (k < lines.size()) {
      take(lines, k, row);
    } else {
      later.push_back(row);
    }
  }
  // Near ties wait until the exact matches are done; otherwise a tied row could take the line that
  // another row with the same label needs.
  for (int row : later) {
    const float* v = vectors.values + static_cast<size_t>(row) * vectors.length;
    std::vector<int>& lines = open_lines[vectors.labels[row]];
    size_t k = 0;
    while (k < lines.size() &&
           !near(distance_to_cell(map, v, map.cell_x[lines[k]], map.cell_y[lines[k]]),
                 distance_to_cell(map, v, winners[row].x, winners[row].y))) {
      ++k;
    }
    // No open line of this label lies at a cell as near as the winning one. Rows are counted from
    // 1 in the report.
    if (k == lines.size()) {
      mismatch("vector \"" + vectors.labels[row] + "\" (row " + std::to_string(row + 1) +
               ") is not on the map at its cell (" + std::to_string(winners[row].x) + ", " +
               std::to_string(winners[row].y) + ")");
    }
    take(lines, k, row);
  }
}
