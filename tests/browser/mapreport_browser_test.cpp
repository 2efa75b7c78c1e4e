// mapreport's page in a real browser: headless Chromium, driven over its DevTools protocol,
// loads the page from disk with no request beyond the page itself and no console error; the
// mouse and the keyboard reach every cell and list exactly its labels from the positions file;
// a cut of the tree gives the groups of the linkage rows at that height; the search marks the
// label's cell and leaf; labels that are markup stay text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/vector_tools.h"
#include "tests/support/devtools.h"
#include "tests/support/random_vectors.h"
#include "tests/support/run_program.h"
#include "tests/support/svg_picture.h"

using namespace vector_tools;

namespace {

const std::string examples = std::string(SOURCE_DIR) + "/examples";

struct report {
  std::string dir, vec, base, page;
};

// mapgen (with the options given) and mapreport on a vector file, in a folder of their own.
report make_report(const std::string& vec, const std::vector<std::string>& options = {}) {
  report r{make_temp_dir(), vec, "", ""};
  r.base = r.dir + "/map";
  r.page = r.dir + "/page.html";
  program_call train;
  train.args = {"-q", "-i", vec, "-o", r.base};
  train.args.insert(train.args.end(), options.begin(), options.end());
  train.env = {"MAPGEN_SEED=1"};
  program_result trained = run_program(MAPGEN_PATH, train);
  EXPECT_TRUE(trained.status == 0 || trained.status == 2) << trained.err;
  program_result written = run_program(MAPREPORT_PATH, {"-i", vec, "-m", r.base, "-o", r.page});
  EXPECT_EQ(written.status, 0) << written.err;
  return r;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The labels of each cell "x,y" in the positions file, sorted.
std::map<std::string, std::vector<std::string>> labels_by_cell(const std::string& base) {
  std::map<std::string, std::vector<std::string>> cells;
  std::vector<std::string> lines = lines_of(read_file(base + ".top"));
  for (size_t i = 3; i < lines.size(); ++i) {
    std::istringstream line(lines[i]);
    int x, y;
    line >> x >> y;
    cells[std::to_string(x) + "," + std::to_string(y)].push_back(lines[i].substr(17));
  }
  for (auto& [cell, labels] : cells) std::sort(labels.begin(), labels.end());
  return cells;
}

// What went wrong in the page so far: requests for anything but the page itself and the data it
// makes in memory, console errors, uncaught exceptions, dialogs.
std::string page_problems(const browser_page& page, const std::string& url) {
  std::string problems;
  for (const std::string& event : page.events) {
    std::string method = json_field_text(event, "method");
    std::string requested = json_field_text(event, "url");
    // The page itself, and what the page makes in memory (its pictures as data and blobs).
    bool own = requested == url || requested.compare(0, 5, "data:") == 0 ||
               requested.compare(0, 5, "blob:") == 0;
    if (method == "Network.requestWillBeSent" && !own) {
      problems += " request for " + requested;
    } else if (method == "Runtime.exceptionThrown" || method == "Page.javascriptDialogOpening" ||
               (method == "Runtime.consoleAPICalled" &&
                json_field_text(event, "type") == "error") ||
               (method == "Log.entryAdded" && json_field_text(event, "level") == "error")) {
      problems += " " + event;
    }
  }
  return problems;
}

class report_page : public testing::Test {
 protected:
  void open(const report& r) {
    url = "file://" + std::filesystem::absolute(r.page).string();
    std::string problems;
    ASSERT_TRUE(open_page(page, url, 1300, 1000, r.dir, &problems)) << problems;
  }
  std::string url;
  browser_page page;
};

// The heading and the labels that the cell panel lists, sorted.
std::string panel(browser_page& page) {
  return evaluate(page,
                  "document.getElementById('cell-heading').textContent + "
                  "[...document.querySelectorAll('#cell-labels > li > b')]"
                  ".map(b => '\\n' + b.textContent).sort().join('')");
}

std::string expected_panel(int x, int y, const std::vector<std::string>& labels) {
  std::vector<std::string> sorted = labels;
  std::sort(sorted.begin(), sorted.end());
  std::string text = "Cell (" + std::to_string(x) + ", " + std::to_string(y) +
                     "): " + std::to_string(labels.size()) +
                     (labels.size() == 1 ? " vector" : " vectors");
  for (const std::string& label : sorted) text += "\n" + label;
  return text;
}

// The map canvas's top left corner in the window, after scrolling it into view.
std::pair<double, double> map_corner(browser_page& page) {
  std::string box = evaluate(page,
                             "(() => { const c = document.getElementById('map'); "
                             "c.scrollIntoView(); const b = c.getBoundingClientRect(); "
                             "return b.left + ' ' + b.top; })()");
  double left = 0, top = 0;
  std::istringstream(box) >> left >> top;
  return {left, top};
}

// What the panel shows without its neighbour difference, against the positions file's labels.
std::string panel_counted(browser_page& page) {
  std::string shown = panel(page);
  return shown.substr(0, shown.find(", neighbour")) +
         shown.substr(std::min(shown.size(), shown.find('\n')));
}

// Hovering each cell of the animals' map lists exactly the labels that the positions file
// gives that cell; so does every cell that the arrow keys reach once Tab has brought the focus
// to the map.
TEST_F(report_page, hover_and_keys_list_each_cells_labels) {
  report r = make_report(examples + "/animals.vec");
  open(r);
  auto cells = labels_by_cell(r.base);
  int n = std::atoi(lines_of(read_file(r.base + ".top"))[1].c_str());
  double cell = std::strtod(evaluate(page, "String(cellPixels)").c_str(), nullptr);
  ASSERT_GT(cell, 2);
  auto [left, top] = map_corner(page);
  for (int x = 1; x <= n; ++x) {
    for (int y = 1; y <= n; ++y) {
      move_mouse(page, left + (x - 0.5) * cell, top + (n - y + 0.5) * cell);
      std::string key = std::to_string(x) + "," + std::to_string(y);
      EXPECT_EQ(panel_counted(page),
                expected_panel(x, y, cells.count(key) ? cells[key] : std::vector<std::string>{}))
          << "hover " << key;
    }
  }

  int presses = 0;
  while (evaluate(page, "document.activeElement.id") != "map" && presses < 20) {
    press_key(page, "Tab");
    ++presses;
  }
  ASSERT_EQ(evaluate(page, "document.activeElement.id"), "map") << presses << " presses of Tab";
  press_key(page, "Home");
  press_key(page, "PageDown");
  std::set<std::string> reached;
  for (int x = 1; x <= n; ++x) {
    for (int step = 0; step < n; ++step) {
      int y = x % 2 == 1 ? step + 1 : n - step;
      std::string key = std::to_string(x) + "," + std::to_string(y);
      EXPECT_EQ(panel_counted(page),
                expected_panel(x, y, cells.count(key) ? cells[key] : std::vector<std::string>{}))
          << "keys at " << key;
      reached.insert(key);
      if (step < n - 1) press_key(page, x % 2 == 1 ? "ArrowUp" : "ArrowDown");
    }
    press_key(page, "ArrowRight");
  }
  EXPECT_EQ(reached.size(), static_cast<size_t>(n * n));
  EXPECT_EQ(page_problems(page, url), "");
}

// A map of 300 by 300 cells: hovering its corners and every cell that holds vectors lists
// exactly their labels.
TEST_F(report_page, hover_reaches_the_cells_of_a_300_by_300_map) {
  std::mt19937 random(27);
  std::string vec = make_temp_dir() + "/wide.vec";
  write_file(vec, vector_file_text(random_vectors(random, vector_kind::real, 600, 3)));
  report r = make_report(vec, {"-e", "1", "-m", "300", "-s", "300"});
  open(r);
  const int n = 300;
  ASSERT_EQ(std::atoi(lines_of(read_file(r.base + ".top"))[1].c_str()), n);
  auto cells = labels_by_cell(r.base);
  double cell = std::strtod(evaluate(page, "String(cellPixels)").c_str(), nullptr);
  ASSERT_GE(cell, 2);
  auto [left, top] = map_corner(page);
  std::vector<std::pair<int, int>> visits = {{1, 1}, {n, 1}, {1, n}, {n, n}, {150, 151}};
  for (const auto& [key, labels] : cells) {
    visits.push_back({std::atoi(key.c_str()), std::atoi(key.c_str() + key.find(',') + 1)});
  }
  for (const auto& [x, y] : visits) {
    move_mouse(page, left + (x - 0.5) * cell, top + (n - y + 0.5) * cell);
    std::string key = std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(panel_counted(page),
              expected_panel(x, y, cells.count(key) ? cells[key] : std::vector<std::string>{}))
        << "hover " << key;
  }
  EXPECT_EQ(page_problems(page, url), "");
}

// The groups of the linkage rows whose distance is at most height: for each row of the table,
// the smallest row of its group.
std::vector<int> linkage_groups(const std::vector<linkage_row>& rows, int count, double height) {
  std::vector<int> parent(count + rows.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int i) {
    while (parent[i] != i) i = parent[i];
    return i;
  };
  for (size_t m = 0; m < rows.size(); ++m) {
    if (rows[m].distance <= height) {
      parent[root(rows[m].first)] = count + static_cast<int>(m);
      parent[root(rows[m].second)] = count + static_cast<int>(m);
    }
  }
  std::map<int, int> smallest;
  for (int row = count - 1; row >= 0; --row) smallest[root(row)] = row;
  std::vector<int> group(count);
  for (int row = 0; row < count; ++row) group[row] = smallest[root(row)];
  return group;
}

// The page's groups in the same form, from the group numbers it colours by.
std::vector<int> page_groups(browser_page& page, int count) {
  std::istringstream in(evaluate(page, "Array.from(state.group).join(' ')"));
  std::vector<int> number(count);
  for (int& g : number) in >> g;
  std::map<int, int> smallest;
  for (int row = count - 1; row >= 0; --row) smallest[number[row]] = row;
  std::vector<int> group(count);
  for (int row = 0; row < count; ++row) group[row] = smallest[number[row]];
  return group;
}

// Cuts of the tree at the slider's values, each against the linkage rows' groups at the height
// the page took, and the count it shows; only heights that no merge distance lies near, as the
// page holds the distances to nine digits. Returns the number of cuts compared.
int expect_cuts_give_linkage_groups(browser_page& page, const std::vector<linkage_row>& rows,
                                    int count, const std::vector<int>& slider_values) {
  std::set<double> distances;
  for (const linkage_row& row : rows) distances.insert(row.distance);
  int compared = 0;
  for (int value : slider_values) {
    evaluate(page, "(() => { const s = document.getElementById('cut'); s.value = " +
                       std::to_string(value) +
                       "; s.dispatchEvent(new Event('input')); return ''; })()");
    double height = std::strtod(evaluate(page, "String(state.height)").c_str(), nullptr);
    auto next = distances.lower_bound(height * (1 - 1e-6));
    if (next != distances.end() && *next <= height * (1 + 1e-6)) continue;
    ++compared;
    std::vector<int> expected = linkage_groups(rows, count, height);
    EXPECT_EQ(page_groups(page, count), expected) << "height " << height;
    size_t groups = std::set<int>(expected.begin(), expected.end()).size();
    std::string shown = evaluate(page, "document.getElementById('cut-value').textContent");
    EXPECT_EQ(shown.substr(std::min(shown.size(), shown.find(": "))),
              ": " + std::to_string(groups) + (groups == 1 ? " group" : " groups"));
  }
  return compared;
}

// Cuts of the iris tree: the page's groups, and the count it shows, are the linkage rows'.
TEST_F(report_page, cut_gives_the_linkage_rows_groups) {
  report r = make_report(examples + "/iris.vec");
  open(r);
  vector_values vectors = read_vector_values(r.vec.c_str());
  EXPECT_GE(expect_cuts_give_linkage_groups(page, cluster_values(vectors).merges, vectors.count,
                                            {3, 20, 60, 150, 400, 999}),
            4);
  EXPECT_EQ(page_problems(page, url), "");
}

// A tree of 10 000 vectors: its cuts give the linkage rows' groups, and the leaves, far too
// narrow for their labels, name the vector under the mouse in the tree's order.
TEST_F(report_page, tree_of_10000_vectors) {
  std::mt19937 random(10000);
  std::string vec = make_temp_dir() + "/many.vec";
  write_file(vec, vector_file_text(random_vectors(random, vector_kind::small_integers, 10000, 4)));
  report r = make_report(vec, {"-e", "2", "-m", "40", "-s", "40"});
  open(r);
  vector_values vectors = read_vector_values(r.vec.c_str());
  clustering_result clustering = cluster_values(vectors);
  EXPECT_GE(expect_cuts_give_linkage_groups(page, clustering.merges, vectors.count,
                                            {1, 100, 400, 700, 999}),
            3);
  EXPECT_EQ(evaluate(page, "String(labelsFit)"), "false");
  std::string box = evaluate(page,
                             "(() => { const c = document.getElementById('tree'); "
                             "c.scrollIntoView(); const b = c.getBoundingClientRect(); "
                             "return b.left + ' ' + b.top + ' ' + b.width; })()");
  double left, top, width;
  std::istringstream(box) >> left >> top >> width;
  for (double share : {0.001, 0.25, 0.5, 0.999}) {
    // Mouse events give whole pixels.
    double x = std::floor(left + share * width);
    move_mouse(page, x, top + 200);
    int place = std::min(vectors.count - 1,
                         static_cast<int>(std::floor((x - left) / (width / vectors.count))));
    EXPECT_EQ(
        evaluate(page, "document.getElementById('tree-info').textContent"),
        "Leaf " + std::to_string(place + 1) + ": " + vectors.labels[clustering.leaf_order[place]])
        << share;
  }
  EXPECT_EQ(page_problems(page, url), "");
}

// A label typed into the search box marks its cell and its leaf.
TEST_F(report_page, search_marks_the_cell_and_the_leaf) {
  report r = make_report(examples + "/iris.vec");
  open(r);
  vector_values vectors = read_vector_values(r.vec.c_str());
  clustering_result clustering = cluster_values(vectors);
  auto cells = labels_by_cell(r.base);
  for (const char* label : {"vi117", "se0", "ve99"}) {
    evaluate(page,
             "(() => { const s = document.getElementById('search'); s.value = ''; "
             "s.focus(); return ''; })()");
    send_command(page, "Input.insertText", "{\"text\":" + json_text(label) + "}");
    std::string cell = evaluate(page, "document.getElementById('search-result').dataset.cell");
    ASSERT_TRUE(cells.count(cell)) << label << " at " << cell;
    const auto& there = cells[cell];
    EXPECT_TRUE(std::find(there.begin(), there.end(), label) != there.end())
        << label << " at " << cell;
    int row = static_cast<int>(std::find(vectors.labels.begin(), vectors.labels.end(), label) -
                               vectors.labels.begin());
    int leaf = static_cast<int>(
                   std::find(clustering.leaf_order.begin(), clustering.leaf_order.end(), row) -
                   clustering.leaf_order.begin()) +
               1;
    EXPECT_EQ(evaluate(page, "document.getElementById('search-result').dataset.leaf"),
              std::to_string(leaf))
        << label;
    EXPECT_EQ(evaluate(page, "String(state.found)"), std::to_string(row));
  }
  EXPECT_EQ(page_problems(page, url), "");
}

// Each picture's button saves it as an SVG file of its own: well-formed, with its title and
// description, rendered by rsvg-convert; the labels of the tree and of the values' rows in them
// are text.
TEST_F(report_page, each_picture_saves_as_its_own_svg) {
  report r = make_report(examples + "/animals.vec");
  open(r);
  std::string downloads = r.dir + "/downloads";
  std::filesystem::create_directories(downloads);
  send_command(page, "Page.setDownloadBehavior",
               "{\"behavior\":\"allow\",\"downloadPath\":" + json_text(downloads) + "}");
  evaluate(page,
           "(() => { document.getElementById('cut').value = 500; "
           "document.getElementById('cut').dispatchEvent(new Event('input')); "
           "document.querySelectorAll('button.save').forEach(b => b.click()); "
           "return ''; })()");
  for (const char* name : {"map", "tree", "planes", "heat"}) {
    std::string path = downloads + "/" + name + ".svg";
    for (int wait = 0; wait < 100 && !file_exists(path); ++wait) usleep(50000);
    ASSERT_TRUE(file_exists(path)) << name;
    EXPECT_EQ(xml_problems(path), "") << name;
    std::string svg = read_file(path);
    EXPECT_NE(svg.find("<title>" + r.vec + ": "), std::string::npos) << name;
    EXPECT_NE(svg.find("<desc>"), std::string::npos) << name;
    EXPECT_GT(render_svg(path).width, 0) << name;
  }
  std::string tree = read_file(downloads + "/tree.svg"), heat = read_file(downloads + "/heat.svg");
  for (const auto& [cell, labels] : labels_by_cell(r.base)) {
    for (const std::string& label : labels) {
      EXPECT_NE(tree.find(">" + label + "</text>"), std::string::npos) << label;
      EXPECT_NE(heat.find(">" + label + "</text>"), std::string::npos) << label;
    }
  }
  EXPECT_EQ(page_problems(page, url), "");
}

// The colour scales grow lighter from one end to the other, so that they read in greyscale: the
// luminance of the values' ramp rises, and that of the differences' greys falls, at every step.
// The page prints.
TEST_F(report_page, scales_read_in_greyscale_and_the_page_prints) {
  report r = make_report(examples + "/animals.vec");
  open(r);
  const std::string luminance = "(c => 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2])";
  EXPECT_EQ(evaluate(page, "(() => { const l = " + luminance +
                               "; let bad = ''; for (let i = 1; i <= 100; ++i) { "
                               "if (!(l(rampColour(i / 100)) > l(rampColour((i - 1) / 100)))) "
                               "bad += ' ramp ' + i; if (!(l(greyColour(i / 100)) < "
                               "l(greyColour((i - 1) / 100)))) bad += ' grey ' + i; } "
                               "return bad; })()"),
            "");
  std::string pdf = send_command(page, "Page.printToPDF", "{}");
  EXPECT_GT(json_field_text(pdf, "data").size(), 1000u) << pdf.substr(0, 200);
  EXPECT_EQ(page_problems(page, url), "");
}

// Labels and label lines that are markup, or that would end the data's script element, are
// shown as typed: no script runs, no element is added, nothing is fetched.
TEST_F(report_page, hostile_labels_stay_text) {
  std::string dir = make_temp_dir();
  std::vector<std::pair<std::string, std::string>> vectors = {
      {"<img", "<img src=x onerror=alert(1)>"},
      {"</script><script>alert(2)</script>", ""},
      {"<svg/onload=alert(3)>", "<svg/onload=alert(3)> <b>bold</b> &amp;"},
      {"plain", "plain text after"},
  };
  std::string file = "1\n";
  for (size_t i = 0; i < vectors.size(); ++i) {
    file += (vectors[i].second.empty() ? vectors[i].first : vectors[i].second) + "\n" +
            std::to_string(i * 3) + "\n";
  }
  write_file(dir + "/hostile.vec", file);
  report r = make_report(dir + "/hostile.vec");
  open(r);
  EXPECT_EQ(evaluate(page, "String(document.querySelectorAll('script').length)"), "2");
  EXPECT_EQ(evaluate(page,
                     "String(document.querySelectorAll('img, svg, b:not(#cell-labels b)')"
                     ".length)"),
            "0");
  auto cells = labels_by_cell(r.base);
  std::string shown = "\n";
  for (const auto& [cell, labels] : cells) {
    int x = std::atoi(cell.c_str()), y = std::atoi(cell.c_str() + cell.find(',') + 1);
    int n = std::atoi(lines_of(read_file(r.base + ".top"))[1].c_str());
    evaluate(page,
             "(() => { showCell(" + std::to_string((x - 1) * n + (y - 1)) + "); return ''; })()");
    shown += evaluate(page,
                      "[...document.querySelectorAll('#cell-labels > li')]"
                      ".map(li => li.textContent).join('\\n')") +
             "\n";
  }
  for (const auto& [label, line] : vectors) {
    EXPECT_NE(shown.find("\n" + (line.empty() ? label : line) + "\n"), std::string::npos)
        << label << " in" << shown;
  }
  // Only the elements of the page's own make-up: the items' bold labels and their spans.
  EXPECT_EQ(evaluate(page, "String(document.querySelectorAll('#cell-labels *').length)"),
            evaluate(page,
                     "String(document.querySelectorAll('#cell-labels li, #cell-labels li > b,"
                     " #cell-labels li > span.line').length)"));
  EXPECT_EQ(evaluate(page, "document.title"), r.vec);
  EXPECT_EQ(page_problems(page, url), "");
}

}  // namespace
