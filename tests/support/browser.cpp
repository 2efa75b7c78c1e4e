/*
 * Takes a picture of a local page in headless Chromium, with fonts the caller chooses. font_config
 * writes a fontconfig file and returns its path, which screenshot_page takes as fonts and hands to
 * the browser through FONTCONFIG_FILE. The browser's profile, home and screenshot all go under the
 * caller's folder, so runs that share a folder share that state too.
 */
#include "tests/support/browser.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/run_program.h"

// A non-empty CHROMIUM is returned as it stands, without a look at the disk. Otherwise the order
// of PATH decides before the name does: chromium-browser in the first folder wins over chromium in
// the second. An empty result means none was found.
std::string chromium_path() {
  const char* setting = getenv("CHROMIUM");
  if (setting && *setting) return setting;
  const char* path = getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      std::string candidate = folder + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return "";
}

std::string font_config(const std::string& folder, const std::vector<std::string>& font_folders,
                        const std::vector<std::string>& families) {
  std::string config =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
  for (const std::string& fonts : font_folders) config += "  <dir>" + fonts + "</dir>\n";
  config += "  <cachedir>" + folder + "/font-cache</cachedir>\n";
  // Whatever family a page asks for, these are what it gets.
  config += "  <match target=\"pattern\">\n    <edit name=\"family\" mode=\"assign_replace\">\n";
  for (const std::string& family : families) config += "      <string>" + family + "</string>\n";
  config += "    </edit>\n  </match>\n</fontconfig>\n";
  std::string path = folder + "/fonts.conf";
  write_file(path, config);
  return path;
}

// On failure problems gets the reason and the picture comes back empty; on success problems is
// left untouched, so it must not be null.
picture screenshot_page(const std::string& page_path, int width, int height,
                        const std::string& fonts, const std::string& folder,
                        std::string* problems) {
  std::string browser = chromium_path();
  if (browser.empty()) {
    *problems = "no Chromium: install the package chromium (scripts/setup --test) or set CHROMIUM";
    return {};
  }
  std::string shot = folder + "/screenshot.png", home = folder + "/home";
  std::filesystem::create_directories(home);
  program_call call;
  // The flags that keep a headless browser from reaching out to the network, and an empty
  // profile of its own. The sandbox cannot run as root; it stays on for everyone else.
  call.args = {"--headless",
               "--disable-gpu",
               "--disable-quic",
               "--no-first-run",
               "--disable-background-networking",
               "--disable-component-update",
               "--disable-sync",
               "--user-data-dir=" + folder + "/profile",
               "--hide-scrollbars",
               "--force-device-scale-factor=1",
               "--window-size=" + std::to_string(width) + "," + std::to_string(height),
               "--screenshot=" + shot};
  if (geteuid() == 0) call.args.push_back("--no-sandbox");
  call.args.push_back("file://" + std::filesystem::absolute(page_path).string());
  call.env = {"FONTCONFIG_FILE=" + fonts, "HOME=" + home,           "TMPDIR=" + home,
              "XDG_CONFIG_HOME=" + home,  "XDG_CACHE_HOME=" + home, "-DISPLAY",
              "-WAYLAND_DISPLAY"};
  program_result result = run_program(browser, call);
  picture screen = result.status == 0 ? read_png(shot) : picture{};
  // At scale factor 1 a window of 800 by 600 must give 800 by 600 pixels, so any other size counts
  // as a failure even when the status is 0.
  if (screen.width != width || screen.height != height) {
    *problems = browser + " status " + std::to_string(result.status) + ": " + result.err;
    return {};
  }
  return screen;
}
