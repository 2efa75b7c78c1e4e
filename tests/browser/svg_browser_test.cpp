// The SVG pictures in a real browser: headless Chromium shows the pictures of the examples and
// of labels in Latin-1, Greek and CJK, with fonts the test chooses. The ink of each label must
// lie within its cells, widened by a pixel for anti-aliasing, and reach its first and its last
// cell, so that a label whose letters advance more or less than 8 pixels, stand taller than the
// row or draw wide characters past their cell fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/browser.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"
#include "tests/support/run_program.h"
#include "tests/support/svg_picture.h"

namespace {

constexpr int screen_width = 640, screen_height = 480;

// Labels of accented capitals, descenders, Greek with its tonos and dialytika, and wide
// characters, 59 of them, so that clusterview puts their rows 8 pixels apart.
std::string label_file() {
  const char* labels[] = {
      "\xC3\x85ngstr\xC3\xB6m",  // Ångström
      ("\xC3\x87"
       "a_va?"),                                            // Ça_va?
      "\xC3\xBFjpqg_|",                                     // ÿjpqg_|
      "\xC3\x89\xC3\x96\xC3\x9C-\xC3\xA8\xC3\xA0\xC3\xA7",  // ÉÖÜ-èàç
      "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1",           // Αθήνα
      "\xCE\xB0\xCF\x88\xCF\x87\xCE\x8F",                   // ΰψχΏ
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",               // 日本語
      "\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE7\xAD\xBE",   // 中文标签
      "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",               // 한국어
      "mixed\xE4\xB8\xADW",                                 // mixed中W
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
  };
  std::string file = "1\n";
  for (int i = 0; i < 59; ++i) {
    file += std::string(labels[i % std::size(labels)]) + std::to_string(i) + "\n" +
            std::to_string(i * i % 37) + "\n";
  }
  return file;
}

struct svg_picture {
  std::string name, path;
};

// The pictures of the examples on the VGA screen, and of the labels in clusterview and vecview.
std::vector<svg_picture> make_pictures(const std::string& dir) {
  std::string examples = std::string(SOURCE_DIR) + "/examples/";
  write_file(dir + "/labels.vec", label_file());
  struct {
    std::string name, program;
    std::vector<std::string> args;
  } runs[] = {
      {"mapview-animals", MAPVIEW_PATH, {golden_path("mapgen/animals_e100/out")}},
      {"mapview-iris", MAPVIEW_PATH, {golden_path("mapgen/iris_e100/out")}},
      {"mapview-digits", MAPVIEW_PATH, {golden_path("mapgen/digits_e100/out")}},
      {"clusterview-animals", CLUSTERVIEW_PATH, {examples + "animals.vec"}},
      {"clusterview-iris", CLUSTERVIEW_PATH, {examples + "iris.vec"}},
      {"clusterview-digits", CLUSTERVIEW_PATH, {examples + "digits.vec"}},
      {"vecview-animals", VECVIEW_PATH, {"-i", examples + "animals.vec"}},
      {"vecview-iris", VECVIEW_PATH, {"-i", examples + "iris.vec"}},
      {"clusterview-labels", CLUSTERVIEW_PATH, {dir + "/labels.vec"}},
      {"vecview-labels", VECVIEW_PATH, {"-i", dir + "/labels.vec"}},
  };
  std::vector<svg_picture> pictures;
  for (const auto& run : runs) {
    program_call call;
    call.args = run.args;
    std::string svg = dir + "/" + run.name + ".svg";
    call.env = {"-BGI_PNG", "BGI_SVG=" + svg, "-BGI_ADAPTER", "-BGI"};
    program_result result = run_program(run.program, call);
    EXPECT_EQ(result.status, 0) << run.name << ": " << result.err;
    pictures.push_back({run.name, svg});
  }
  return pictures;
}

constexpr int groups = 4;

// The group in which each text is shown alone: apart from every other text of its group by more
// than 2 pixels where that can be, or else with as few near ones as can be (on a screen where
// the labels overlap, they overlap in the browser too).
std::vector<int> groups_of(const std::vector<svg_text>& texts) {
  auto near = [&](size_t a, size_t b) {
    const svg_text &s = texts[a], &t = texts[b];
    return s.left - 3 <= t.left + 8 * t.characters && t.left - 3 <= s.left + 8 * s.characters &&
           s.top - 3 <= t.top + 8 && t.top - 3 <= s.top + 8;
  };
  std::vector<int> group(texts.size(), 0);
  for (size_t i = 0; i < texts.size(); ++i) {
    int neighbours[groups] = {};
    for (size_t j = 0; j < i; ++j) neighbours[group[j]] += near(i, j);
    group[i] = static_cast<int>(std::min_element(neighbours, neighbours + groups) - neighbours);
  }
  return group;
}

// The drawing with only the texts for which keep is true.
std::string with_texts(const std::string& svg, const std::vector<bool>& keep) {
  std::string out;
  size_t from = 0, n = 0;
  for (size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at)) {
    out += svg.substr(from, at - from);
    size_t end = svg.find("</text>", at) + 7;
    if (keep[n++]) out += svg.substr(at, end - at);
    from = at = end;
  }
  return out + svg.substr(from);
}

bool inked(const picture& shown, const picture& bare, int x, int y) {
  rgb a = shown.at(x, y), b = bare.at(x, y);
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green),
                   std::abs(a.blue - b.blue)}) > 48;
}

// Whether the drawing without texts is one colour throughout the text's widened box, so that
// its ink shows in every cell.
bool on_plain_ground(const picture& bare, const svg_text& t) {
  rgb ground =
      bare.at(std::clamp(t.left, 0, bare.width - 1), std::clamp(t.top, 0, bare.height - 1));
  for (int y = std::max(t.top - 1, 0); y <= std::min(t.top + 8, bare.height - 1); ++y) {
    for (int x = std::max(t.left - 1, 0); x <= std::min(t.left + 8 * t.characters, bare.width - 1);
         ++x) {
      if (bare.at(x, y) != ground) return false;
    }
  }
  return true;
}

// Where the texts' ink departs from their cells, in the screenshot of one group beside that of
// no text at all: "" when it lies within every cell's widened box, and reaches the first and the
// last cell of each text on a plain ground.
std::string ink_problems(const picture& shown, const picture& bare,
                         const std::vector<svg_text>& texts) {
  std::vector<bool> inside(static_cast<size_t>(shown.width) * shown.height, false);
  for (const svg_text& t : texts) {
    for (int y = std::max(t.top - 1, 0); y <= std::min(t.top + 8, shown.height - 1); ++y) {
      for (int x = std::max(t.left - 1, 0);
           x <= std::min(t.left + 8 * t.characters, shown.width - 1); ++x) {
        inside[static_cast<size_t>(y) * shown.width + x] = true;
      }
    }
  }
  std::string problems;
  int outside = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (!inside[static_cast<size_t>(y) * shown.width + x] && inked(shown, bare, x, y) &&
          ++outside <= 3) {
        problems += " ink at (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    }
  }
  if (outside > 0) problems += " (" + std::to_string(outside) + " pixels outside the cells)";
  for (const svg_text& t : texts) {
    if (!on_plain_ground(bare, t)) continue;
    for (int cell : {0, t.characters - 1}) {
      bool found = false;
      for (int y = std::max(t.top, 0); y < std::min(t.top + 8, shown.height); ++y) {
        for (int x = std::max(t.left + 8 * cell, 0);
             x < std::min(t.left + 8 * cell + 8, shown.width); ++x) {
          found = found || inked(shown, bare, x, y);
        }
      }
      if (!found) problems += " no ink in cell " + std::to_string(cell) + " of " + t.element;
    }
  }
  return problems;
}

// Every picture without its texts and with each group of them, side by side on one page that
// the browser shows once; then each group's ink against its cells.
void expect_labels_in_their_cells(const std::vector<std::string>& font_folders,
                                  const std::vector<std::string>& families) {
  std::string dir = make_temp_dir();
  std::vector<svg_picture> pictures = make_pictures(dir);
  const int columns = 4;
  std::string page = "<!DOCTYPE html>\n<html><body style=\"margin:0\">\n";
  int shown = 0;
  auto place = [&](const std::string& svg_path) {
    page += "<img src=\"" + std::filesystem::path(svg_path).filename().string() +
            "\" style=\"position:absolute;left:" + std::to_string(shown % columns * screen_width) +
            "px;top:" + std::to_string(shown / columns * screen_height) + "px\">\n";
    return shown++;
  };
  struct variant {
    size_t picture;
    int image;
    std::vector<svg_text> texts;  // those shown; none for the bare drawing
  };
  std::vector<variant> variants;
  for (size_t p = 0; p < pictures.size(); ++p) {
    std::string svg = read_file(pictures[p].path);
    std::vector<svg_text> texts = svg_texts(svg);
    std::vector<int> group = groups_of(texts);
    for (int g = -1; g < groups; ++g) {
      std::vector<bool> keep(texts.size());
      variant v{p, 0, {}};
      for (size_t i = 0; i < texts.size(); ++i) {
        keep[i] = group[i] == g;
        if (keep[i]) v.texts.push_back(texts[i]);
      }
      if (g >= 0 && v.texts.empty()) continue;
      std::string path = dir + "/" + pictures[p].name + "-" + std::to_string(g + 1) + ".svg";
      write_file(path, with_texts(svg, keep));
      v.image = place(path);
      variants.push_back(v);
    }
  }
  page += "</body></html>\n";
  write_file(dir + "/page.html", page);
  int width = columns * screen_width, height = (shown + columns - 1) / columns * screen_height;
  std::string problems;
  picture screen = screenshot_page(dir + "/page.html", width, height,
                                   font_config(dir, font_folders, families), dir, &problems);
  ASSERT_EQ(problems, "");
  auto cut = [&](int image) {
    picture part{screen_width, screen_height, {}};
    int left = image % columns * screen_width, top = image / columns * screen_height;
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) part.pixels.push_back(screen.at(left + x, top + y));
    }
    return part;
  };
  picture bare;
  for (const variant& v : variants) {
    if (v.texts.empty()) {
      bare = cut(v.image);
      continue;
    }
    EXPECT_EQ(ink_problems(cut(v.image), bare, v.texts), "") << pictures[v.picture].name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

TEST(SvgInBrowser, LabelsLieInTheirCellsInAFontOfSixTenthsOfAnEm) {
  expect_labels_in_their_cells({"/usr/share/fonts/truetype/wqy"}, {"WenQuanYi Micro Hei Mono"});
}

// Latin letters half an em wide, Greek and CJK from another font: only positions that do not
// depend on the font's advance keep them in their cells.
TEST(SvgInBrowser, LabelsLieInTheirCellsInALatinFontOfHalfAnEm) {
  expect_labels_in_their_cells(
      {"/usr/share/fonts/truetype/inconsolata", "/usr/share/fonts/truetype/wqy"},
      {"Inconsolata", "WenQuanYi Micro Hei Mono"});
}
