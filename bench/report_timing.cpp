// The browser's side of mapreport's targets: a page opened from disk in headless Chromium, the
// time from the navigation's start to its first paint and to the end of its load event (every
// picture drawn), and the time the page takes to answer a
// hover (the mouse handler of 50 cells across the map, run in the page; the median and the
// largest).
//   report_timing PAGE.html
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/devtools.h"
#include "tests/support/run_program.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: report_timing PAGE.html\n");
    return 1;
  }
  std::string problems;
  browser_page page;
  if (!open_page(page, "file://" + std::filesystem::absolute(argv[1]).string(), 1400, 1000,
                 make_temp_dir(), &problems)) {
    fprintf(stderr, "%s\n", problems.c_str());
    return 1;
  }
  std::string paint =
      evaluate(page,
               "new Promise(done => requestAnimationFrame(() => setTimeout(() => { const p = "
               "performance.getEntriesByName('first-contentful-paint')[0]; "
               "const n = performance.getEntriesByType('navigation')[0]; "
               "done((p ? p.startTime.toFixed(0) : 'none') + ' ms, drawn whole (load event) ' + "
               "n.loadEventEnd.toFixed(0)); }, 100)))");
  std::string hover = evaluate(
      page,
      "(() => { const c = document.getElementById('map'), b = c.getBoundingClientRect(), t = []; "
      "for (let i = 0; i < 50; ++i) { const x = b.left + (i * 37 % 50 + 0.5) * b.width / 50, "
      "y = b.top + (i * 13 % 50 + 0.5) * b.height / 50, s = performance.now(); "
      "c.dispatchEvent(new MouseEvent('mousemove', {clientX: x, clientY: y})); "
      "t.push(performance.now() - s); } t.sort((a, b) => a - b); "
      "return t[25].toFixed(1) + ' ' + t[49].toFixed(1); })()");
  printf("first paint %s ms, hover answered in %s ms (median, largest of 50)\n", paint.c_str(),
         hover.c_str());
  return 0;
}
