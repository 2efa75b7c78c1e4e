#include "library/map_set_reading.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/line_reader.h"
#include "common/numbers.h"
#include "common/ps_text.h"
#include "mapview/map_files.h"

map_set_names map_set_names_of(const char* base) {
  map_set_names names;
  names.log = std::string(base) + ".log";
  names.map = std::string(base) + ".map";
  names.ps = std::string(base) + ".ps";
  names.dif = map_file_name(base, "DIF");
  names.spn = map_file_name(base, "SPN");
  names.top = map_file_name(base, "TOP");
  return names;
}

static std::string file_bytes(const std::string& name) {
  FILE* file = fopen(name.c_str(), "rb");
  if (!file) error_exit("Bestand \"%s\" niet gevonden: %s", name.c_str(), strerror(errno));
  std::string bytes;
  char block[65536];
  size_t got;
  while ((got = fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  int reason = ferror(file) ? errno : 0;
  fclose(file);
  if (reason) error_exit("Read error on \"%s\": %s", name.c_str(), strerror(reason));
  return bytes;
}

mapgen_files read_map_set(const map_set_names& names) {
  mapgen_files files;
  files.log = file_bytes(names.log);
  files.map = file_bytes(names.map);
  files.dif = file_bytes(names.dif);
  files.ps = file_bytes(names.ps);
  files.spn = file_bytes(names.spn);
  files.top = file_bytes(names.top);
  return files;
}

namespace {

// One file's lines, read by mapview's rules (trimmed, '#' comments cut), with the reports of a
// line that holds no such numbers.
struct file_lines {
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

// The next line as whole numbers, as many as given, and what follows them.
const char* read_integers(file_lines& file, const char* what, int* numbers, int count) {
  read_data_line(file.reader, true);
  const char* at = file.reader.line;
  for (int i = 0; i < count; ++i) {
    char* end;
    errno = 0;
    long n = strtol(at, &end, 10);
    if (end == at || errno || n < -2147483647 || n > 2147483647) illegal_line(file, what);
    numbers[i] = static_cast<int>(n);
    at = end;
  }
  return at;
}

// A real as mapview reads it, in the "C" locale whatever the caller's is.
float read_real(file_lines& file, const char* at, const char* what) {
  float value;
  if (!scan_float(at, &value) || !std::isfinite(value)) illegal_line(file, what);
  return value;
}

void read_map_file(trained_map& map, file_lines&& file) {
  read_integers(file, "mapsize", &map.size, 1);
  if (map.size < 2) error_exit("Illegal mapsize in \"%s\"", file.name.c_str());
  read_integers(file, "vectorlength", &map.length, 1);
  if (map.length < 1) error_exit("Illegal vectorlength in \"%s\"", file.name.c_str());
  size_t count = static_cast<size_t>(map.size) * map.size * map.length;
  map.codebook.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    read_data_line(file.reader, true);
    map.codebook.push_back(read_real(file, file.reader.line, "value"));
  }
  if (read_data_line(file.reader, false)) illegal_line(file, "line");
}

void check_size(const file_lines& file, int size, const trained_map& map) {
  if (size != map.size) error_exit("Wrong mapsize in \"%s\"", file.name.c_str());
}

void read_difference_file(trained_map& map, file_lines&& file) {
  int size;
  read_integers(file, "mapsize", &size, 1);
  check_size(file, size, map);
  auto add = [&](int x, int y, char border) {
    read_data_line(file.reader, true);
    map.differences.push_back(
        difference_entry{read_real(file, file.reader.line, "difference"), x, y, border});
  };
  // The order that map_differences gives: the right neighbours row by row, then the upper ones
  // column by column.
  for (int y = 1; y <= size; ++y) {
    for (int x = 1; x < size; ++x) add(x, y, 'r');
  }
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y < size; ++y) add(x, y, 'u');
  }
  if (read_data_line(file.reader, false)) illegal_line(file, "difference");
}

bool on_map(int x, int y, const trained_map& map) {
  return x >= 1 && x <= map.size && y >= 1 && y <= map.size;
}

void read_positions_file(trained_map& map, file_lines&& file) {
  int size;
  read_integers(file, "mapsize", &size, 1);
  check_size(file, size, map);
  while (read_data_line(file.reader, false)) {
    const char* at = file.reader.line;
    int cell[2];
    for (int& n : cell) {
      char* end;
      n = static_cast<int>(strtol(at, &end, 10));
      if (end == at) illegal_line(file, "position");
      at = end;
    }
    while (*at == ' ' || *at == '\t') ++at;
    if (!on_map(cell[0], cell[1], map) || !*at) illegal_line(file, "position");
    map.cell_x.push_back(cell[0]);
    map.cell_y.push_back(cell[1]);
    map.labels.push_back(at);
  }
}

void read_tree_file(trained_map& map, file_lines&& file) {
  while (read_data_line(file.reader, false)) {
    const char* at = file.reader.line;
    int ends[4];
    for (int& n : ends) {
      char* end;
      n = static_cast<int>(strtol(at, &end, 10));
      if (end == at) illegal_line(file, "link");
      at = end;
    }
    while (*at == ' ' || *at == '\t') ++at;
    if (!on_map(ends[0], ends[1], map) || !on_map(ends[2], ends[3], map))
      illegal_line(file, "link");
    map.links.push_back(map_link{ends[0], ends[1], ends[2], ends[3], read_real(file, at, "link")});
  }
}

// The log's lines: the header, the epoch lines, the badness report and the shared cells.
void read_log(trained_map& map, const std::string& log, const std::string& name) {
  int final_size = 0, length = -1, count = -1, last_size = -1;
  bool badness = false;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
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
      last_size = a;
    } else if (line.compare(0, 8, "Badness:") == 0 && scan_float(line.c_str() + 8, &value)) {
      map.badness = value;
      badness = true;
    } else if (line.compare(0, 6, "Worst:") == 0 && scan_float(line.c_str() + 6, &value) &&
               line.find('(') != std::string::npos && line.back() == ')') {
      map.worst = value;
      size_t open = line.find('(');
      map.worst_label = line.substr(open + 1, line.size() - open - 2);
    } else if (shared != std::string::npos && badness) {
      map.shared.emplace_back(line.substr(0, shared), line.substr(shared + 4));
    }
  }
  if (length != map.length) error_exit("Wrong vectorlength in \"%s\"", name.c_str());
  if (!badness) error_exit("Unexpected end of file in \"%s\"", name.c_str());
  // Without epochs the map keeps its start size, which the log does not give.
  if (last_size >= 0 && last_size != map.size) error_exit("Wrong mapsize in \"%s\"", name.c_str());
  if (count != static_cast<int>(map.labels.size()))
    error_exit("Wrong number of vectors in \"%s\"", name.c_str());
  map.vector_count = count;
  map.status = map.shared.empty() ? 0 : 2;
  map.log = log;
}

// The spanning tree's last merge, which only the PostScript map holds ("/linkmax X def").
void read_last_merge(trained_map& map, const std::string& ps, const std::string& name) {
  const char key[] = "\n/linkmax ";
  size_t at = ps.rfind(key);
  if (at == std::string::npos) error_exit("Unexpected end of file in \"%s\"", name.c_str());
  if (!scan_float(ps.c_str() + at + strlen(key), &map.last_merge))
    error_exit("Unexpected end of file in \"%s\"", name.c_str());
}

}  // namespace

trained_map trained_map_of_files(const mapgen_files& files, const map_set_names& names) {
  trained_map map;
  read_map_file(map, file_lines(files.map, names.map));
  read_difference_file(map, file_lines(files.dif, names.dif));
  read_positions_file(map, file_lines(files.top, names.top));
  read_tree_file(map, file_lines(files.spn, names.spn));
  read_log(map, files.log, names.log);
  read_last_merge(map, files.ps, names.ps);
  for (size_t row = 0; row < map.labels.size(); ++row) map.rows.push_back(static_cast<int>(row));
  return map;
}

std::string retitled_ps(const std::string& ps, const char* title) {
  std::string result = ps;
  const char key[] = "\n%%Title: ";
  size_t start = result.find(key);
  if (start == std::string::npos) return result;
  start += strlen(key);
  size_t end = result.find('\n', start);
  result.replace(start, end - start, ps_comment_text(title));
  return result;
}
