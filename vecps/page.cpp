/*
 * Builds the page as PostScript text: a prolog defines procedure v, which draws one cell, and l,
 * which prints a label and moves to the next row, and the data lines then call them. For each
 * vector start_vector comes first, then its values, then end_vector, which appends the label kept
 * until then. Text gathers in page.text, which end_vector offers to the held output if there is
 * one.
 */
#include "vecps/page.h"

#include "common/held_output.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/numbers.h"
#include "common/ps_text.h"

static const char prolog_start[] =
    "/Width 14 def\n"
    "/Height 14 def\n"
    "/Margin 72 def\n"
    "\n"
    "0.5 setlinewidth\n"
    "\n"
    "/Times-Roman findfont 10 scalefont setfont\n"
    "\n"
    "/v {\n";

// The value arrives on the stack and becomes a grey of 1 minus itself: 0.25 gives 0.75, 0 white
// and 1 black. Filling and stroking clear the path, so the current point is saved on the stack and
// restored each time.
static const char square_cell[] =
    "  neg 1.0 add setgray\n"
    "  currentpoint\n"
    "  Width 0 rlineto\n"
    "  0 Height rlineto\n"
    "  Width neg 0 rlineto\n"
    "  closepath\n"
    "  fill\n"
    "  moveto\n"
    "  currentpoint\n"
    "  0 setgray\n"
    "  Width 0 rlineto\n"
    "  0 Height rlineto\n"
    "  Width neg 0 rlineto\n"
    "  closepath\n"
    "  stroke\n"
    "  moveto\n"
    "  Width 0 rmoveto\n";

// The root makes the area, not the radius, follow the value: 0.25 gives half of the full radius 7,
// so 3.5, and a quarter of the area.
static const char circle_cell[] =
    "  sqrt\n"
    "  gsave\n"
    "    Width 2 div Height 2 div rmoveto\n"
    "    Width Height lt { Width } { Height } ifelse 2 div mul /r exch def\n"
    "    currentpoint\n"
    "    r 0 rmoveto\n"
    "    r 0 360 arc fill\n"
    "  grestore\n"
    "  Width 0 rmoveto\n";

// SHIFT is half the cell height less the middle height of a hyphen, which centres the text on the
// row.
static const char prolog_end[] =
    "} bind def\n"
    "\n"
    "/l {\n"
    "  gsave\n"
    "    ml SHIFT rmoveto\n"
    "    show\n"
    "  grestore\n"
    "  Margin\n"
    "  currentpoint exch pop\n"
    "  Height sub moveto\n"
    "} bind def\n"
    "\n"
    "/ml (w) stringwidth pop def\n"
    "\n"
    "Margin 700 moveto\n"
    "\n"
    "/SHIFT Height 2 div\n"
    "gsave\n"
    "  newpath\n"
    "  0 0 moveto\n"
    "  (-) false charpath\n"
    "  pathbbox\n"
    "grestore\n"
    "exch pop add exch pop\n"
    "2 div\n"
    "sub def\n"
    "\n";

static const char page_end[] = "0 SHIFT rmoveto\nTitle show\n\nshowpage\n";

void write_page_start(ps_page& page, const chart_measure& measure, const char* file_name,
                      bool circles, const char* program) {
  std::string& out = page.text;
  // Wide arithmetic: many vectors or a long label line must not wrap the box.
  long long lower_y = 700 - 14LL * measure.count;
  // Three vectors of 10 values with labels of up to 20 characters give a lower edge of 658, the
  // row of the title, and a right edge of 78 + 140 + 100 = 318.
  long long right_x = 78 + 14LL * measure.length + 5LL * measure.longest_label;
  char box[96];
  int box_length =
      snprintf(box, sizeof box, "%%%%BoundingBox: 72 %lld %lld 714\n", lower_y, right_x);
  out += "%!PS\n";
  out.append(box, static_cast<size_t>(box_length));
  // A control character in the program's or the file's name, a line break above all, must
  // not start a new line of the page among the comments.
  out += "%%Creator: " + ps_comment_text(program) + ", part of the vector tools\n";
  out += "%%Title: " + ps_comment_text(file_name) + "\n";
  out += "%%EndComments\n\n";
  out += "/Title (" + escape_ps_label(file_name) + ") def\n\n";
  out.append(prolog_start, sizeof prolog_start - 1);
  if (circles) {
    out.append(circle_cell, sizeof circle_cell - 1);
  } else {
    out.append(square_cell, sizeof square_cell - 1);
  }
  out.append(prolog_end, sizeof prolog_end - 1);
}

void write_value(ps_page& page, float scaled) {
  // format_fixed writes at most 320 bytes; " v\n" follows.
  char text[320 + 3];
  size_t length = format_fixed(scaled, text);
  memcpy(text + length, " v\n", 3);
  page.text.append(text, length + 3);
}

// The label must wait, because l moves to the next row and any value after it would land there.
void start_vector(ps_page& page, const char* label) {
  page.label_text.assign(1, '(');
  append_ps_label(page.label_text, label);
  page.label_text += ") l\n\n";
}

void end_vector(ps_page& page) {
  page.text += page.label_text;
  if (page.held) hold_text(*page.held, page.text);
}

void write_page_end(ps_page& page) {
  page.text.append(page_end, sizeof page_end - 1);
}
