// A second computation of mapgen's run, written out from the rules of the program in plain
// loops: the winner searched cell by cell, the map grown and trained component by component,
// the spanning tree by the repeated search of the closest pair over the full distance matrix.
// It shares no code with the program. check_reference runs it on every case of cases.txt and
// compares what it writes with the expected files beside it.
//
// Command line and environment as mapgen's: -i, -o, -m, -s, -e, -q and MAPGEN_SEED (which the
// cases always set). The PostScript prolog is fixed text; in its place this writes the one line
// "%prolog grey divisor D", and the check puts the same line in place of the prolog of the
// expected page, so the grey divisor is compared as the number it is.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& message) {
  fprintf(stderr, "reference_mapgen: %s\n", message.c_str());
  exit(1);
}

struct vector_record {
  std::string label;
  std::vector<float> values;
  int cell_x = 0, cell_y = 0;
};

// The vector file: lines trimmed at both ends, empty lines and lines that begin with '#'
// skipped; the length with "%i", each label the first word of its line, each value "%f".
std::vector<vector_record> read_vectors(const char* name, int* length) {
  FILE* file = fopen(name, "r");
  if (!file) fail(std::string("cannot open ") + name);
  std::vector<std::string> lines;
  char buffer[65536];
  while (fgets(buffer, sizeof buffer, file)) {
    std::string line = buffer;
    while (!line.empty() && isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    size_t start = 0;
    while (start < line.size() && isspace(static_cast<unsigned char>(line[start]))) ++start;
    line = line.substr(start);
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  fclose(file);
  if (lines.empty() || sscanf(lines[0].c_str(), "%i", length) != 1 || *length < 1) {
    fail("no vector length");
  }
  std::vector<vector_record> vectors;
  size_t at = 1;
  while (at < lines.size()) {
    vector_record v;
    v.label = lines[at].substr(0, lines[at].find_first_of(" \t\v\f\r"));
    ++at;
    for (int k = 0; k < *length; ++k, ++at) {
      float value;
      if (at >= lines.size() || sscanf(lines[at].c_str(), "%f", &value) != 1) {
        fail("value missing for " + v.label);
      }
      v.values.push_back(value);
    }
    vectors.push_back(v);
  }
  return vectors;
}

uint32_t random_state;

int next_random() {
  random_state = random_state * 1103515245u + 12345u;
  return static_cast<int>(random_state / 65536u % 32768u);
}

// Differences rounded to float; squares and sums in double, every sum rounded to float.
float squared_distance(const float* a, const float* b, int length) {
  float sum = 0;
  for (int k = 0; k < length; ++k) {
    float d = a[k] - b[k];
    double square = static_cast<double>(d) * static_cast<double>(d);
    sum = static_cast<float>(static_cast<double>(sum) + square);
  }
  return sum;
}

float root(float squared) {
  return static_cast<float>(sqrt(static_cast<double>(squared)));
}

// Cells (x, y) from 1 to the final size, each with `length` floats.
struct grid {
  int final_size = 0, length = 0;
  std::vector<float> values;
  float* cell(int x, int y) {
    return &values[(static_cast<size_t>(x) * (final_size + 1) + y) * length];
  }
};

// The row (or column) i of a map grown to new_size samples the old one at p.
struct sample {
  int low, high;
  float weight;
};

sample sample_of(int i, int new_size) {
  double position = 1 + static_cast<double>(i - 1) / new_size * (new_size - 1);
  float p = static_cast<float>(position);
  sample s;
  s.low = static_cast<int>(floor(p));
  s.high = static_cast<int>(ceil(p));
  if (s.high == new_size) s.high = s.low;
  s.weight = static_cast<float>(static_cast<double>(p) - s.low);
  return s;
}

void grow(grid& map, int& size) {
  int old_size = size;
  size = old_size + 1;
  for (int k = 0; k < map.length; ++k) {
    std::vector<std::vector<float>> old(old_size + 1, std::vector<float>(old_size + 1));
    for (int x = 1; x <= old_size; ++x) {
      for (int y = 1; y <= old_size; ++y) old[x][y] = map.cell(x, y)[k];
    }
    for (int x = 1; x <= size; ++x) {
      sample sx = sample_of(x, size);
      double fx = sx.weight;
      for (int y = 1; y <= size; ++y) {
        sample sy = sample_of(y, size);
        double fy = sy.weight;
        double a = static_cast<double>(old[sx.low][sy.low]) * (1 - fx) * (1 - fy);
        double b = static_cast<double>(old[sx.high][sy.low]) * fx * (1 - fy);
        double c = static_cast<double>(old[sx.low][sy.high]) * (1 - fx) * fy;
        double d = static_cast<double>(old[sx.high][sy.high]) * fx * fy;
        map.cell(x, y)[k] = static_cast<float>(a + b + c + d);
      }
    }
  }
}

struct found_cell {
  int x = 0, y = 0;
  float distance = 3.37e38f;
};

// The first cell, x outer and y inner, at the smallest distance; rooted compares the rounded
// square roots.
found_cell winning_cell(grid& map, int size, const float* v, bool rooted) {
  found_cell best;
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      float d = squared_distance(map.cell(x, y), v, map.length);
      if (rooted) d = root(d);
      if (d < best.distance) best = {x, y, d};
    }
  }
  if (best.x == 0) fail("no winning cell");
  return best;
}

void train(grid& map, int size, std::vector<vector_record>& vectors, float rate) {
  for (vector_record& v : vectors) {
    found_cell w = winning_cell(map, size, v.values.data(), false);
    for (int x = w.x - 1; x <= w.x + 1; ++x) {
      if (x < 1 || x > size) continue;
      for (int y = w.y - 1; y <= w.y + 1; ++y) {
        if (y < 1 || y > size) continue;
        double fx = x == w.x ? 1.0 : 0.6;
        double fy = y == w.y ? 1.0 : 0.6;
        float* m = map.cell(x, y);
        for (int k = 0; k < map.length; ++k) {
          double step = (static_cast<double>(v.values[k]) - m[k]) * rate;
          m[k] = static_cast<float>(m[k] + step * fx * fy);
        }
      }
    }
  }
}

// The sort of the output stage, step by step on records numbered from 1; compare gives a
// negative number, 0 or a positive one.
template <typename record, typename order>
void numbered_heap_sort(std::vector<record>& records, order compare) {
  size_t count = records.size();
  if (count < 2) return;
  auto at = [&](size_t i) -> record& { return records[i - 1]; };
  size_t l = count / 2 + 1, r = count;
  while (r > 1) {
    if (l > 1) {
      --l;
    } else {
      std::swap(at(1), at(r));
      --r;
    }
    record held = at(l);
    size_t i = l, j = 2 * l;
    while (j <= r) {
      if (j < r && compare(at(j), at(j + 1)) < 0) ++j;
      if (compare(held, at(j)) >= 0) break;
      at(i) = at(j);
      i = j;
      j *= 2;
    }
    at(i) = held;
  }
}

struct border {
  float value;
  int x, y;
  char side;
};

std::string fixed(double value) {
  char text[400];
  snprintf(text, sizeof text, "%f", value);
  return text;
}

// A number that the page divides by: never written as zero.
std::string divisor(double value) {
  std::string text = fixed(value);
  return text == "0.000000" || text == "-0.000000" ? "1.000000" : text;
}

std::string escaped(const std::string& label) {
  std::string out;
  for (char c : label) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

struct run_settings {
  std::string input, base = "koh_out";
  int final_size = 0, initial_size = 0, epochs = 100;
  bool verbose = true;
};

run_settings read_command_line(int argc, char** argv) {
  run_settings s;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "-q") {
      s.verbose = false;
      continue;
    }
    if (i + 1 >= argc) fail("option without its value: " + option);
    const char* value = argv[++i];
    if (option == "-i") {
      s.input = value;
    } else if (option == "-o") {
      s.base = value;
    } else if (option == "-m") {
      s.final_size = atoi(value);
    } else if (option == "-s") {
      s.initial_size = atoi(value);
    } else if (option == "-e") {
      s.epochs = atoi(value);
    } else {
      fail("unknown option " + option);
    }
  }
  return s;
}

FILE* created(const std::string& name) {
  FILE* file = fopen(name.c_str(), "w");
  if (!file) fail("cannot create " + name);
  return file;
}

// Text for the log, and for the screen when verbose.
struct reporter {
  FILE* log;
  bool verbose;
  void both(const std::string& text) const {
    fputs(text.c_str(), log);
    if (verbose) fputs(text.c_str(), stdout);
  }
  void screen(const std::string& text) const {
    if (verbose) fputs(text.c_str(), stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  run_settings settings = read_command_line(argc, argv);
  const char* seed = getenv("MAPGEN_SEED");
  if (!seed) fail("MAPGEN_SEED is not set");
  random_state = static_cast<uint32_t>(atoi(seed));
  int length = 0;
  std::vector<vector_record> vectors = read_vectors(settings.input.c_str(), &length);
  int n_vectors = static_cast<int>(vectors.size());

  // Set-up: value range, sizes, random start values.
  float smallest = 3.37e38f, largest = -3.37e38f;
  for (const vector_record& v : vectors) {
    for (float value : v.values) {
      if (value < smallest) smallest = value;
      if (value > largest) largest = value;
    }
  }
  int final_size = settings.final_size;
  if (final_size < 1) final_size = static_cast<int>(sqrt(2.0 * n_vectors) + 1);
  if (final_size < 2) final_size = 2;
  int initial_size = settings.initial_size;
  if (initial_size < 2 || initial_size > final_size) initial_size = length == 1 ? final_size : 2;
  grid map;
  map.final_size = final_size;
  map.length = length;
  map.values.assign(static_cast<size_t>(final_size + 1) * (final_size + 1) * length, 0.0f);
  for (int x = 1; x <= final_size; ++x) {
    for (int y = 1; y <= final_size; ++y) {
      for (int k = 0; k < length; ++k) {
        float t = static_cast<float>(next_random() / 32767.0);
        float u = static_cast<float>(2.0 * t - 1.0);
        float w = static_cast<float>((static_cast<double>(largest) - smallest) * u / 10.0);
        double middle = (static_cast<double>(smallest) + largest) / 2.0;
        map.cell(x, y)[k] = static_cast<float>(w + middle);
      }
    }
  }

  reporter report{created(settings.base + ".log"), settings.verbose};
  char text[1000];
  snprintf(text, sizeof text,
           "Mapsize: %ix%i\nVectorlength: %i\nNumber of vectors: %i\nNumber of epochs: %i\n",
           final_size, final_size, length, n_vectors, settings.epochs);
  report.both(text);

  // Training.
  int size = initial_size;
  int epochs = settings.epochs;
  for (int e = 1; e <= epochs; ++e) {
    float rate = static_cast<float>(1.0 - e * 0.95 / epochs);
    int half = epochs / 2;
    // One epoch: the share is 0 / 0, taken as 0.
    double share =
        half == 0 ? 0.0 : static_cast<double>(e - 1) * (final_size - initial_size) / half;
    int target = static_cast<int>(share + 2.0f);
    bool grew = false;
    if (target > size && size < final_size) {
      grow(map, size);
      grew = true;
    }
    if (e == 1 || epochs < 10 || e % (epochs / 10) == 0 || e == epochs || grew) {
      fprintf(report.log, "epoch: %i\tmap: %ix%i\talfa: %f\n", e, size, size, rate);
    }
    snprintf(text, sizeof text, " epoch: %i  map: %ix%i  alfa: %f\r", e, size, size, rate);
    report.screen(text);
    for (int i = n_vectors - 1; i >= 2; --i) {
      int j = next_random() % i;
      std::swap(vectors[i], vectors[j]);
    }
    train(map, size, vectors, rate);
  }
  report.screen("\a\n");

  // The map file.
  FILE* map_file = created(settings.base + ".map");
  fprintf(map_file, "# Mapsize\n\t%i\n# Vectorlength\n\t%i\n# Mapvectors\n", size, length);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      fprintf(map_file, "# X: %i  Y: %i\n", x, y);
      for (int k = 0; k < length; ++k) fprintf(map_file, "\t%f\n", map.cell(x, y)[k]);
    }
  }
  fclose(map_file);

  // The difference file and the list of borders.
  FILE* dif = created(settings.base + ".dif");
  fprintf(dif, "# Mapsize\n%i\n# Differences\n", size);
  std::vector<border> borders;
  auto difference = [&](int x, int y, int x2, int y2, char side) {
    double r =
        sqrt(static_cast<double>(squared_distance(map.cell(x, y), map.cell(x2, y2), length)));
    float value = static_cast<float>(r / sqrt(static_cast<double>(length)));
    fprintf(dif, "%f\t# %i,%i - %i,%i\n", value, x, y, x2, y2);
    borders.push_back({value, x, y, side});
  };
  for (int y = 1; y <= size; ++y) {
    for (int x = 1; x < size; ++x) difference(x, y, x + 1, y, 'r');
  }
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y < size; ++y) difference(x, y, x, y + 1, 'u');
  }
  fclose(dif);
  numbered_heap_sort(borders, [](const border& a, const border& b) {
    float d = a.value - b.value;
    return d < 0 ? -1 : d > 0 ? 1 : 0;
  });

  FILE* ps = created(settings.base + ".ps");
  fprintf(ps, "%%!PS\n%%%%BoundingBox: 100 100 %i %i\n", 30 * size + 100, 30 * size + 100);
  fprintf(ps, "%%%%Creator: mapgen, part of the vector tools\n%%%%Title: %s\n%%%%EndComments\n\n",
          settings.input.c_str());
  fprintf(ps, "%%prolog grey divisor %s\n\n",
          divisor(0.7 * static_cast<double>(borders.back().value)).c_str());

  // Winning cells by the rooted distance, and the badness.
  float sum = 0, worst = 0;
  size_t worst_index = 0;
  for (size_t i = 0; i < vectors.size(); ++i) {
    found_cell w = winning_cell(map, size, vectors[i].values.data(), true);
    vectors[i].cell_x = w.x;
    vectors[i].cell_y = w.y;
    sum = sum + w.distance;
    if (w.distance > worst) {
      worst = w.distance;
      worst_index = i;
    }
  }
  snprintf(text, sizeof text, "Badness: %f\nWorst:   %f (", sum, worst);
  report.both(text + vectors[worst_index].label + ")\n");

  numbered_heap_sort(vectors, [](const vector_record& a, const vector_record& b) {
    if (a.cell_x != b.cell_x) return a.cell_x - b.cell_x;
    if (a.cell_y != b.cell_y) return a.cell_y - b.cell_y;
    return strcmp(a.label.c_str(), b.label.c_str());
  });
  for (const border& b : borders) fprintf(ps, "%i %i %f %c\n", b.x, b.y, b.value, b.side);

  // The spanning tree.
  report.screen("Creating minimal spanning tree");
  FILE* spn = created(settings.base + ".spn");
  size_t count = vectors.size();
  std::vector<float> distance(count * count);
  std::vector<int> group(count);
  for (size_t i = 0; i < count; ++i) {
    group[i] = static_cast<int>(i);
    for (size_t j = i; j < count; ++j) {
      float d = root(squared_distance(vectors[i].values.data(), vectors[j].values.data(), length));
      distance[i * count + j] = distance[j * count + i] = d;
    }
  }
  fputs("{\n", ps);
  float best = 0;
  for (;;) {
    bool joined = true;
    for (size_t k = 1; k < count; ++k) joined = joined && group[k] == group[k - 1];
    if (joined) break;
    best = 3.37e38f;
    int a = -1, b = -1;
    for (size_t i = 0; i < count; ++i) {
      for (size_t j = i + 1; j < count; ++j) {
        if (distance[i * count + j] < best && group[i] != group[j]) {
          best = distance[i * count + j];
          a = group[i];
          b = group[j];
        }
      }
    }
    if (a < 0) fail("the vectors cannot all be joined");
    for (size_t i = 0; i < count; ++i) {
      if (group[i] != a) continue;
      for (size_t j = 0; j < count; ++j) {
        if (group[j] != b || distance[i * count + j] != best) continue;
        const vector_record& p = vectors[i];
        const vector_record& q = vectors[j];
        if (p.cell_x == q.cell_x && p.cell_y == q.cell_y) continue;
        snprintf(text, sizeof text, "%i %i %i %i %f", p.cell_x, p.cell_y, q.cell_x, q.cell_y, best);
        fprintf(spn, "%s\n", text);
        fprintf(ps, "%s l\n", text);
        report.screen(".");
      }
    }
    for (size_t k = 0; k < count; ++k) {
      if (group[k] == b) group[k] = a;
    }
  }
  fprintf(ps, "}\n/linkmax %s def\nexec\n", divisor(best).c_str());
  fclose(spn);
  report.screen("\n");

  // Positions, labels and shared cells.
  FILE* top = created(settings.base + ".top");
  fprintf(top, "# Mapsize\n%i\n# Positions\n", size);
  int status = 0;
  for (size_t k = 0; k < count; ++k) {
    const vector_record& v = vectors[k];
    fprintf(top, "%8i%8i\t%s\n", v.cell_x, v.cell_y, v.label.c_str());
    fprintf(ps, "%i %i (%s) n\n", v.cell_x, v.cell_y, escaped(v.label).c_str());
    if (k > 0 && vectors[k - 1].cell_x == v.cell_x && vectors[k - 1].cell_y == v.cell_y) {
      status = 2;
      report.both(vectors[k - 1].label + " == " + v.label + "\n");
    }
  }
  fclose(top);
  fprintf(ps, "\n%i box\nshowpage\n", size);
  fclose(ps);
  fclose(report.log);
  return status;
}
