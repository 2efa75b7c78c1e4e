/*
 * These tests drive start-up, drawing and the key wait through the public calls, then check result
 * codes, pixels and the picture files. initgraph reads the environment at each start-up, so a test
 * sets its variables before it opens a screen. graphresult clears the code it returns, so a test
 * that also wants the message keeps the code in a variable first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "bgi/bgi_fixture.h"
#include "bgi/graphics.h"
#include "tests/support/picture.h"

using StartupTest = BgiTest;

TEST_F(StartupTest, AdaptersByEnvironment) {
  struct {
    const char* name;
    int max_x, max_y, max_color, driver, mode;
  } cases[] = {
      {"", 639, 479, 15, 9, 2},
      {"vga", 639, 479, 15, 9, 2},
      {"EGA", 639, 349, 15, 3, 1},
      {"cga", 639, 199, 1, 1, 4},
  };
  for (const auto& c : cases) {
    if (*c.name) {
      setenv("BGI_ADAPTER", c.name, 1);
    } else {
      // The empty name stands for the variable being absent, which selects vga.
      unsetenv("BGI_ADAPTER");
    }
    // DETECT is set afresh in each round, because initgraph overwrites it with the detected number
    // and refuses any other value on entry.
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "/no/such/directory");
    ASSERT_EQ(graphresult(), grOk) << c.name;
    EXPECT_EQ(getmaxx(), c.max_x) << c.name;
    EXPECT_EQ(getmaxy(), c.max_y) << c.name;
    EXPECT_EQ(getmaxcolor(), c.max_color) << c.name;
    EXPECT_EQ(driver, c.driver) << c.name;
    EXPECT_EQ(mode, c.mode) << c.name;
    closegraph();
  }
}

TEST_F(StartupTest, UnknownAdapterIsRefused) {
  closegraph();
  setenv("BGI_ADAPTER", "herc", 1);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, nullptr);
  int result = graphresult();
  EXPECT_EQ(result, grInvalidDriver);
  EXPECT_STREQ(grapherrormsg(result), "Invalid device driver (BGI_ADAPTER may be vga, ega or cga)");
  EXPECT_EQ(graphresult(), grOk);  // reading the result clears it
}

// With no picture file asked for, initgraph turns to open_window, whose reason "no display"
// appears inside the message. The refusal returns before reset_screen, so the width stays at the 0
// left by closegraph.
TEST_F(StartupTest, WithoutDisplayOrPngTheStartUpIsRefused) {
  closegraph();
  unsetenv("BGI_PNG");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, nullptr);
  int result = graphresult();
  EXPECT_EQ(result, grNotDetected);
  EXPECT_STREQ(grapherrormsg(result),
               "Graphics hardware not detected (no display; BGI_PNG=FILE.png writes the picture "
               "to a file)");
  EXPECT_EQ(getmaxx(), -1);  // nothing is open
}

TEST_F(StartupTest, StateAfterStartUp) {
  palettetype palette;
  getpalette(&palette);
  EXPECT_EQ(palette.size, 16);
  const signed char registers[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(memcmp(palette.colors, registers, sizeof registers), 0);
  // Drawing and fill colour 15, solid thin lines, current position (0, 0), text left and top.
  lineto(4, 0);
  // Bar corners are inclusive, so equal corners still fill one pixel.
  bar(10, 10, 10, 10);
  outtextxy(20, 20, "|");
  for (int x = 0; x <= 4; ++x) EXPECT_EQ(getpixel(x, 0), 15);
  EXPECT_EQ(getpixel(0, 1), 0);
  EXPECT_EQ(getpixel(10, 10), 15);
  // Rows from 20 down can hold only the text, so each lit pixel there must fall in its 8 by 8
  // cell, 20 to 27 both ways.
  for (auto [x, y] : lit_pixels()) {
    if (y >= 20) {
      EXPECT_TRUE(x >= 20 && x < 28 && y < 28) << x << "," << y;
    }
  }
  // The loop above would also pass if the text had drawn nothing; this pixel shows that it did.
  EXPECT_EQ(getpixel(23, 20), 15);
}

TEST_F(StartupTest, TwoColourAdapterDrawsInItsHighestColour) {
  open_screen("cga");
  palettetype palette;
  getpalette(&palette);
  EXPECT_EQ(palette.size, 2);
  line(0, 0, 1, 0);
  // Colour 15 does not exist on this adapter, yet the line drawn after it must still read back as
  // 1.
  setcolor(15);
  line(0, 1, 1, 1);
  EXPECT_EQ(getpixel(0, 0), 1);
  EXPECT_EQ(getpixel(0, 1), 1);
  bioskey(0);
  picture shown = read_png(png_path);
  ASSERT_EQ(shown.height, 200);
  EXPECT_EQ(shown.at(0, 0), register_rgb(63, 63, 63));
  EXPECT_EQ(shown.at(5, 5), register_rgb(0, 0, 0));
}

TEST_F(StartupTest, PngShowsTheRegistersAtTheKeyWait) {
  setcolor(6);  // register 20, brown
  line(0, 0, 0, 0);
  setcolor(9);
  line(1, 0, 1, 0);
  // Changing the register after drawing recolours the line already there, since pixels keep colour
  // numbers until the picture is written. In the file, 10, 20 and 30 become 40, 81 and 121: (10 *
  // 255 + 31) / 63 gives 40.
  setrgbpalette(57, 10, 20, 30);  // colour 9 selects register 57
  EXPECT_FALSE(file_exists(png_path));
  EXPECT_EQ(bioskey(0), 0x1C0D);
  EXPECT_EQ(graphresult(), grOk);
  picture shown = read_png(png_path);
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 480);
  EXPECT_EQ(shown.at(0, 0), register_rgb(42, 21, 0));
  EXPECT_EQ(shown.at(1, 0), register_rgb(10, 20, 30));
  EXPECT_EQ(shown.at(2, 0), register_rgb(0, 0, 0));
}

TEST_F(StartupTest, SamePictureGivesTheSameBytes) {
  line(0, 0, 100, 100);
  bioskey(0);
  std::string first = read_file(png_path);
  std::string second_path = directory + "/second.png";
  setenv("BGI_PNG", second_path.c_str(), 1);
  open_screen("");
  line(0, 0, 100, 100);
  bioskey(0);
  EXPECT_EQ(read_file(second_path), first);
  // A tIME chunk stores the modification time in whole seconds, so two files written within one
  // second could match in spite of it; hence the search by name.
  EXPECT_EQ(first.find("tIME"), std::string::npos);
}

TEST_F(StartupTest, ClosingWithoutKeyWaitWritesNoPicture) {
  line(0, 0, 10, 10);
  closegraph();
  EXPECT_FALSE(file_exists(png_path));
  // closegraph forgets the back end and the paths, so the key wait returns 0 instead of Enter.
  EXPECT_EQ(bioskey(0), 0);  // nothing open: nothing to wait for
  EXPECT_FALSE(file_exists(png_path));
}

// Each picture file is written when it can be; the report names the first that cannot, with the
// system's reason. libpng itself writes nothing on the standard error stream.
TEST_F(StartupTest, UnwritablePictureIsReportedWithItsReason) {
  std::string png = directory + "/p.png", svg = directory + "/p.svg";
  std::string bad_png = directory + "/no/such/dir/p.png",
              bad_svg = directory + "/no/such/dir/p.svg";
  const std::string missing = "No such file or directory";
  // When both paths fail, the PNG is reported, as it is tried first. /dev/full refuses data for
  // lack of space, which covers a failure other than a missing directory.
  struct {
    std::string png, svg, reported, reason;
  } cases[] = {
      {bad_png, "", bad_png, missing},
      {bad_png, svg, bad_png, missing},
      {png, bad_svg, bad_svg, missing},
      {bad_png, bad_svg, bad_png, missing},
      {"/dev/full", "", "/dev/full", "No space left on device"},
  };
  for (const auto& c : cases) {
    setenv("BGI_PNG", c.png.c_str(), 1);
    if (c.svg.empty()) {
      // The variable is removed rather than set to "", because initgraph refuses an empty BGI_SVG.
      unsetenv("BGI_SVG");
    } else {
      setenv("BGI_SVG", c.svg.c_str(), 1);
    }
    open_screen("");
    testing::internal::CaptureStderr();
    bioskey(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.reported;
    int result = graphresult();
    EXPECT_EQ(result, grIOerror) << c.reported;
    EXPECT_EQ(
        std::string(grapherrormsg(result)),
        "Graphics I/O error: the picture cannot be written to " + c.reported + ": " + c.reason);
    // A good path must be written even when the other one fails, and must not appear in a round
    // that did not ask for it.
    EXPECT_EQ(file_exists(png), c.png == png) << c.reported;
    EXPECT_EQ(file_exists(svg), c.svg == svg) << c.reported;
    // Both files go before the next round, or a leftover would be taken for its output.
    unlink(png.c_str());
    unlink(svg.c_str());
  }
  unsetenv("BGI_SVG");
}

TEST(DriverRegistration, TheLinkedDriverIsAccepted) {
  EXPECT_GE(registerbgidriver(EGAVGA_driver), 0);
}
