#include <gtest/gtest.h>

#include <string>

#include "tests/support/picture.h"
#include "tests/support/run_program.h"

// scripts/gallery made anew from the built programs: the screen pictures must be those in docs/,
// pixel for pixel; the rendered PostScript pages only have to be there.
TEST(Gallery, CommittedScreenPicturesAreUpToDate) {
  std::string directory = make_temp_dir();
  program_call call;
  call.args = {std::string(SOURCE_DIR) + "/scripts/gallery", BUILD_DIR, directory};
  call.env = {"-BGI_ADAPTER", "-BGI_SVG", "-BGI_PNG"};
  program_result result = run_program("/bin/bash", call);
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* name : {"mapview", "clusterview", "vecview"}) {
    std::string committed_path = std::string(SOURCE_DIR) + "/docs/" + name + ".png";
    picture made = read_png(directory + "/" + name + ".png");
    picture committed = read_png(committed_path);
    ASSERT_GT(made.width, 0) << name;
    EXPECT_TRUE(made.width == committed.width && made.height == committed.height &&
                made.pixels == committed.pixels)
        << committed_path << " is out of date: scripts/gallery makes it anew";
  }
  for (const char* name : {"mapgen", "vecps"}) {
    EXPECT_GT(read_png(directory + "/" + name + ".png").width, 0) << name;
  }
}
