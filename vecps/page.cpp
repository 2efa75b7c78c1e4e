#include "vecps/page.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/diagnostics.h"
#include "common/numbers.h"
#include "common/output_file.h"
#include "common/ps_text.h"

static constexpr size_t page_buffer_size = 1 << 20;
static char page_buffer[page_buffer_size];
static size_t page_used = 0;
static std::string label_text;  // "(escaped label) l\n\n", its storage kept between vectors

static void write_out(const char* text, size_t length) {
  fwrite(text, 1, length, stdout);
  check_output(stdout);
}

static void flush_page_buffer() {
  if (page_used > 0) write_out(page_buffer, page_used);
  page_used = 0;
}

// Room for size bytes at the end of the buffer; false when even an empty buffer is too small.
static bool make_room(size_t size) {
  if (page_used + size > page_buffer_size) flush_page_buffer();
  return size <= page_buffer_size;
}

static void put_text(const char* text, size_t length) {
  if (!make_room(length)) {
    write_out(text, length);
    return;
  }
  memcpy(page_buffer + page_used, text, length);
  page_used += length;
}

static void put_text(const char* text) {
  put_text(text, strlen(text));
}
static void put_text(const std::string& text) {
  put_text(text.data(), text.size());
}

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

void write_page_start(const vector_measure& measure, const char* file_name, bool circles) {
  // Wide arithmetic: many vectors or a long label line must not wrap the box.
  long long lower_y = 700 - 14LL * measure.count;
  long long right_x = 78 + 14LL * measure.length + 5LL * measure.longest_label;
  char box[96];
  int box_length =
      snprintf(box, sizeof box, "%%%%BoundingBox: 72 %lld %lld 714\n", lower_y, right_x);
  put_text("%!PS\n");
  put_text(box, static_cast<size_t>(box_length));
  // A control character in the program's or the file's name, a line break above all, must
  // not start a new line of the page among the comments.
  put_text("%%Creator: " + ps_comment_text(program_name) + ", part of the vector tools\n");
  put_text("%%Title: " + ps_comment_text(file_name) + "\n");
  put_text("%%EndComments\n\n");
  put_text("/Title (" + escape_ps_label(file_name) + ") def\n\n");
  put_text(prolog_start, sizeof prolog_start - 1);
  if (circles) {
    put_text(circle_cell, sizeof circle_cell - 1);
  } else {
    put_text(square_cell, sizeof square_cell - 1);
  }
  put_text(prolog_end, sizeof prolog_end - 1);
}

void write_value(float scaled) {
  // format_fixed writes at most 320 bytes; " v\n" follows.
  make_room(320 + 3);
  char* out = page_buffer + page_used;
  size_t length = format_fixed(scaled, out);
  memcpy(out + length, " v\n", 3);
  page_used += length + 3;
}

void start_vector(const char* label) {
  label_text.assign(1, '(');
  append_ps_label(label_text, label);
  label_text += ") l\n\n";
}

void end_vector() {
  put_text(label_text);
}

void write_page_end() {
  put_text(page_end, sizeof page_end - 1);
  flush_page_buffer();
  flush_output(stdout);
}
