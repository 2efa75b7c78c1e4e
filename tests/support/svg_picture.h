// Checks of the SVG pictures that the screen programs write under BGI_SVG, for the tests.
//   xml_problems          "" when xmllint finds the file well-formed, else its messages
//   render_svg            the drawing as rsvg-convert renders it at its own size, as 8-bit RGB;
//                         an empty image (width 0) when it cannot be rendered
//   svg_texts             the texts of a drawing: their first cell, character count and the
//                         element
//   without_texts         the drawing without its texts, whose rendering depends on the fonts
//   text_cells            the pixels of the texts' 8x8 cells and one pixel around them
//   rendering_differences where a rendering departs from the PNG picture of the same drawing by
//                         more than anti-aliasing at edges explains, outside the ignored pixels:
//                         "" for none, else the count and the first places
//   svg_picture_problems  all of these for an SVG picture and the PNG of the same run: "" when
//                         the file is well-formed and, rendered without its texts, shows the
//                         PNG's pixels outside the texts' cells (so the PNG's letters must lie
//                         in those cells)
//   svg_run_problems      runs a screen program twice on the same call: with BGI_PNG and
//                         BGI_SVG (pictures + ".png" and ".svg"), and with BGI_SVG alone; ""
//                         when both runs end with status 0, the same texts and the same SVG
//                         bytes, and the SVG has no svg_picture_problems; else what failed
#pragma once

#include <string>
#include <vector>

#include "tests/support/picture.h"
#include "tests/support/run_program.h"

struct svg_text {
  int left, top;        // the top left corner of the first cell: the first x and the y
  int characters;       // characters of the text, entities counted as one
  std::string element;  // the whole element as written
};

std::string xml_problems(const std::string& path);
picture render_svg(const std::string& path);
std::vector<svg_text> svg_texts(const std::string& svg);
std::string without_texts(const std::string& svg);
std::vector<bool> text_cells(const std::vector<svg_text>& texts, int width, int height);
std::string rendering_differences(const picture& png, const picture& rendered,
                                  const std::vector<bool>& ignored);
std::string svg_picture_problems(const std::string& svg_path, const std::string& png_path);
std::string svg_run_problems(const std::string& program, program_call call,
                             const std::string& pictures);
