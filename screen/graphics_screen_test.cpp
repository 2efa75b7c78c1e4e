/*
 * Tests the opening, palettes, key wait and closing of the graphics screen without a display:
 * BGI_PNG sends the picture to a file in a temporary directory, and the tests read its pixels
 * back. The picture is written by wait_for_key, so a test that looks at pixels must call it first.
 * Calls that end the program run in a child process through EXPECT_EXIT, which compares the exit
 * code and the whole error text. The environment variables are the shared state, and the fixture
 * sets the main ones before each test.
 */
#include "screen/graphics_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bgi/graphics.h"
#include "common/diagnostics.h"
#include "tests/support/picture.h"
#include "tests/support/report.h"
#include "tests/support/run_program.h"

namespace {

// Each test starts with a fresh directory, a PNG path in it and the default adapter. A test that
// wants another screen changes the variables before open_graphics_screen, which is where they take
// effect.
class GraphicsScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    directory = make_temp_dir();
    png_path = directory + "/screen.png";
    setenv("BGI_PNG", png_path.c_str(), 1);
    unsetenv("BGI_ADAPTER");
    // The reports and the window title show VECVIEW: the path is dropped and the name put in
    // capitals.
    set_program_name("/usr/bin/vecview", name_case::upper);
  }
  void TearDown() override {
    // Some tests end with the screen open. graphics_open would then still be 1 in the next one;
    // for a screen already closed the call does nothing.
    close_graphics_screen();
    unsetenv("BGI_ADAPTER");
  }
  // Sixteen bars, colour i at x = 10 i, then the key wait writes the picture.
  picture colour_bars() {
    for (int i = 0; i < 16; ++i) {
      setfillstyle(SOLID_FILL, i);
      // Each bar is 10 pixels wide: colour 3 fills x = 30 to 39, and a test samples it in the
      // middle, at 35.
      bar(10 * i, 0, 10 * i + 9, 9);
    }
    wait_for_key();
    return read_png(png_path);
  }
  std::string directory;
  std::string png_path;
};

// What follows the library's own text in a start-up report, with the blank line that ends every
// report expected here.
const char* const start_up_tail =
    "\n\nEnvironment variable BGI can be used to point to\ndirectory where graphic driver files "
    "are to be found\n\n";

}  // namespace

TEST_F(GraphicsScreenTest, OpensWithTheFlagSetAndClosesAnyNumberOfTimes) {
  EXPECT_EQ(graphics_open, 0);
  open_graphics_screen("16 colors required");
  EXPECT_EQ(graphics_open, 1);
  EXPECT_STREQ(bgi_window_title, "VECVIEW");
  EXPECT_EQ(getmaxx(), 639);
  close_graphics_screen();
  EXPECT_EQ(graphics_open, 0);
  // -1 shows that the library itself has left graphics mode, not just that the flag was cleared.
  EXPECT_EQ(getmaxx(), -1);
  close_graphics_screen();
  EXPECT_EQ(graphics_open, 0);
  // Opening and closing alone write no file, since there was no key wait.
  EXPECT_FALSE(file_exists(png_path));
}

TEST_F(GraphicsScreenTest, TwoColourScreenFailsTheColourTestAfterClosing) {
  setenv("BGI_ADAPTER", "cga", 1);
  EXPECT_EXIT(as_program([&] {
                open_graphics_screen("Videokaart met minimaal 16 kleuren vereist");
                // Reached only if the colour test let the call return; the text would then spoil
                // the exact match on the error output.
                fputs(graphics_open ? "still open" : "", stderr);
              }),
              testing::ExitedWithCode(1),
              testing::Eq("\nError VECVIEW: Videokaart met minimaal 16 kleuren vereist\n\n"));
  EXPECT_EXIT(as_program([&] {
                open_graphics_screen("16 colors required");
                // If the two-colour screen were accepted, the child would end with code 0 instead
                // of the expected 1.
                exit(0);
              }),
              testing::ExitedWithCode(1), testing::Eq("\nError VECVIEW: 16 colors required\n\n"));
}

TEST_F(GraphicsScreenTest, WithoutColourMessageAnyScreenServes) {
  setenv("BGI_ADAPTER", "cga", 1);
  open_graphics_screen(nullptr);
  EXPECT_EQ(graphics_open, 1);
  // The highest colour number is 1, far below the 15 that a colour message would have demanded;
  // nullptr skips that test.
  EXPECT_EQ(getmaxcolor(), 1);
}

TEST_F(GraphicsScreenTest, RefusedStartUpNamesTheLibraryTextAndTheVariable) {
  // With neither a PNG path nor a display server named, detection has nothing to open. BGI is set
  // as well, and the report is the same text with the same advice.
  unsetenv("BGI_PNG");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("BGI", "C:\\TC\\BGI", 1);
  EXPECT_EXIT(as_program([&] { open_graphics_screen(nullptr); }), testing::ExitedWithCode(1),
              testing::Eq(std::string("\nError VECVIEW: Graphics hardware not detected (no "
                                      "display; BGI_PNG=FILE.png writes the picture to a file)") +
                          start_up_tail));
  unsetenv("BGI");
  // Now there is a file to draw to, but the adapter name is refused: a different library text in
  // front of the same tail.
  setenv("BGI_ADAPTER", "mda", 1);
  setenv("BGI_PNG", png_path.c_str(), 1);
  EXPECT_EXIT(as_program([&] { open_graphics_screen(nullptr); }), testing::ExitedWithCode(1),
              testing::Eq(std::string("\nError VECVIEW: Invalid device driver (BGI_ADAPTER may be "
                                      "vga, ega or cga)") +
                          start_up_tail));
}

TEST_F(GraphicsScreenTest, PaletteTablesShowTheirRows) {
  struct {
    const palette_row* table;
    palette_rows rows;
  } cases[] = {
      {mapview_palette, palette_rows::all_16},
      {vecview_palette, palette_rows::up_to_maxcolor},
  };
  // The screen has 16 colours, so both loading rules reach all 16 rows. No table repeats a row, so
  // a row loaded into the wrong register shows up as a wrong bar.
  for (const auto& c : cases) {
    open_graphics_screen("16 colors required");
    load_palette(c.table, c.rows);
    picture shown = colour_bars();
    // Closed before the checks, so that the next table starts on a newly opened screen.
    close_graphics_screen();
    ASSERT_EQ(shown.width, 640);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(shown.at(10 * i + 5, 5),
                register_rgb(c.table[i].red, c.table[i].green, c.table[i].blue))
          << "colour " << i;
    }
  }
}

TEST_F(GraphicsScreenTest, PaletteTablesHoldTheirRamps) {
  // Rows 0 to 14 rise by 4, up to 56. The last row is 63, the brightest level, and not 60, so it
  // is checked apart.
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(mapview_palette[i].red, 4 * i);
    EXPECT_EQ(mapview_palette[i].green, 4 * i);
    EXPECT_EQ(mapview_palette[i].blue, 4 * i);
  }
  EXPECT_EQ(mapview_palette[15].red, 63);
  // These rows follow no single formula, so the table is written out again; a changed entry in the
  // program's table then fails here.
  const int vecview_rows[16][3] = {
      {0, 0, 0},    {0, 0, 21},   {0, 0, 31},   {0, 0, 42},   {21, 0, 42},  {31, 0, 42},
      {42, 0, 42},  {53, 0, 42},  {63, 0, 42},  {63, 21, 42}, {63, 31, 42}, {63, 42, 42},
      {63, 53, 42}, {63, 63, 42}, {63, 63, 53}, {63, 63, 63},
  };
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(vecview_palette[i].red, vecview_rows[i][0]) << i;
    EXPECT_EQ(vecview_palette[i].green, vecview_rows[i][1]) << i;
    EXPECT_EQ(vecview_palette[i].blue, vecview_rows[i][2]) << i;
  }
}

// On two colours the unused entries of the palette record all name register 0: loading all
// 16 rows paints it with the last row, loading up to the highest colour does not.
TEST_F(GraphicsScreenTest, LoadingRulesDifferOnTwoColours) {
  setenv("BGI_ADAPTER", "cga", 1);
  open_graphics_screen(nullptr);
  load_palette(vecview_palette, palette_rows::up_to_maxcolor);
  setcolor(1);
  // A line of one pixel in colour 1, so that the picture shows both registers: row 1 of the table
  // at (0, 0), row 0 in the background at (1, 1).
  line(0, 0, 0, 0);
  wait_for_key();
  close_graphics_screen();
  // Read before the screen is opened again, because the second half writes to the same file.
  picture shown = read_png(png_path);
  ASSERT_EQ(shown.height, 200);
  EXPECT_EQ(shown.at(0, 0), register_rgb(0, 0, 21));
  EXPECT_EQ(shown.at(1, 1), register_rgb(0, 0, 0));

  open_graphics_screen(nullptr);
  load_palette(mapview_palette, palette_rows::all_16);
  wait_for_key();
  close_graphics_screen();
  // Nothing was drawn, so the pixel is background: row 0 made it black, and row 15, the last
  // written to register 0, leaves it white.
  EXPECT_EQ(read_png(png_path).at(1, 1), register_rgb(63, 63, 63));
}

TEST_F(GraphicsScreenTest, ErrorWhileOpenClosesTheScreenAndWritesNoPicture) {
  EXPECT_EXIT(as_program([&] {
                // Declared before the screen is opened, so its destructor closes the screen as the
                // error passes through. No key wait is reached, so the line drawn goes to no file.
                screen_scope screen;
                open_graphics_screen("16 colors required");
                line(0, 0, 10, 10);
                error_exit("Unexpected end of file in \"%s\"", "x.vec");
              }),
              testing::ExitedWithCode(1),
              testing::Eq("\nError VECVIEW: Unexpected end of file in \"x.vec\"\n\n"));
  EXPECT_FALSE(file_exists(png_path));
}

TEST_F(GraphicsScreenTest, PictureThatCannotBeWrittenIsReported) {
  // The directory is never made. Opening still succeeds, as the file is first needed at the key
  // wait, and the failure is reported there with the system's reason.
  std::string path = directory + "/missing/screen.png";
  setenv("BGI_PNG", path.c_str(), 1);
  EXPECT_EXIT(as_program([&] {
                open_graphics_screen("16 colors required");
                wait_for_key();
              }),
              testing::ExitedWithCode(1),
              testing::Eq("\nError VECVIEW: Graphics I/O error: the picture cannot be written to " +
                          path + ": No such file or directory\n\n"));
}

// The programs do not examine the results of their drawing calls: a call that the library
// refused earlier does not end the key wait.
TEST_F(GraphicsScreenTest, EarlierRefusedCallDoesNotEndTheKeyWait) {
  EXPECT_EXIT(as_program([&] {
                open_graphics_screen("16 colors required");
                // 3 is no valid justification, so the library records an error. wait_for_key reads
                // and thereby clears it before waiting, and the program goes on to exit with 0 and
                // no error text.
                settextjustify(3, 3);
                wait_for_key();
                exit(0);
              }),
              testing::ExitedWithCode(0), testing::Eq(""));
  // The child wrote the picture to the shared path, which shows that the key wait ran to its end.
  EXPECT_TRUE(file_exists(png_path));
}
