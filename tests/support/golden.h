// Expected files and pictures kept below tests/golden, compared with what a test produced. With
// UPDATE_GOLDEN=1 in the environment every comparison rewrites its expected file instead and
// passes. What a failed comparison produced is kept in the build's golden-failures folder, under
// the expected file's name, until the comparison passes again.
//   golden_path            the path of an expected file from its name below tests/golden
//   expect_golden_text     text byte for byte; a mismatch names the first differing line and
//                          column, shows both there and keeps the actual text
//   expect_golden_picture  a PNG file pixel for pixel; a mismatch keeps the actual picture and a
//                          difference picture (differing pixels red on the dimmed expected one)
//                          and names both
//   expect_golden_screens  every input drawn on the VGA and on the EGA screen: draw is given the
//                          input's file, the adapter and the PNG file to write, and the picture
//                          is compared with FOLDER/NAME_ADAPTER.png
#pragma once

#include <functional>
#include <string>
#include <vector>

struct golden_input {
  std::string name;
  std::string file;
};

std::string golden_path(const std::string& name);
void expect_golden_text(const std::string& actual, const std::string& name);
void expect_golden_picture(const std::string& actual_png, const std::string& name);
void expect_golden_screens(
    const std::string& folder, const std::vector<golden_input>& inputs,
    const std::function<void(const std::string& file, const std::string& adapter,
                             const std::string& png)>& draw);
