// End-to-end tests: the built program on small vector files, its picture read back from the
// PNG file that BGI_PNG names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bgi/font.h"
#include "clusterview/cluster_matrix.h"
#include "clusterview/dendrogram_geometry.h"
#include "clusterview/difference_matrix.h"
#include "common/vector_file.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"
#include "tests/support/random_vectors.h"
#include "tests/support/run_program.h"
#include "tests/support/svg_picture.h"

namespace {

const rgb white = register_rgb(63, 63, 63);
const rgb black = register_rgb(0, 0, 0);

struct run {
  program_result result;
  picture image;
  std::string png;
};

std::string temp_directory() {
  static std::string directory = make_temp_dir();
  return directory;
}

std::string vector_file(const std::string& name, const std::string& contents) {
  std::string path = temp_directory() + "/" + name;
  write_file(path, contents);
  return path;
}

run clusterview(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
  static int counter;
  run r;
  r.png = temp_directory() + "/picture" + std::to_string(counter++) + ".png";
  env.insert(env.begin(), "BGI_PNG=" + r.png);
  program_call call;
  call.args = args;
  call.env = env;
  r.result = run_program(PROGRAM_PATH, call);
  if (file_exists(r.png)) r.image = read_png(r.png);
  return r;
}

// One-component vectors, one per label.
std::string one_component_file(const std::vector<std::pair<std::string, float>>& vectors) {
  std::string text = "1\n";
  for (const auto& [label, value] : vectors) {
    text += label + "\n" + std::to_string(value) + "\n";
  }
  return text;
}

using pixel_set = std::set<std::pair<int, int>>;

// The pictures are 640 by 480 pixels; the expected pixels are those on that screen.
constexpr int screen_width = 640, screen_height = 480;

// Axis-parallel lines with inclusive end points.
pixel_set pixels_of(const std::vector<std::vector<int>>& lines) {
  pixel_set pixels;
  for (const auto& l : lines) {
    for (int x = std::max(std::min(l[0], l[2]), 0);
         x <= std::min(std::max(l[0], l[2]), screen_width - 1); ++x) {
      for (int y = std::max(std::min(l[1], l[3]), 0);
           y <= std::min(std::max(l[1], l[3]), screen_height - 1); ++y) {
        pixels.insert({x, y});
      }
    }
  }
  return pixels;
}

// A label as the 8x8 font draws it, right-justified to x = right and centred on y: its last
// column at right - 1, its rows from y - 4 to y + 3. Only its characters on the screen.
void add_label(pixel_set& pixels, int right, int y, const std::string& label) {
  long long left = right - 8LL * static_cast<long long>(label.size());
  for (unsigned char c : label) {
    if (left >= screen_width) break;
    if (left + 8 <= 0) {
      left += 8;
      continue;
    }
    const font_glyph* glyph = &placeholder_glyph;
    for (int g = 0; g < font_glyph_count; ++g) {
      if (font_glyphs[g].code == c) glyph = &font_glyphs[g];
    }
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (glyph->rows[row][column] == '#') {
          pixels.insert({static_cast<int>(left + column), y - 4 + row});
        }
      }
    }
    left += 8;
  }
}

// Every pixel of the picture is white exactly where a label or a line is expected, black
// elsewhere.
void expect_picture(const picture& image, const pixel_set& expected) {
  int wrong = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      rgb want = expected.count({x, y}) ? white : black;
      if (image.at(x, y) != want && ++wrong <= 10) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") should be "
                      << (want == white ? "white" : "black");
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A C D B after sorting (A and C closest, then C and D, B far): labels of 5, 2, 1 and 4
// characters, so the label column is 5 * 8 + 4 = 44 pixels wide.
const std::string four_vectors =
    one_component_file({{"alpha", 0}, {"bravo", 10}, {"c", 1}, {"dd", 3}});

TEST(ClusterviewProgram, ConsoleText) {
  std::string one = vector_file("one.vec", one_component_file({{"solo", 3}}));
  std::string five = vector_file(
      "five.vec", one_component_file({{"a", 0}, {"b", 10}, {"c", 1}, {"d", 3}, {"e", 7}}));
  struct {
    std::string file, out;
  } cases[] = {
      {one, "Calculating Sums of Square Differences.\nSorting\n"},
      {five, "Calculating Sums of Square Differences.....\nSorting....\n"},
  };
  for (const auto& c : cases) {
    run r = clusterview({c.file});
    EXPECT_EQ(r.result.status, 0) << c.file;
    EXPECT_EQ(r.result.out, c.out);
    EXPECT_EQ(r.result.err, "");
    EXPECT_GT(r.image.width, 0) << "no picture";
  }
}

// Rows at 23, 70, 117, 164 (H = 479 / 10 = 47); x scale 595 / 49. Merges: A C at 1
// (x = 56), with D at 4 (x = 92; A C at row 0.5, y = 47), with B at 49 (x = 639; row 1.25,
// y = 82). The labels, in the sorted order alpha, c, dd, bravo, end at x = 40, four pixels left
// of the leaves' branches.
TEST(ClusterviewProgram, DrawsLabelsAndTreeAtTheirPixelPositions) {
  run r = clusterview({vector_file("four.vec", four_vectors)});
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  ASSERT_EQ(r.image.width, 640);
  ASSERT_EQ(r.image.height, 480);
  pixel_set expected = pixels_of({{44, 23, 56, 23},
                                  {56, 23, 56, 70},
                                  {56, 70, 44, 70},
                                  {56, 47, 92, 47},
                                  {92, 47, 92, 117},
                                  {92, 117, 44, 117},
                                  {92, 82, 639, 82},
                                  {639, 82, 639, 164},
                                  {639, 164, 44, 164}});
  add_label(expected, 40, 23, "alpha");
  add_label(expected, 40, 70, "c");
  add_label(expected, 40, 117, "dd");
  add_label(expected, 40, 164, "bravo");
  expect_picture(r.image, expected);
}

// With every merge distance 0 the joints stand at the right edge; with one vector there is
// only the label.
TEST(ClusterviewProgram, TreesWithoutAScale) {
  run same =
      clusterview({vector_file("same.vec", one_component_file({{"x", 2}, {"y", 2}, {"z", 2}}))});
  ASSERT_EQ(same.result.status, 0) << same.result.err;
  // W = 12; rows 23, 70, 117; x y joined at row 0.5 (y = 47), then with z.
  pixel_set expected = pixels_of({{12, 23, 639, 23},
                                  {639, 23, 639, 70},
                                  {639, 70, 12, 70},
                                  {639, 47, 639, 117},
                                  {639, 117, 12, 117}});
  add_label(expected, 8, 23, "x");
  add_label(expected, 8, 70, "y");
  add_label(expected, 8, 117, "z");
  expect_picture(same.image, expected);

  run one = clusterview({vector_file("solo.vec", one_component_file({{"solo", 3}}))});
  ASSERT_EQ(one.result.status, 0) << one.result.err;
  pixel_set label;
  add_label(label, 32, 23, "solo");
  expect_picture(one.image, label);
}

// The picture holds exactly the labels and lines that the plain clustering passes over the
// full matrix and the geometry give, and the console the dots of the plain passes. Returns
// the lines.
std::vector<std::vector<int>> expect_tree_as_computed(const std::string& path) {
  run r = clusterview({path});
  EXPECT_EQ(r.result.status, 0) << r.result.err;

  vector_table table;
  table.layout = table_layout::references;
  load_vector_file(table, path.c_str(), {comment_rule::whole_line, "%s"});
  clustering_storage storage = allocate_matrix(table.count);
  char* text = nullptr;
  size_t size = 0;
  FILE* progress = open_memstream(&text, &size);
  fputs("Calculating Sums of Square Differences", progress);
  fill_difference_matrix(table, storage.difference_matrix, progress);
  fputs("Sorting", progress);
  float largest;
  std::vector<vector_entry*> order(table.refs, table.refs + table.count), order_copy(table.count);
  order_leaves(order.data(), table.count, storage.difference_matrix, order_copy.data(), &largest,
               progress);
  fclose(progress);
  EXPECT_EQ(r.result.out, std::string(text, size));
  free(text);
  clustering_result tree = cluster_matrix(storage.difference_matrix, table.count);
  if (!tree.complete) {
    ADD_FAILURE() << "the plain passes find no tree";
    return {};
  }
  dendrogram_geometry geometry = make_dendrogram_geometry(8 * longest_label_length(table), 639, 479,
                                                          table.count, tree.largest_merge_distance);
  std::vector<std::vector<int>> lines;
  for (const merge_record& merge : tree.merges) {
    pixel_line three[3];
    merge_lines(geometry, merge, three);
    for (const pixel_line& l : three) lines.push_back({l.from.x, l.from.y, l.to.x, l.to.y});
  }
  pixel_set expected = pixels_of(lines);
  for (int i = 0; i < table.count; ++i) {
    pixel_point at = label_point(geometry, i);
    add_label(expected, at.x, at.y, table.refs[tree.leaf_order[i]]->label);
  }
  expect_picture(r.image, expected);
  return lines;
}

// The trees of the three examples and of a fixture of labels in UTF-8, in Latin-1 and with stray
// bytes, compared pixel for pixel with tests/golden/clusterview. The pictures of the examples
// were checked once against the plain passes, as expect_tree_as_computed checks random files.
TEST(ClusterviewProgram, GoldenPictures) {
  const std::string examples = TEST_DATA_DIR;
  expect_golden_screens(
      "clusterview",
      {{"animals", examples + "/animals.vec"},
       {"iris", examples + "/iris.vec"},
       {"digits", examples + "/digits.vec"},
       {"labels", golden_path("mapgen/labels.vec")}},
      [](const std::string& file, const std::string& adapter, const std::string& png) {
        program_call call;
        call.args = {file};
        call.env = {"BGI_PNG=" + png, "BGI_ADAPTER=" + adapter};
        program_result result = run_program(PROGRAM_PATH, call);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
      });
}

// A label of millions of characters puts the label column far past the right edge: the screen
// shows the start of that label and the last joint at the right edge, and the drawing costs
// what it shows.
TEST(ClusterviewProgram, LabelFarWiderThanTheScreen) {
  std::string label;
  for (int i = 0; label.size() < (size_t{8} << 20); ++i) label += static_cast<char>('a' + i % 26);
  std::string path =
      vector_file("long.vec", one_component_file({{"b", 1}, {label, 0}, {"c", 5}, {"d", 9}}));
  expect_tree_as_computed(path);
  remove(path.c_str());
}

// Random files of every kind of ties, up to enough vectors for the program's threads.
TEST(ClusterviewProgram, RandomTreesAsComputed) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  int file = 0;
  for (vector_kind kind : all_vector_kinds) {
    // From 1000 vectors on the program shares the distances out over threads.
    for (int count : {2, 7, 40, kind == vector_kind::binary ? 1000 : 200}) {
      int length = static_cast<int>(random() % 4) + 1;
      std::string text = vector_file_text(random_vectors(random, kind, count, length));
      SCOPED_TRACE(testing::Message() << kind_name(kind) << ", " << count << " vectors");
      expect_tree_as_computed(vector_file("random" + std::to_string(file++) + ".vec", text));
    }
  }
}

// Any screen that opens serves: on two colours the tree is drawn in colour 1.
TEST(ClusterviewProgram, DrawsOnATwoColourScreen) {
  run r = clusterview({vector_file("cga.vec", four_vectors)}, {"BGI_ADAPTER=cga"});
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  ASSERT_EQ(r.image.height, 200);
  // H = 199 / 10 = 19: B's row at y = 66; the last joint at the right edge.
  EXPECT_EQ(r.image.at(639, 66), white);
  EXPECT_EQ(r.image.at(638, 50), black);
}

TEST(ClusterviewProgram, Errors) {
  const std::string usage =
      "\nMerge Clustering Viewer\n\nPart of the vector tools\n\nSyntax: clusterv file\n";
  std::string good = vector_file("good.vec", four_vectors);
  struct {
    std::string what;
    std::vector<std::string> args;
    std::string err;  // %s stands for the first argument
    std::string out;
  } cases[] = {
      {"no argument", {}, usage, ""},
      {"two arguments", {good, good}, usage, ""},
      {"missing file",
       {temp_directory() + "/none.vec"},
       "\nError clusterv: Bestand \"%s\" niet gevonden\n\n",
       ""},
      {"empty file",
       {vector_file("empty.vec", "# nothing\n")},
       "\nError clusterv: Unexpected end of file in \"%s\"\n\n",
       ""},
      {"no vector length",
       {vector_file("size.vec", "size\n")},
       "\nError clusterv: file \"%s\", line 1\nVectorsize expected\n\n",
       ""},
      {"a table instead of a vector file",
       {vector_file("table.vec", "3;4\n1;2\n")},
       "\nError clusterv: file \"%s\", line 1\nVectorsize expected\nThe file looks like a table: "
       "csv2vec turns a table into a vector file\n\n",
       ""},
      {"vector length 0",
       {vector_file("zero.vec", "0\na\n")},
       "\nError clusterv: file \"%s\", line 1\nVectorsize must be at least 1\n\n",
       ""},
      {"no vectors",
       {vector_file("novec.vec", "2\n")},
       "\nError clusterv: file \"%s\"\nNo vectors\n\n",
       ""},
      {"missing value",
       {vector_file("word.vec", "2\na\n1\nword\n")},
       "\nError clusterv: file \"%s\", line 4\nMissing value for vector 'a'\n\n",
       ""},
      {"not finite",
       {vector_file("nan.vec", "1\na\nnan\n")},
       "\nError clusterv: file \"%s\", line 3\nMissing value for vector 'a'\n\n",
       ""},
      {"ends inside a vector",
       {vector_file("short.vec", "2\na\n1\n2\nb\n3\n")},
       "\nError clusterv: Unexpected end of file in \"%s\"\n\n",
       ""},
      {"too far apart",
       {vector_file("far.vec", "1\na\n3e38\nb\n-3e38\n")},
       "\nError clusterv: file \"%s\"\nVectors too far apart: sum of squared differences of "
       "3.37e38 or more\n\n",
       "Calculating Sums of Square Differences..\nSorting."},
  };
  for (const auto& c : cases) {
    run r = clusterview(c.args);
    std::string err = c.err;
    if (size_t at = err.find("%s"); at != std::string::npos) err.replace(at, 2, c.args[0]);
    EXPECT_EQ(r.result.status, 1) << c.what;
    EXPECT_EQ(r.result.err, err) << c.what;
    EXPECT_EQ(r.result.out, c.out) << c.what;
    EXPECT_FALSE(file_exists(r.png)) << c.what << ": the screen should not have opened";
  }
}

// Without a screen the start-up report comes after the console text, and nothing is drawn.
TEST(ClusterviewProgram, ScreenRefused) {
  run r = clusterview({vector_file("refused.vec", four_vectors)},
                      {"-BGI_PNG", "-DISPLAY", "-WAYLAND_DISPLAY"});
  EXPECT_EQ(r.result.status, 1);
  EXPECT_EQ(r.result.out, "Calculating Sums of Square Differences....\nSorting...\n");
  EXPECT_EQ(r.result.err,
            "\nError clusterv: Graphics hardware not detected (no display; BGI_PNG=FILE.png "
            "writes the picture to a file)\n\nEnvironment variable BGI can be used to point to\n"
            "directory where graphic driver files are to be found\n\n");
}

// The examples and a small file whose labels hold markup, control characters and invalid
// UTF-8, on every screen: each SVG lies on the pixels of the PNG of the same run, and without
// the PNG the run is the same.
TEST(ClusterviewProgram, SvgLiesOnThePixelsOfThePng) {
  std::string dir = make_temp_dir();
  write_file(dir + "/hostile.vec", one_component_file({{"<script>alert(1)</script>", 1.0f},
                                                       {"]]>", 2.0f},
                                                       {"a&b \"q\" 'x'", 4.0f},
                                                       {"\x1b[31m\x7f", 8.0f},
                                                       {"caf\xE9", 16.0f},
                                                       {"\xC3(", 32.0f}}));
  const std::string examples = TEST_DATA_DIR;
  for (std::string file : {examples + "/animals.vec", examples + "/iris.vec",
                           examples + "/digits.vec", dir + "/hostile.vec"}) {
    for (const char* adapter : {"vga", "ega", "cga"}) {
      program_call call;
      call.args = {file};
      call.env = {std::string("BGI_ADAPTER=") + adapter};
      std::string name = std::filesystem::path(file).stem().string() + "-" + adapter;
      EXPECT_EQ(svg_run_problems(PROGRAM_PATH, call, dir + "/" + name), "") << name;
    }
  }
  std::string svg = read_file(dir + "/hostile-vga.svg");
  EXPECT_EQ(svg_texts(svg).size(), 6u);
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
