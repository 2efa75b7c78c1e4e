// A real browser for the tests: headless Chromium, started with a fontconfig configuration of
// the test's own, so that what it shows does not depend on the fonts of the machine.
//   chromium_path    the browser: $CHROMIUM when it is set, else chromium or chromium-browser
//                    on the PATH; "" when there is none
//   font_config      writes into folder a fontconfig configuration that offers only the fonts
//                    of the given folders and answers every request for a family with the
//                    given families, in that order; returns its path
//   screenshot_page  the HTML page at page_path as the browser shows it in a window of the
//                    given size, with the fonts of the configuration; every file the browser
//                    makes stays in folder. An empty picture (width 0) and the browser's
//                    messages in *problems when it fails
#pragma once

#include <string>
#include <vector>

#include "tests/support/picture.h"

std::string chromium_path();
std::string font_config(const std::string& folder, const std::vector<std::string>& font_folders,
                        const std::vector<std::string>& families);
picture screenshot_page(const std::string& page_path, int width, int height,
                        const std::string& fonts, const std::string& folder, std::string* problems);
