// mapreport end to end: the page's data against the files it was made from, and the sets that
// it refuses with the readers' reports and no page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "clusterview/clusterview.h"
#include "mapreport/report_page.h"
#include "tests/support/golden.h"
#include "tests/support/run_program.h"

namespace {

const std::string examples = TEST_DATA_DIR;

// The JSON text of the page's data element.
std::string data_of(const std::string& page) {
  // The whole opening tag is searched for, so that the page's other script is not taken for the
  // data. A page without it gives an empty text.
  const std::string open = "<script type=\"application/json\" id=\"data\">";
  size_t from = page.find(open);
  if (from == std::string::npos) return "";
  from += open.size();
  return page.substr(from, page.find("</script>", from) - from);
}

// The quotes and the colon are part of the search, so "cell" does not match inside a longer key.
// The value starts key.size() + 3 characters on, for two quotes and a colon: 7 for "size".
size_t value_start(const std::string& data, const std::string& key) {
  size_t at = data.find("\"" + key + "\":");
  EXPECT_NE(at, std::string::npos) << key;
  return at == std::string::npos ? data.size() : at + key.size() + 3;
}

// Reads a flat array of numbers; a key that is missing or whose value is not an array gives an
// empty list. strtod leaves end behind the number, where a comma is stepped over and a bracket
// ends the loop.
std::vector<double> numbers_of(const std::string& data, const std::string& key) {
  std::vector<double> numbers;
  size_t at = value_start(data, key);
  if (at >= data.size() || data[at] != '[') return numbers;
  const char* p = data.c_str() + at + 1;
  while (*p && *p != ']') {
    char* end = nullptr;
    numbers.push_back(strtod(p, &end));
    p = *end == ',' ? end + 1 : end;
  }
  return numbers;
}

double number_of(const std::string& data, const std::string& key) {
  return strtod(data.c_str() + value_start(data, key), nullptr);
}

// A JSON string at p (its opening quote), decoded; p is left after its closing quote.
std::string json_string(const char*& p) {
  std::string out;
  for (++p; *p && *p != '"'; ++p) {
    if (*p != '\\') {
      out += *p;
      continue;
    }
    ++p;
    if (*p == 'u') {
      // Four hex digits follow the u: 003c gives 60, the character '<'. The expectation holds the
      // code below 0x80, where one char is enough.
      unsigned code = static_cast<unsigned>(strtoul(std::string(p + 1, 4).c_str(), nullptr, 16));
      EXPECT_LT(code, 0x80u) << "the page escapes only ASCII";
      out += static_cast<char>(code);
      // This stops at the last hex digit; the loop's own step then passes it.
      p += 4;
    } else {
      out += *p;
    }
  }
  ++p;
  return out;
}

// The 1 steps over the opening bracket. json_string leaves p behind the closing quote, so the next
// character is a comma or the end of the array.
std::vector<std::string> texts_of(const std::string& data, const std::string& key) {
  std::vector<std::string> texts;
  const char* p = data.c_str() + value_start(data, key) + 1;
  while (*p == '"') {
    texts.push_back(json_string(p));
    if (*p == ',') ++p;
  }
  return texts;
}

// Collects six bits per character and takes off a byte whenever eight or more are held. For "TW"
// the digits are 19 and 22, so bits is 19 * 64 + 22 = 1238; with 4 bits kept back the byte is 1238
// >> 4 = 77, an 'M'.
std::vector<unsigned char> base64_bytes(const std::string& data, const std::string& key) {
  const char* p = data.c_str() + value_start(data, key);
  std::string text = json_string(p);
  std::vector<unsigned char> bytes;
  unsigned bits = 0, held = 0;
  for (char c : text) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* at = strchr(digits, c);
    // Padding ends the data, and the bits still held by then are dropped.
    if (c == '=' || !at) break;
    bits = bits << 6 | static_cast<unsigned>(at - digits);
    held += 6;
    if (held >= 8) {
      held -= 8;
      // Old bytes stay in the upper part of bits, so the mask is needed to cut out the newest one.
      bytes.push_back(static_cast<unsigned char>(bits >> held & 255));
    }
  }
  return bytes;
}

// The numbers of a file's lines that are not comments, each line's first number.
std::vector<double> first_numbers(const std::string& text) {
  std::vector<double> numbers;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    std::string line = text.substr(from, end - from);
    // A last line without a newline is still read: substr stops at the end of the text and from
    // then ends the loop.
    from = end == std::string::npos ? text.size() : end + 1;
    size_t start = line.find_first_not_of(" \t");
    // Blank lines and comment lines are skipped, which also drops the cell lines of a map file.
    if (start == std::string::npos || line[start] == '#') continue;
    numbers.push_back(strtod(line.c_str(), nullptr));
  }
  return numbers;
}

struct position {
  int x, y;
  std::string label;
};

std::vector<position> positions_of(const std::string& top) {
  std::vector<position> positions;
  // The 12 is the length of "# Positions" with its newline, so reading begins at the first
  // position line.
  size_t from = top.find("# Positions\n") + 12;
  while (from < top.size()) {
    size_t end = top.find('\n', from);
    std::string line = top.substr(from, end - from);
    from = end + 1;
    char* rest = nullptr;
    int x = static_cast<int>(strtol(line.c_str(), &rest, 10));
    int y = static_cast<int>(strtol(rest, &rest, 10));
    // One separator character after y is skipped, and the rest of the line is the label.
    positions.push_back({x, y, std::string(rest + 1)});
  }
  return positions;
}

program_result run_report(const std::vector<std::string>& args) {
  return run_program(PROGRAM_PATH, args);
}

struct example {
  const char* name;  // examples/NAME.vec, trained into tests/golden/mapgen/NAME_e100/out
};

// Empty, because it only binds the example parameter to the tests written with TEST_P.
class page_of_example : public testing::TestWithParam<example> {};

// Every figure of the page from the files: the cells' vectors from the positions file, the
// differences from the difference file, the component planes from the map file and the
// vectors' values from the vector file (both on 256 levels), the tree from clusterview's
// clustering.
TEST_P(page_of_example, holds_the_files_figures) {
  // The map files are stored ones, so nothing is trained here and the figures do not depend on a
  // fresh run of mapgen.
  std::string name = GetParam().name, base = golden_path("mapgen/" + name + "_e100/out");
  std::string vec = examples + "/" + name + ".vec", page = make_temp_dir() + "/page.html";
  program_result result = run_report({"-i", vec, "-m", base, "-o", page});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  std::string data = data_of(read_file(page));
  ASSERT_NE(data, "");
  EXPECT_EQ(data.find('<'), std::string::npos);

  // Number 0 is the size, number 1 the vector length, and the cells' values begin at number 2.
  std::vector<double> map_numbers = first_numbers(read_file(base + ".map"));
  int n = static_cast<int>(map_numbers[0]), length = static_cast<int>(map_numbers[1]);
  EXPECT_EQ(number_of(data, "size"), n);
  EXPECT_EQ(number_of(data, "length"), length);

  vector_values vectors = read_vector_values(vec.c_str());
  std::vector<std::string> labels = texts_of(data, "labels");
  EXPECT_EQ(labels, vectors.labels);
  std::vector<double> cells = numbers_of(data, "cell");
  ASSERT_EQ(cells.size(), labels.size());
  // The page lists cells by vector row and the positions file in its own order, so the two are
  // compared without order. A multiset keeps the count when several vectors share both label and
  // cell.
  std::multiset<std::tuple<int, int, std::string>> on_page, in_top;
  for (size_t row = 0; row < cells.size(); ++row) {
    int c = static_cast<int>(cells[row]);
    // Undoes the cell number (x - 1) * n + (y - 1): with n = 3, cell 5 becomes 5 / 3 + 1 = 2 and 5
    // % 3 + 1 = 3.
    on_page.insert({c / n + 1, c % n + 1, labels[row]});
  }
  for (const position& p : positions_of(read_file(base + ".top"))) {
    in_top.insert({p.x, p.y, p.label});
  }
  EXPECT_EQ(on_page, in_top);

  std::vector<double> differences = numbers_of(data, "differences");
  std::vector<double> written = first_numbers(read_file(base + ".dif"));
  // The file's first number is the map size, hence one more number there than on the page, and the
  // shift by one below.
  ASSERT_EQ(differences.size() + 1, written.size());
  for (size_t k = 0; k < differences.size(); ++k) {
    // Both texts are narrowed to float, the type the map holds, so a different number of printed
    // digits does not count as a difference.
    EXPECT_EQ(static_cast<float>(differences[k]), static_cast<float>(written[k + 1])) << k;
  }

  // The map file: size, length, then per cell its values (the cell lines are comments).
  std::vector<unsigned char> planes = base64_bytes(data, "planes");
  std::vector<double> low = numbers_of(data, "planeLow"), high = numbers_of(data, "planeHigh");
  ASSERT_EQ(planes.size(), static_cast<size_t>(n) * n * length);
  size_t cells_count = static_cast<size_t>(n) * n;
  for (size_t c = 0; c < cells_count; ++c) {
    for (int k = 0; k < length; ++k) {
      double value = map_numbers[2 + c * length + k];
      // The page stores whole planes one after another, value k first and then the cell, while the
      // map file goes cell by cell. Level 0 stands for the plane's low and 255 for its high.
      double shown = low[k] + planes[k * cells_count + c] / 255.0 * (high[k] - low[k]);
      // One level is the range divided by 255, and rounding to the nearest is off by at most half
      // of that. A range of 1.02 has levels 0.004 apart and so allows 0.002; the 1e-6 covers the
      // printed decimals.
      ASSERT_NEAR(shown, value, (high[k] - low[k]) / 510 + 1e-6) << "cell " << c << " value " << k;
    }
  }

  std::vector<unsigned char> levels = base64_bytes(data, "values");
  double lower = number_of(data, "valueLow"), upper = number_of(data, "valueHigh");
  // The scale of the values must take in 0 to 1 even when the data does not reach that far. One
  // scale serves all values here, unlike the planes with a low and a high for each.
  EXPECT_LE(lower, 0);
  EXPECT_GE(upper, 1);
  ASSERT_EQ(levels.size(), static_cast<size_t>(vectors.count) * vectors.length);
  for (size_t i = 0; i < levels.size(); ++i) {
    // Compared as shares of the range, so half a level is 1 / 510 whatever the range is. When both
    // bounds above hold, the divisor is at least 1.
    ASSERT_NEAR(levels[i] / 255.0, (vectors.values[i] - lower) / (upper - lower), 1 / 510.0 + 1e-6)
        << i;
  }

  // The tree is computed again from the vectors and must come out the same on the page, in its
  // leaf order and in its merges.
  clustering_result clustering = cluster_values(vectors);
  std::vector<double> order = numbers_of(data, "order"), merges = numbers_of(data, "merges");
  EXPECT_EQ(order, std::vector<double>(clustering.leaf_order.begin(), clustering.leaf_order.end()));
  // Each merge takes three numbers in a row, its two parts and its distance: merge 2 is at places
  // 6, 7 and 8.
  ASSERT_EQ(merges.size(), 3 * clustering.merges.size());
  for (size_t m = 0; m < clustering.merges.size(); ++m) {
    EXPECT_EQ(merges[3 * m], clustering.merges[m].a);
    EXPECT_EQ(merges[3 * m + 1], clustering.merges[m].b);
    EXPECT_EQ(static_cast<float>(merges[3 * m + 2]), clustering.merges[m].distance);
  }

  std::vector<std::string> names = texts_of(data, "names");
  ASSERT_EQ(names.size(), static_cast<size_t>(length));
  // Without column names in the vector file the values are numbered from 1.
  EXPECT_EQ(names.front(), "value 1");
  EXPECT_EQ(names.back(), "value " + std::to_string(length));
}

// The last argument names each test after its example, so a failure shows which data set it was.
INSTANTIATE_TEST_SUITE_P(examples, page_of_example,
                         testing::Values(example{"animals"}, example{"iris"}, example{"digits"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run of mapgen on a vector file into dir/base.
void train(const std::string& vec, const std::string& base, const std::string& seed) {
  // The seed goes in through the environment; two seeds on the same vectors serve below as two
  // different runs.
  program_call call;
  call.args = {"-q", "-i", vec, "-o", base};
  call.env = {"MAPGEN_SEED=" + seed};
  program_result result = run_program(MAPGEN_PATH, call);
  // Status 2 is accepted as well as 0. An ASSERT returns from this helper and not from the test
  // that called it.
  ASSERT_TRUE(result.status == 0 || result.status == 2) << result.err;
}

// csv2vec's column names name the component planes.
TEST(mapreport, names_the_values_by_the_tables_columns) {
  std::string dir = make_temp_dir();
  // The second name holds a quote followed by a closing parenthesis, the same pair that ends a
  // name, so stopping at the first such pair would cut it short. Its doubled quotes are expected
  // on the page as they stand in the file.
  write_file(dir + "/t.vec",
             "# 3 vectors by csv2vec from \"t.csv\", columns separated by ',', a header on line 1\n"
             "# Labels: column 1 (\"name\")\n# Values as in the table\n"
             "# Value 1: column 2 (\"height (cm)\")\n# Value 2: column 4 (\"a \"\"b\"\") c\")\n"
             "2\nx\n1\n2\ny\n3\n1\nz\n0\n5\n");
  train(dir + "/t.vec", dir + "/t", "1");
  program_result result =
      run_report({"-i", dir + "/t.vec", "-m", dir + "/t", "-o", dir + "/p.html"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(texts_of(data_of(read_file(dir + "/p.html")), "names"),
            (std::vector<std::string>{"height (cm)", "a \"\"b\"\") c"}));
}

// Labels and label lines that are markup or end a script stay text: the data element holds no
// "<" at all, and its strings decode to the labels as they were.
TEST(mapreport, keeps_hostile_labels_out_of_the_markup) {
  std::string dir = make_temp_dir();
  std::vector<std::string> labels = {"</script>", "<img", "<!--", "a&amp;b", "\"q\\\"", "]]>"};
  std::string file = "1\n";
  for (size_t i = 0; i < labels.size(); ++i) {
    // The second vector's line goes on after a blank. Its label is the first word, "<img", while
    // the page's "lines" must hold the whole line.
    file +=
        labels[i] + (i == 1 ? " src=x onerror=alert(1)>" : "") + "\n" + std::to_string(i) + "\n";
  }
  write_file(dir + "/h.vec", file);
  train(dir + "/h.vec", dir + "/h", "1");
  program_result result =
      run_report({"-i", dir + "/h.vec", "-m", dir + "/h", "-o", dir + "/p.html", "-t", "<b>t</b>"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string page = read_file(dir + "/p.html");
  std::string data = data_of(page);
  EXPECT_EQ(data.find('<'), std::string::npos);
  EXPECT_EQ(texts_of(data, "labels"), labels);
  EXPECT_EQ(texts_of(data, "lines")[1], "<img src=x onerror=alert(1)>");
  // The title stands in the markup itself, so there its angle brackets must appear as entities.
  EXPECT_NE(page.find("<title>&lt;b&gt;t&lt;/b&gt;</title>"), std::string::npos);
  // Counts opening tags in the whole page; a label or title that got through as a script tag would
  // change the number from the page's own two.
  size_t scripts = 0;
  for (size_t at = page.find("<script"); at != std::string::npos;
       at = page.find("<script", at + 1)) {
    ++scripts;
  }
  EXPECT_EQ(scripts, 2u);
}

// A set whose files come from two runs, or a vector file that is not the one trained on: the
// report, status 1, and the page that was there before left as it was.
TEST(mapreport, refuses_mixed_sets_and_other_vectors) {
  std::string dir = make_temp_dir(), animals = examples + "/animals.vec";
  // Runs a and b share the vectors and differ in the seed, so a file swapped between them has the
  // right size and is caught by its contents alone. The iris run supplies a file of another size.
  train(animals, dir + "/a", "1");
  train(animals, dir + "/b", "2");
  train(examples + "/iris.vec", dir + "/i", "1");
  auto copy = [&](const std::string& from, const std::string& to) {
    write_file(dir + "/" + to, read_file(dir + "/" + from));
  };
  // Each mixed set starts from run a: m gets the differences of b, s the spanning tree of b, t the
  // positions of iris, and n has no map file.
  for (const char* extension : {".map", ".dif", ".spn", ".top"}) {
    copy(std::string("a") + extension, std::string("m") + extension);
  }
  copy("b.dif", "m.dif");
  for (const char* extension : {".map", ".dif", ".spn", ".top"}) {
    copy(std::string("a") + extension, std::string("s") + extension);
  }
  copy("b.spn", "s.spn");
  for (const char* extension : {".map", ".dif", ".spn"}) {
    copy(std::string("a") + extension, std::string("t") + extension);
  }
  copy("i.top", "t.top");
  for (const char* extension : {".dif", ".spn", ".top"}) {
    copy(std::string("a") + extension, std::string("n") + extension);
  }
  // The animals without the last, with the first one's values changed, with another label.
  std::string text = read_file(animals);
  // The cut falls right after the newline before "cow", which drops that label and its values and
  // leaves 15 vectors.
  write_file(dir + "/fewer.vec", text.substr(0, text.find("\ncow\n") + 1));
  std::string changed = text;
  size_t dove = changed.find("\ndove\n") + 6;
  // Thirteen values of one digit and a newline make 26 characters, so the replacement keeps the
  // count and the length and changes just the first vector's values.
  changed.replace(dove, 26, "0\n0\n1\n0\n1\n1\n1\n1\n0\n0\n1\n0\n1\n");
  write_file(dir + "/changed.vec", changed);
  std::string renamed = text;
  renamed.replace(renamed.find("\ndove\n"), 6, "\npigeon\n");
  write_file(dir + "/renamed.vec", renamed);

  // A report may be the beginning of the full message: the last two stop before the cell's
  // coordinates. Iris differs from run a in its number of vectors, which is compared before the
  // vector length.
  struct refusal {
    std::string vectors, base, report;
  } cases[] = {
      {animals, "m",
       "File \"" + dir + "/m.dif\" does not belong with \"" + dir + "/m.map\": line 4"},
      {animals, "t", "Wrong mapsize in \"" + dir + "/t.top\""},
      {animals, "n", "Bestand \"" + dir + "/n.MAP\" niet gevonden"},
      {dir + "/fewer.vec", "a",
       "Vector file \"" + dir + "/fewer.vec\" does not match \"" + dir +
           "/a.top\": 15 vectors, the map has 16"},
      {examples + "/iris.vec", "a",
       "Vector file \"" + examples + "/iris.vec\" does not match \"" + dir +
           "/a.top\": 150 vectors, the map has 16"},
      {dir + "/renamed.vec", "a",
       "Vector file \"" + dir + "/renamed.vec\" does not match \"" + dir +
           "/a.top\": vector \"pigeon\" (row 1) is not on the map at its cell"},
      {dir + "/changed.vec", "a",
       "Vector file \"" + dir + "/changed.vec\" does not match \"" + dir +
           "/a.top\": vector \"dove\" (row 1) is not on the map at its cell"},
  };
  std::string page = dir + "/page.html";
  for (const refusal& c : cases) {
    // Written anew for each case, so that a page left by an earlier case cannot hide a change.
    write_file(page, "before");
    program_result result = run_report({"-i", c.vectors, "-m", dir + "/" + c.base, "-o", page});
    EXPECT_EQ(result.status, 1) << c.report;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.report), std::string::npos) << result.err;
    EXPECT_EQ(read_file(page), "before");
  }
  // Another run's spanning tree joins cells that hold no vector of this run.
  program_result result = run_report({"-i", animals, "-m", dir + "/s", "-o", page});
  EXPECT_EQ(result.status, 1);
  // Set s passes the difference check, since its map and differences are both from run a, and
  // fails at a link. The line number is left open, as it depends on where the two trees first
  // disagree.
  EXPECT_NE(result.err.find("/s.spn\" does not belong with \"" + dir + "/s.top\": line "),
            std::string::npos)
      << result.err;
}

TEST(mapreport, answers_help_and_usage) {
  program_result help = run_report({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find(" -i file.vec -m base -o page.html [-t title]\n"), std::string::npos);
  program_result bare = run_report({"-i", "x.vec"});
  EXPECT_EQ(bare.status, 1);
  // Leaving out -m and -o gives the same text as --help, but on the error stream and with status
  // 1.
  EXPECT_EQ(bare.err, help.out);
  program_result unknown = run_report({"-q"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("Invalid option '-q'"), std::string::npos);
}

}  // namespace
