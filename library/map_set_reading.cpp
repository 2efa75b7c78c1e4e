/*
 * Rebuilds a trained map from the text files of one base name and refuses a set whose files
 * disagree. The files are first read whole into memory; trained_map_of_files then runs one parser
 * after another over a single trained_map, and later parsers check their file against what earlier
 * ones stored: differences against the reference vectors, links against the positions, the log
 * against size, length and count. match_vectors is a separate, later step that ties the rows of a
 * vector file to the map's position lines. A mismatch is reported through error_exit, which does
 * not return, so the code after such a check may rely on it.
 */
#include "library/map_set_reading.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "common/allocation.h"
#include "common/base_lock.h"
#include "common/diagnostics.h"
#include "common/line_reader.h"
#include "common/numbers.h"
#include "common/ps_text.h"
#include "common/vector_file.h"
#include "mapgen/map_placing.h"
#include "mapview/map_files.h"

map_set_names map_set_names_of(const char* base) {
  // This comes before the lookups, because a rename carried out afterwards could change which
  // files map_file_name finds.
  read_whole_set(base);
  map_set_names names;
  names.log = map_file_name(base, "LOG");
  names.map = map_file_name(base, "MAP");
  names.dif = map_file_name(base, "DIF");
  names.ps = map_file_name(base, "PS");
  names.spn = map_file_name(base, "SPN");
  names.top = map_file_name(base, "TOP");
  return names;
}

// A whole file as bytes; false for one that is not there when it may be missing.
static bool read_file_bytes(const std::string& name, bool optional, std::string* bytes) {
  FILE* file = fopen(name.c_str(), "rb");
  // Only a file that does not exist counts as absent. An optional file that is there but cannot be
  // opened still gets the error report below.
  if (!file && optional && errno == ENOENT) return false;
  if (!file) system_error_exit(errno, map_reading.not_found_format, name.c_str());
  char block[65536];
  size_t got;
  while ((got = fread(block, 1, sizeof block, file)) > 0) bytes->append(block, got);
  // fread gives 0 both at the end of the file and on an error, so ferror has to tell them apart.
  // errno is saved before fclose, which may overwrite it.
  int reason = ferror(file) ? errno : 0;
  fclose(file);
  if (reason) system_error_exit(reason, "Read error on \"%s\": %s", name.c_str(), strerror(reason));
  return true;
}

mapgen_files read_map_set_bytes(const map_set_names& names, bool spanning_tree_optional) {
  mapgen_files files;
  read_file_bytes(names.map, false, &files.map);
  read_file_bytes(names.dif, false, &files.dif);
  read_file_bytes(names.top, false, &files.top);
  read_file_bytes(names.spn, spanning_tree_optional, &files.spn);
  if (!names.log.empty()) read_file_bytes(names.log, false, &files.log);
  if (!names.ps.empty()) read_file_bytes(names.ps, false, &files.ps);
  return files;
}

namespace {

// One file's lines, read by mapview's rules (trimmed, '#' comments cut).
struct file_lines {
  // The stream reads the bytes where they lie, so the string must outlive this object and stay
  // unchanged. The const_cast only meets fmemopen's signature; a stream opened with "r" does not
  // write.
  file_lines(const std::string& bytes, const std::string& file_name) : name(file_name) {
    FILE* stream = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
    if (!stream) out_of_memory();
    attach_data_stream(reader, stream, name.c_str());
  }
  std::string name;
  line_reader reader{map_reading};
};

[[noreturn]] void illegal_line(const file_lines& file, const char* what) {
  error_exit("Illegal %s in \"%s\" on line %li", what, file.name.c_str(), file.reader.line_number);
}

[[noreturn]] void not_belonging(const file_lines& file, const std::string& other) {
  error_exit("File \"%s\" does not belong with \"%s\": line %li", file.name.c_str(), other.c_str(),
             file.reader.line_number);
}

// The size on a file's first meaningful line; the map file's size for every later file.
int read_size(file_lines& file, int map_size) {
  read_data_line(file.reader, true);
  int size = parse_atoi(file.reader.line);
  // A map_size of 0 means that no size is known yet, and the size read must then be at least 2.
  // Otherwise it must repeat the known one: with a map of size 10, a line saying 12 is refused.
  if (map_size == 0 && size < 2) error_exit("Illegal mapsize in \"%s\"", file.name.c_str());
  if (map_size != 0 && size != map_size) error_exit("Wrong mapsize in \"%s\"", file.name.c_str());
  return size;
}

// A line's real, in the "C" locale whatever the caller's is.
float read_value(file_lines& file) {
  read_data_line(file.reader, true);
  float value;
  if (!scan_float(file.reader.line, &value) || !std::isfinite(value)) illegal_line(file, "value");
  return value;
}

// The map file: its header, then per cell a cell line and one line per component, the cells in
// the order (1, 1), (1, 2), ..., (n, n).
void read_map_file(trained_map& map, file_lines&& file) {
  map.size = read_size(file, 0);
  read_data_line(file.reader, true);
  map.length = parse_atoi(file.reader.line);
  if (map.length < 1) error_exit("Illegal vectorlength in \"%s\"", file.name.c_str());
  // The cast comes first so that the product is formed in size_t and not in int. Size 3 and length
  // 4 give 3 * 3 * 4 = 36 floats.
  map.codebook.resize(static_cast<size_t>(map.size) * map.size * map.length);
  for (float& value : map.codebook) value = read_value(file);
  // The header fixes the number of values, so one more data line means that header and contents
  // disagree.
  if (read_data_line(file.reader, false)) illegal_line(file, "value");
}

// The difference of two cells from the map file's values. Those hold six decimals, so it may
// differ from the written difference by a few units of the sixth decimal, never more.
float difference_of(const trained_map& map, int x1, int y1, int x2, int y2) {
  // Cells lie with x slowest and y next, each taking length floats. With size 4 and length 5, cell
  // (2, 3) starts at (1 * 4 + 2) * 5 = 30.
  const float* a = &map.codebook[((x1 - 1) * map.size + (y1 - 1)) * size_t(map.length)];
  const float* b = &map.codebook[((x2 - 1) * map.size + (y2 - 1)) * size_t(map.length)];
  double sum = 0;
  for (int k = 0; k < map.length; ++k) sum += (double(a[k]) - b[k]) * (double(a[k]) - b[k]);
  // Dividing by the root of the length gives the root mean square of the component differences:
  // four components that each differ by 0.3 give 0.6 / 2 = 0.3, whatever the length.
  return static_cast<float>(std::sqrt(sum) / std::sqrt(double(map.length)));
}

bool near(float written, float computed) {
  // A fixed part covers values near zero and a relative part grows with the computed value. For a
  // computed 0.5 the allowance is 4e-6 + 5e-6 = 9e-6.
  return std::fabs(double(written) - computed) <= 4e-6 + 1e-5 * std::fabs(double(computed));
}

// The differences in map_differences's order: the right neighbours row by row, then the upper
// ones column by column.
void read_difference_file(trained_map& map, file_lines&& file, const std::string& map_name) {
  read_size(file, map.size);
  int n = map.size;
  auto read_pair = [&](int x, int y, char border) {
    float value = read_value(file);
    int x2 = border == 'r' ? x + 1 : x, y2 = border == 'r' ? y : y + 1;
    if (!near(value, difference_of(map, x, y, x2, y2))) not_belonging(file, map_name);
    // The value as written is kept; the recomputed one serves only for the check.
    map.differences.push_back(difference_entry{value, x, y, border});
  };
  // The two loops read n * (n - 1) values each, so a map of size 3 has 6 differences to the right
  // and 6 upwards. Their order must match the file's, since the lines carry no cell numbers.
  for (int y = 1; y <= n; ++y) {
    for (int x = 1; x < n; ++x) read_pair(x, y, 'r');
  }
  for (int x = 1; x <= n; ++x) {
    for (int y = 1; y < n; ++y) read_pair(x, y, 'u');
  }
  if (read_data_line(file.reader, false)) illegal_line(file, "value");
}

// Position lines: two whole numbers, the cell, then the label.
void read_positions(trained_map& map, file_lines&& file) {
  read_size(file, map.size);
  while (read_data_line(file.reader, false)) {
    const char* at = file.reader.line;
    int x = 0, y = 0;
    // scan_int moves at past each number. The blank demanded after the second one keeps "3 4abc"
    // from passing as cell (3, 4), while "3 4 a b" gives that cell with the label "a b".
    if (!scan_int(at, &x, &at) || !scan_int(at, &y, &at) || x < 1 || x > map.size || y < 1 ||
        y > map.size || (*at != ' ' && *at != '\t')) {
      illegal_line(file, "position");
    }
    std::string label(at);
    label.erase(0, label.find_first_not_of(" \t"));
    map.cell_x.push_back(x);
    map.cell_y.push_back(y);
    map.labels.push_back(label);
  }
  // The file states no count of its own; the number of position lines is the count that the log
  // and a vector file are later held to.
  map.vector_count = static_cast<int>(map.labels.size());
}

// Links join the cells of two vectors; a link to a cell without one is another run's.
void read_links(trained_map& map, file_lines&& file, const std::string& top_name) {
  // One flag per cell, set where a position line put a vector. This needs read_positions to have
  // run.
  std::vector<bool> held(static_cast<size_t>(map.size) * map.size, false);
  for (size_t i = 0; i < map.cell_x.size(); ++i) {
    held[(map.cell_x[i] - 1) * size_t(map.size) + (map.cell_y[i] - 1)] = true;
  }
  auto on_map = [&](int x, int y) {
    // The range tests must stay in front, because they guard the index into held.
    return x >= 1 && x <= map.size && y >= 1 && y <= map.size &&
           held[(x - 1) * size_t(map.size) + (y - 1)];
  };
  while (read_data_line(file.reader, false)) {
    map_link link{};
    const char* at = file.reader.line;
    if (!scan_int(at, &link.x1, &at) || !scan_int(at, &link.y1, &at) ||
        !scan_int(at, &link.x2, &at) || !scan_int(at, &link.y2, &at) ||
        !scan_float(at, &link.length) || !std::isfinite(link.length)) {
      illegal_line(file, "value");
    }
    if (!on_map(link.x1, link.y1) || !on_map(link.x2, link.y2)) not_belonging(file, top_name);
    map.links.push_back(link);
    // Overwritten by each link, so the length on the last line remains.
    map.last_merge = link.length;
  }
}

// The log's lines: the header, the epoch lines, the badness report and the shared cells.
void read_log(trained_map& map, const std::string& log, const std::string& name) {
  // The -1 values cannot equal a real length or count, so a log without those header lines fails
  // the checks at the end.
  int final_size = 0, length = -1, count = -1, last_size = -1;
  bool badness = false;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    // For a last line without a newline this lands past the end, which also ends the loop.
    start = end + 1;
    int a, b, epoch;
    float value;
    size_t shared = line.find(" == ");
    if (line.compare(0, 7, "Failed:") == 0) {
      error_exit("The run of \"%s\" failed: its other files are not of that run", name.c_str());
    } else if (sscanf(line.c_str(), "Mapsize: %ix%i", &final_size, &b) == 2 ||
               sscanf(line.c_str(), "Vectorlength: %i", &length) == 1 ||
               sscanf(line.c_str(), "Number of vectors: %i", &count) == 1 ||
               sscanf(line.c_str(), "Number of epochs: %i", &map.epochs) == 1) {
    } else if (sscanf(line.c_str(), "epoch: %i\tmap: %ix%i", &epoch, &a, &b) == 3) {
      // Each epoch line replaces the size, leaving that of the last epoch to compare with the map
      // file.
      last_size = a;
    } else if (line.compare(0, 8, "Badness:") == 0 && scan_float(line.c_str() + 8, &value)) {
      map.badness = value;
      // From here on lines with " == " count as shared cells; an earlier line that happens to
      // contain it is passed over.
      badness = true;
    } else if (line.compare(0, 6, "Worst:") == 0 && scan_float(line.c_str() + 6, &value) &&
               line.find('(') != std::string::npos && line.back() == ')') {
      map.worst = value;
      size_t open = line.find('(');
      // Runs from the first '(' to the closing ')' of the line, so a label may hold parentheses
      // itself: "(a(b))" gives "a(b)".
      map.worst_label = line.substr(open + 1, line.size() - open - 2);
    } else if (shared != std::string::npos && badness) {
      map.shared.emplace_back(line.substr(0, shared), line.substr(shared + 4));
    }
  }
  if (length != map.length) error_exit("Wrong vectorlength in \"%s\"", name.c_str());
  if (!badness) error_exit("Unexpected end of file in \"%s\"", name.c_str());
  // Without epochs the map keeps its start size, which the log does not give.
  if (last_size >= 0 && last_size != map.size) error_exit("Wrong mapsize in \"%s\"", name.c_str());
  if (count != map.vector_count) error_exit("Wrong number of vectors in \"%s\"", name.c_str());
  map.status = map.shared.empty() ? 0 : 2;
  map.log = log;
}

}  // namespace

trained_map trained_map_of_files(const mapgen_files& files, const map_set_names& names,
                                 bool with_log) {
  trained_map map;
  // The order of these calls matters: the differences need the reference vectors, the links need
  // the positions, and the log is compared with the size, length and vector count found before it.
  read_map_file(map, file_lines(files.map, names.map));
  read_difference_file(map, file_lines(files.dif, names.dif), names.map);
  read_positions(map, file_lines(files.top, names.top));
  read_links(map, file_lines(files.spn, names.spn), names.top);
  if (with_log) read_log(map, files.log, names.log);
  for (size_t row = 0; row < map.labels.size(); ++row) map.rows.push_back(static_cast<int>(row));
  return map;
}

trained_map read_map_set(const char* base) {
  map_set_names names = map_set_names_of(base);
  // Empty names make read_map_set_bytes skip both files, which fits with_log being false below.
  names.log.clear();
  names.ps.clear();
  return trained_map_of_files(read_map_set_bytes(names, true), names, false);
}

static float distance_to_cell(const trained_map& map, const float* v, int x, int y) {
  const float* cell = &map.codebook[((x - 1) * map.size + (y - 1)) * size_t(map.length)];
  return std::sqrt(squared_distance(cell, v, map.length));
}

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
  // -1 marks a line not yet taken. As the counts are equal and each row takes one line or ends in
  // a report, none is left on return.
  map.rows.assign(map.vector_count, -1);
  std::vector<int> later;  // rows whose winning cell lists no line of their label
  auto take = [&](std::vector<int>& lines, size_t k, int row) {
    map.rows[lines[k]] = row;
    lines.erase(lines.begin() + static_cast<long>(k));
  };
  for (int row = 0; row < vectors.count; ++row) {
    // A label that the positions file lacks gets an empty list here, so its row moves to the
    // second pass and is reported there.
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
  // Near ties wait until all exact matches are made, so that a tied vector cannot take a line that
  // another vector of the same label wins outright.
  for (int row : later) {
    const float* v = vectors.values + static_cast<size_t>(row) * vectors.length;
    std::vector<int>& lines = open_lines[vectors.labels[row]];
    size_t k = 0;
    while (k < lines.size() &&
           !near(distance_to_cell(map, v, map.cell_x[lines[k]], map.cell_y[lines[k]]),
                 distance_to_cell(map, v, winners[row].x, winners[row].y))) {
      ++k;
    }
    if (k == lines.size()) {
      mismatch("vector \"" + vectors.labels[row] + "\" (row " + std::to_string(row + 1) +
               ") is not on the map at its cell (" + std::to_string(winners[row].x) + ", " +
               std::to_string(winners[row].y) + ")");
    }
    take(lines, k, row);
  }
}

std::string retitled_ps(const std::string& ps, const char* title) {
  std::string result = ps;
  // The leading newline makes the key match only at the start of a line. Without such a line the
  // text is returned unchanged.
  const char key[] = "\n%%Title: ";
  size_t start = result.find(key);
  if (start == std::string::npos) return result;
  start += strlen(key);
  size_t end = result.find('\n', start);
  result.replace(start, end - start, ps_comment_text(title));
  return result;
}
