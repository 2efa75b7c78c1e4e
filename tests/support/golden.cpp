/*
 * Compares what a test made with stored expected files and reports differences as GoogleTest
 * failures. Each comparison first looks at the environment: in update mode it writes the expected
 * file and returns, otherwise it reads that file and compares. A mismatch leaves its evidence
 * below GOLDEN_FAILURE_DIR, and a later match under the same name removes it. A missing expected
 * file is a failure and is not created.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/support/picture.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;

namespace {

// Only the exact value "1" switches updating on; "true" or an empty value still compares.
bool updating() {
  const char* mode = getenv("UPDATE_GOLDEN");
  return mode && strcmp(mode, "1") == 0;
}

// Where a failed comparison keeps what it produced: the expected file's name with the suffix.
std::string failure_path(const std::string& name, const std::string& suffix) {
  fs::path path = fs::path(GOLDEN_FAILURE_DIR) / (name + suffix);
  // The name may contain folders, as those from expect_golden_screens do.
  fs::create_directories(path.parent_path());
  return path.string();
}

void forget_failure(const std::string& name, const std::string& suffix) {
  std::error_code ignored;
  // With the error code remove does not throw, and a file that is not there is the usual case.
  fs::remove(fs::path(GOLDEN_FAILURE_DIR) / (name + suffix), ignored);
}

void write_expected(const std::string& name, const std::string& contents) {
  fs::path path = golden_path(name);
  fs::create_directories(path.parent_path());
  write_file(path.string(), contents);
  std::printf("rewrote %s\n", path.c_str());
}

// A piece of text with its control characters and other bytes beyond ASCII as escapes.
std::string shown(const std::string& text) {
  std::string out;
  // Keeps each excerpt on one line of the report: the UTF-8 bytes of an accented e show as
  // \xC3\xA9. A signed char would make such bytes negative.
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c >= 0x7F) {
      char code[8];
      snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Dimmed expected pixels, and red where the actual picture differs.
picture difference_picture(const picture& expected, const picture& actual) {
  picture out = expected;
  // Both pictures must have the same size, since one index serves both; the caller checks this
  // first.
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    rgb& p = out.pixels[i];
    if (p == actual.pixels[i]) {
      p = {static_cast<uint8_t>(p.red / 3), static_cast<uint8_t>(p.green / 3),
           static_cast<uint8_t>(p.blue / 3)};
    } else {
      p = {255, 0, 0};
    }
  }
  return out;
}

}  // namespace

std::string golden_path(const std::string& name) {
  return (fs::path(GOLDEN_DIR) / name).string();
}

void expect_golden_text(const std::string& actual, const std::string& name) {
  if (updating()) {
    write_expected(name, actual);
    return;
  }
  std::string path = golden_path(name);
  if (!file_exists(path)) {
    ADD_FAILURE() << "no expected file " << path << " (UPDATE_GOLDEN=1 writes it)";
    return;
  }
  std::string expected = read_file(path);
  if (actual == expected) {
    forget_failure(name, ".actual");
    return;
  }
  // Given both ends, mismatch stops at the shorter text. For "ab" against "abc" at is 2, so it
  // never exceeds either size and the substr calls below stay in range.
  size_t at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first -
              expected.begin();
  size_t line_start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  line_start = line_start == std::string::npos || at == 0 ? 0 : line_start + 1;
  size_t line = 1 + std::count(expected.begin(), expected.begin() + line_start, '\n');
  // The excerpt starts at most 40 bytes before the difference and not before its line: with
  // line_start 100 and at 190 it starts at 150. The test for 40 keeps the unsigned subtraction
  // from wrapping.
  size_t from = std::max(line_start, at >= 40 ? at - 40 : 0);
  std::string kept = failure_path(name, ".actual");
  write_file(kept, actual);
  ADD_FAILURE() << path << " differs at line " << line << ", column " << at - line_start + 1
                << " (expected " << expected.size() << " bytes, got " << actual.size()
                << ")\n  expected: " << shown(expected.substr(from, 80))
                << "\n  actual:   " << shown(actual.substr(from, 80)) << "\nactual text kept as "
                << kept;
}

void expect_golden_picture(const std::string& actual_png, const std::string& name) {
  picture actual = read_png(actual_png);
  // Checked before the update branch, so that an unreadable picture cannot replace the expected
  // one.
  if (actual.width == 0) {
    ADD_FAILURE() << "no picture in " << actual_png;
    return;
  }
  std::string path = golden_path(name);
  if (updating()) {
    fs::create_directories(fs::path(path).parent_path());
    // A failed ASSERT_TRUE returns from this function, so the message below appears only after a
    // successful write.
    ASSERT_TRUE(write_png(path, actual)) << path;
    std::printf("rewrote %s\n", path.c_str());
    return;
  }
  picture expected = read_png(path);
  // Without its ending, "a.png" is kept as "a.actual.png" and not as "a.png.actual.png".
  std::string kept_name = name.ends_with(".png") ? name.substr(0, name.size() - 4) : name;
  if (expected.width == 0) {
    ADD_FAILURE() << "no expected picture " << path << " (UPDATE_GOLDEN=1 writes it)";
    return;
  }
  if (expected.width == actual.width && expected.height == actual.height &&
      expected.pixels == actual.pixels) {
    forget_failure(kept_name, ".actual.png");
    forget_failure(kept_name, ".difference.png");
    return;
  }
  std::string kept = failure_path(kept_name, ".actual.png");
  write_png(kept, actual);
  if (expected.width != actual.width || expected.height != actual.height) {
    ADD_FAILURE() << path << " is " << expected.width << "x" << expected.height
                  << ", the picture drawn " << actual.width << "x" << actual.height
                  << "\nactual picture kept as " << kept;
    return;
  }
  size_t differing = 0, first = 0;
  // Counting down leaves the lowest differing index in first. The test i-- > 0 still visits index
  // 0 and ends without a negative value, which size_t lacks.
  for (size_t i = actual.pixels.size(); i-- > 0;) {
    if (actual.pixels[i] != expected.pixels[i]) {
      ++differing;
      first = i;
    }
  }
  std::string difference = failure_path(kept_name, ".difference.png");
  write_png(difference, difference_picture(expected, actual));
  // The index runs row by row: in a picture 320 wide, index 645 is the point (5, 2).
  ADD_FAILURE() << path << ": " << differing << " pixels differ, the first at ("
                << first % actual.width << ", " << first / actual.width << ")"
                << "\nactual picture kept as " << kept << "\ndifference picture " << difference;
}

void expect_golden_screens(
    const std::string& folder, const std::vector<golden_input>& inputs,
    const std::function<void(const std::string& file, const std::string& adapter,
                             const std::string& png)>& draw) {
  for (const golden_input& input : inputs) {
    for (const char* adapter : {"vga", "ega"}) {
      std::string name = folder + "/" + input.name + "_" + adapter + ".png";
      // Set before draw, so that failures inside draw also name the picture. A mismatch does not
      // end the loops; the remaining pictures are still compared.
      SCOPED_TRACE(name);
      std::string png = make_temp_dir() + "/picture.png";
      draw(input.file, adapter, png);
      expect_golden_picture(png, name);
    }
  }
}
