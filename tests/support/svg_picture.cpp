#include "tests/support/svg_picture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

std::string xml_problems(const std::string& path) {
  program_result result = run_program("/usr/bin/xmllint", {"--noout", "--nonet", path});
  if (result.status == 0 && result.err.empty()) return "";
  return "xmllint status " + std::to_string(result.status) + ": " + result.err;
}

picture render_svg(const std::string& path) {
  std::string png = path + ".rendered.png";
  program_result result = run_program("/usr/bin/rsvg-convert", {"-o", png, path});
  picture rendered;
  if (result.status == 0) rendered = read_png(png);
  unlink(png.c_str());
  return rendered;
}

namespace {

int attribute(const std::string& element, const std::string& name) {
  size_t at = element.find(" " + name + "=\"");
  return at == std::string::npos ? -1000000 : atoi(element.c_str() + at + name.size() + 3);
}

// Characters of XML text, its elements aside: an entity is one, and so is each UTF-8 sequence.
int characters_in(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      i = text.find('>', i);
    } else if (text[i] == '&') {
      i = text.find(';', i);
      ++count;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++count;
    }
  }
  return count;
}

// The top of the cells of the labels in the group that opens before at: its translation's y less
// the baseline's 6.4 pixels.
int group_top(const std::string& svg, size_t at) {
  size_t group = svg.rfind("<g ", at);
  size_t translate = group == std::string::npos ? group : svg.find("translate(1 ", group);
  if (translate == std::string::npos || translate > at) return 0;
  return static_cast<int>(std::lround(strtod(svg.c_str() + translate + 12, nullptr) - 6.4));
}

}  // namespace

std::vector<svg_text> svg_texts(const std::string& svg) {
  std::vector<svg_text> texts;
  for (size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
    size_t content = svg.find('>', at) + 1;
    size_t end = svg.find("</text>", content);
    std::string element = svg.substr(at, end + 7 - at);
    std::string start = svg.substr(at, content - at);
    int y = start.find(" y=\"") == std::string::npos ? 0 : attribute(start, "y");
    texts.push_back({attribute(start, "x"), group_top(svg, at) + y,
                     characters_in(svg.substr(content, end - content)), element});
  }
  return texts;
}

std::string without_texts(const std::string& svg) {
  std::string out = svg;
  for (size_t at = out.find("<text "); at != std::string::npos; at = out.find("<text ", at)) {
    out.erase(at, out.find("</text>", at) + 7 - at);
  }
  return out;
}

std::vector<bool> text_cells(const std::vector<svg_text>& texts, int width, int height) {
  std::vector<bool> cells(static_cast<size_t>(width) * height, false);
  for (const svg_text& t : texts) {
    int left = t.left, top = t.top;
    for (int y = std::max(top - 1, 0); y <= std::min(top + 8, height - 1); ++y) {
      for (int x = std::max(left - 1, 0); x <= std::min(left + 8 * t.characters, width - 1); ++x) {
        cells[static_cast<size_t>(y) * width + x] = true;
      }
    }
  }
  return cells;
}

namespace {

constexpr int tolerance = 8;

int channel(const picture& p, int x, int y, int c) {
  rgb v = p.at(x, y);
  return c == 0 ? v.red : c == 1 ? v.green : v.blue;
}

struct square_summary {
  int low = 255, high = 0;
  double mean = 0;
};

square_summary summary(const picture& p, int x, int y, int reach, int c) {
  square_summary s;
  int count = 0;
  for (int qy = std::max(y - reach, 0); qy <= std::min(y + reach, p.height - 1); ++qy) {
    for (int qx = std::max(x - reach, 0); qx <= std::min(x + reach, p.width - 1); ++qx) {
      int v = channel(p, qx, qy, c);
      s.low = std::min(s.low, v);
      s.high = std::max(s.high, v);
      s.mean += v;
      ++count;
    }
  }
  s.mean /= count;
  return s;
}

// Whether some rendered pixel next to (x, y) comes at least close to the picture's value there:
// nearer than 60 % of the contrast around it, as the pixels of a thin anti-aliased line do.
bool approached(const picture& png, const picture& rendered, int x, int y, int c) {
  int wanted = channel(png, x, y, c);
  square_summary around = summary(png, x, y, 1, c);
  int contrast = std::max(around.high - wanted, wanted - around.low);
  for (int qy = std::max(y - 1, 0); qy <= std::min(y + 1, png.height - 1); ++qy) {
    for (int qx = std::max(x - 1, 0); qx <= std::min(x + 1, png.width - 1); ++qx) {
      if (std::abs(channel(rendered, qx, qy, c) - wanted) <= tolerance + 0.6 * contrast) {
        return true;
      }
    }
  }
  return false;
}

// How many colours the picture shows in the five by five pixels around (x, y).
int colours_around(const picture& p, int x, int y) {
  std::vector<rgb> seen;
  for (int qy = std::max(y - 2, 0); qy <= std::min(y + 2, p.height - 1); ++qy) {
    for (int qx = std::max(x - 2, 0); qx <= std::min(x + 2, p.width - 1); ++qx) {
      if (std::find(seen.begin(), seen.end(), p.at(qx, qy)) == seen.end()) {
        seen.push_back(p.at(qx, qy));
      }
    }
  }
  return static_cast<int>(seen.size());
}

// Where the picture is one colour two pixels around, the rendering must show that colour. At
// the edge between two colours it must stay within the colours nearby (give or take a quarter
// of their contrast, for the edge of a line that the pixels hide under another), come close to
// each pixel's colour, and carry the same ink (the means over three by three pixels within 30 %
// of the contrast nearby). Where three or more colours meet (lines that cross, run a pixel apart
// or share their pixels for a stretch, so that one hides another), anti-aliasing mixes what the
// pixels cannot show; nothing is asked of the rendering there.
const char* fault_at(const picture& png, const picture& rendered, int x, int y) {
  int colours = colours_around(png, x, y);
  if (colours > 2) return nullptr;
  for (int c = 0; c < 3 && colours == 1; ++c) {
    if (std::abs(channel(rendered, x, y, c) - channel(png, x, y, c)) > tolerance) return "colour";
  }
  if (colours == 1) return nullptr;
  for (int c = 0; c < 3; ++c) {
    square_summary wide = summary(png, x, y, 2, c);
    int shown = channel(rendered, x, y, c);
    if (wide.low == wide.high) {
      if (std::abs(shown - wide.low) > tolerance) return "colour";
      continue;
    }
    double margin = tolerance + 0.25 * (wide.high - wide.low);
    if (shown < wide.low - margin || shown > wide.high + margin) return "out of range";
    if (!approached(png, rendered, x, y, c)) return "missing";
    double ink = summary(png, x, y, 1, c).mean - summary(rendered, x, y, 1, c).mean;
    if (std::abs(ink) > tolerance + 0.3 * (wide.high - wide.low)) return "ink";
  }
  return nullptr;
}

}  // namespace

std::string rendering_differences(const picture& png, const picture& rendered,
                                  const std::vector<bool>& ignored) {
  if (png.width != rendered.width || png.height != rendered.height) {
    return "rendered at " + std::to_string(rendered.width) + "x" + std::to_string(rendered.height) +
           " instead of " + std::to_string(png.width) + "x" + std::to_string(png.height);
  }
  int count = 0;
  std::string places;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      if (!ignored.empty() && ignored[static_cast<size_t>(y) * png.width + x]) continue;
      const char* fault = fault_at(png, rendered, x, y);
      if (!fault) continue;
      if (++count <= 5) {
        rgb want = png.at(x, y), got = rendered.at(x, y);
        places += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + fault + ": " +
                  std::to_string(want.red) + "," + std::to_string(want.green) + "," +
                  std::to_string(want.blue) + " rendered " + std::to_string(got.red) + "," +
                  std::to_string(got.green) + "," + std::to_string(got.blue) + ";";
      }
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ:" + places;
}

std::string svg_picture_problems(const std::string& svg_path, const std::string& png_path) {
  std::string problems = xml_problems(svg_path);
  if (!problems.empty()) return problems;
  picture png = read_png(png_path);
  if (png.width == 0) return "no PNG picture at " + png_path;
  std::string svg = read_file(svg_path);
  std::string stripped_path = svg_path + ".without-texts.svg";
  write_file(stripped_path, without_texts(svg));
  picture rendered = render_svg(stripped_path);
  unlink(stripped_path.c_str());
  return rendering_differences(png, rendered, text_cells(svg_texts(svg), png.width, png.height));
}

std::string svg_run_problems(const std::string& program, program_call call,
                             const std::string& pictures) {
  std::string png = pictures + ".png", svg = pictures + ".svg", alone = pictures + "-alone.svg";
  call.env.insert(call.env.end(), {"BGI_PNG=" + png, "BGI_SVG=" + svg});
  program_result both = run_program(program, call);
  if (both.status != 0) return "status " + std::to_string(both.status) + ": " + both.err;
  call.env.insert(call.env.end(), {"-BGI_PNG", "BGI_SVG=" + alone});
  program_result svg_only = run_program(program, call);
  if (svg_only.status != both.status || svg_only.out != both.out || svg_only.err != both.err) {
    return "without the PNG: status " + std::to_string(svg_only.status) + ", " + svg_only.err;
  }
  if (read_file(alone) != read_file(svg)) return "without the PNG another SVG";
  return svg_picture_problems(svg, png);
}
