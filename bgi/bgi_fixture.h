// A test fixture that opens the graphics layer on the PNG back end in a fresh temporary
// directory (removed afterwards), and helpers that read the framebuffer back.
//   open_screen   initgraph on the given adapter ("" for the default); fails the test if refused
//   lit_pixels    every pixel whose colour number is not 0, as (x, y) pairs in row order
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bgi/graphics.h"
#include "tests/support/run_program.h"

class BgiTest : public testing::Test {
 protected:
  void SetUp() override {
    directory = make_temp_dir();
    png_path = directory + "/picture.png";
    setenv("BGI_PNG", png_path.c_str(), 1);
    open_screen("");
  }
  void TearDown() override {
    closegraph();
    unsetenv("BGI_ADAPTER");
    std::filesystem::remove_all(directory);
  }
  void open_screen(const char* adapter) {
    if (*adapter) {
      setenv("BGI_ADAPTER", adapter, 1);
    } else {
      unsetenv("BGI_ADAPTER");
    }
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, nullptr);
    ASSERT_EQ(graphresult(), grOk);
  }
  std::string directory;
  std::string png_path;
};

inline std::vector<std::pair<int, int>> lit_pixels() {
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y <= getmaxy(); ++y) {
    for (int x = 0; x <= getmaxx(); ++x) {
      if (getpixel(x, y) != 0) lit.emplace_back(x, y);
    }
  }
  return lit;
}
