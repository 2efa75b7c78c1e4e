// Pictures of a mapreport page as headless Chromium shows it, for the gallery: the map with the
// cell of the most vectors hovered, the tree cut into groups with their cells marked on the map,
// and the component planes.
//   report_screenshots PAGE.html OUT_DIR [GROUPS]   writes OUT_DIR/mapreport-map.png,
//                                                   mapreport-tree.png, mapreport-planes.png;
//                                                   the cut gives about GROUPS groups (8)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/devtools.h"
#include "tests/support/run_program.h"

namespace {

std::string bytes_of_base64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0, held = 0;
  for (char c : text) {
    size_t at = digits.find(c);
    if (at == std::string::npos) continue;
    bits = bits << 6 | static_cast<unsigned>(at);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>(bits >> held & 255);
    }
  }
  return bytes;
}

// The part of the page from the top of one element to the bottom of another, as a PNG file.
bool capture(browser_page& page, const std::string& from, const std::string& to,
             const std::string& path) {
  std::string box = evaluate(
      page, "(() => { const a = document.querySelector('" + from +
                "').getBoundingClientRect(), b = document.querySelector('" + to +
                "').getBoundingClientRect(); return [a.left + scrollX - 8, a.top + scrollY - 8, "
                "Math.max(a.right, b.right) - a.left + 16, b.bottom - a.top + 16].join(' '); })()");
  double x, y, width, height;
  if (!(std::istringstream(box) >> x >> y >> width >> height)) {
    fprintf(stderr, "no box for %s: %s\n", from.c_str(), box.c_str());
    return false;
  }
  std::string answer =
      send_command(page, "Page.captureScreenshot",
                   "{\"format\":\"png\",\"clip\":{\"x\":" + std::to_string(x) +
                       ",\"y\":" + std::to_string(y) + ",\"width\":" + std::to_string(width) +
                       ",\"height\":" + std::to_string(height) + ",\"scale\":1}}");
  std::string png = bytes_of_base64(json_field_text(answer, "data"));
  if (png.empty()) return false;
  write_file(path, png);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: report_screenshots PAGE.html OUT_DIR [GROUPS]\n");
    return 1;
  }
  std::string out = argv[2], groups = argc > 3 ? argv[3] : "8";
  std::string folder = make_temp_dir(), problems;
  browser_page page;
  if (!open_page(page, "file://" + std::filesystem::absolute(argv[1]).string(), 1400, 1000, folder,
                 &problems)) {
    fprintf(stderr, "%s\n", problems.c_str());
    return 1;
  }
  // A window as tall as the page, so that every part is drawn where it is captured.
  std::string height = evaluate(page, "String(document.documentElement.scrollHeight)");
  send_command(
      page, "Emulation.setDeviceMetricsOverride",
      "{\"width\":1400,\"height\":" + height + ",\"deviceScaleFactor\":1,\"mobile\":false}");
  // The cell of the most vectors in the middle of the map, hovered.
  std::string at = evaluate(page,
                            "(() => { let best = -1; cellVectors.forEach((l, c) => { const x = "
                            "Math.floor(c / n), y = c % n; if (x > n / 4 && x < 3 * n / 4 && y > "
                            "n / 4 && y < 3 * n / 4 && (best < 0 || l.length > "
                            "cellVectors[best].length)) best = c; }); "

                            "const b = document.getElementById('map').getBoundingClientRect(); "
                            "return (b.left + (Math.floor(best / n) + 0.5) * cellPixels) + ' ' + "
                            "(b.top + (n - best % n - 0.5) * cellPixels); })()");
  double x, y;
  std::istringstream(at) >> x >> y;
  move_mouse(page, x, y);
  bool done = capture(page, "#map-heading", "#map-legend", out + "/mapreport-map.png");
  // The lowest cut that leaves at most the wanted number of groups.
  evaluate(page,
           "(() => { const s = document.getElementById('cut'); for (let v = 1; v <= 1000; ++v) "
           "{ s.value = v; s.dispatchEvent(new Event('input')); if (state.groupCount <= " +
               groups + ") break; } return ''; })()");
  done = done && capture(page, "#tree-heading", "#groups", out + "/mapreport-tree.png");
  move_mouse(page, x, y);
  done = done && capture(page, "#map-heading", "#map-legend", out + "/mapreport-cut-map.png");
  done = done && capture(page, "#planes-heading", "#planes", out + "/mapreport-planes.png");
  return done ? 0 : 1;
}
