/*
 * Writes the map as a PostScript page, appended piece by piece to one string. The prolog defines
 * short procedures, and most later lines are operands followed by a procedure's name. The header
 * must come first, since the rest uses its definitions; links stand in a brace block that the
 * caller opens and write_ps_link_end closes and runs.
 */
#include "mapgen/ps_map.h"

#include <cstring>

#include "common/append_format.h"
#include "common/ps_text.h"

// The prolog up to the grey divisor of `col`, and from there to its end.
static const char prolog_head[] = R"(/X0 100 def
/Y0 100 def
/DX 30 def
/DY 30 def

/Times-Roman findfont 10 scalefont setfont

/SHOW_GRAY true def

/SHOW_LINKS true def
/ANGLE -20 def

/center {
  dup stringwidth pop
  2 div neg 0 rmoveto
} bind def

/box {
  /mapsize exch def
  0.2 setlinewidth
  0 setgray
  X0 Y0 moveto
  DX mapsize mul 0 rlineto
  0 DY mapsize mul rlineto
  DX mapsize mul neg 0 rlineto
  closepath
  stroke
} bind def

/col {
  SHOW_GRAY {
    )";

// `col` sets the grey to 1 - value / divisor, cut off at 0: half the divisor gives 0.5, the
// divisor or more gives black. `l` dashes a link by a = 5 (dd / linkmax)^2, with 6 - a on and a
// off: a link as long as linkmax has 1 on and 5 off, one half as long 4.75 and 1.25. It first puts
// the two ends in a fixed order, so that the bend does not depend on which was given first.
static const char prolog_tail[] = R"( div
    dup 1 gt {
      pop 1
    } if
    1 exch sub
    setgray
    2 setlinewidth
  } {
    pop
    0 setgray
    0.2 setlinewidth
  } ifelse
} bind def

/r {
  col
  /y exch def
  /x exch def
  X0 x DX mul add
  Y0 y 1 sub DY mul add moveto
  0 DY rlineto
  stroke
} bind def

/u {
  col
  /y exch def
  /x exch def
  X0 x 1 sub DX mul add
  Y0 y DY mul add moveto
  DX 0 rlineto
  stroke
} bind def

/l {
  /dd exch def
  /y2 exch def
  /x2 exch def
  /y1 exch def
  /x1 exch def
  SHOW_LINKS {
    [ dd dup mul linkmax dup mul div 5 mul
      dup 6 exch sub
      exch ] 0 setdash
    0.2 setlinewidth
    0 setgray
      x1 x2 gt
      x1 x2 eq y1 y2 gt and
    or {
      /x1 x2 /x2 x1 def def
      /y1 y2 /y2 y1 def def
    } if
    x1 0.5 sub DX mul X0 add
    y1 0.5 sub DY mul Y0 add moveto
      x1 x2 sub 1 eq
      x2 x1 sub 1 eq
      y1 y2 sub 1 eq
      y2 y1 sub 1 eq
    or or or {
      x2 0.5 sub DX mul X0 add
      y2 0.5 sub DY mul Y0 add lineto
      stroke
    } {
      /xx0 x1 0.5 sub DX mul X0 add def
      /yy0 y1 0.5 sub DY mul Y0 add def
      /xx3 x2 0.5 sub DX mul X0 add def
      /yy3 y2 0.5 sub DY mul Y0 add def
      /alfa yy3 yy0 sub xx3 xx0 sub atan def
      /len
        xx0 xx3 sub dup mul yy0 yy3 sub dup mul add sqrt
        1 2 ANGLE cos mul add
        div
      def
      /xx1 xx0 len alfa ANGLE add cos mul add def
      /yy1 yy0 len alfa ANGLE add sin mul add def
      /xx2 xx3 len alfa 180 add ANGLE sub cos mul add def
      /yy2 yy3 len alfa 180 add ANGLE sub sin mul add def
      xx1 yy1 xx2 yy2 xx3 yy3 curveto stroke
    } ifelse
    [ ] 0 setdash
  } if
} bind def

/n {
  /s exch def
  /y exch def
  /x exch def
  0 setgray
  X0 x DX mul add Y0 y DY mul add moveto
  DX 2 div neg DY 2 div neg SHIFT sub rmoveto
  s center show
} bind def

/SHIFT
gsave
  newpath
  0 0 moveto
  (-) false charpath
  pathbbox
grestore
exch pop add exch pop
2 div
def
)";

std::string ps_number(double value) {
  char text[400];
  snprintf(text, sizeof text, "%f", value);
  // The page divides by these numbers, and a 0 there would stop it with an error: 0.0000004 prints
  // as 0.000000 and becomes 1.000000.
  if (strcmp(text, "0.000000") == 0 || strcmp(text, "-0.000000") == 0) return "1.000000";
  return text;
}

void write_ps_header(std::string& out, int map_size, const char* program, const char* input_name,
                     double grey_divisor) {
  // 30 and 100 repeat DX, DY, X0 and Y0 of the prolog and must change with them; a size of 10
  // gives 400.
  int corner = 30 * map_size + 100;
  append_format(out, "%c!PS\n", '%');
  append_format(out, "%c%cBoundingBox: 100 100 %i %i\n", '%', '%', corner, corner);
  append_format(out, "%c%cCreator: %s, part of the vector tools\n", '%', '%',
                ps_comment_text(program).c_str());
  append_format(out, "%c%cTitle: %s\n", '%', '%', ps_comment_text(input_name).c_str());
  append_format(out, "%c%cEndComments\n", '%', '%');
  out += "\n";
  out += prolog_head;
  out += ps_number(grey_divisor);
  out += prolog_tail;
  out += "\n";
}

void write_ps_borders(std::string& out, const difference_entry* list, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The border letter is the procedure to call: r strokes the cell's right edge, u its upper
    // one.
    append_format(out, "%i %i %f %c\n", list[i].x, list[i].y, list[i].value, list[i].border);
  }
}

void write_ps_link(std::string& out, int x1, int y1, int x2, int y2, float length) {
  append_format(out, "%i %i %i %i %f l\n", x1, y1, x2, y2, length);
}

void write_ps_link_end(std::string& out, float last_merge) {
  // linkmax is defined before exec because `l` reads it while the block runs.
  append_format(out, "}\n/linkmax %s def\nexec\n", ps_number(last_merge).c_str());
}

void write_ps_label(std::string& out, int x, int y, const char* label) {
  // A bare parenthesis or backslash in a label could change where the PostScript string ends.
  append_format(out, "%i %i (%s) n\n", x, y, escape_ps_label(label).c_str());
}

void write_ps_end(std::string& out, int map_size) {
  append_format(out, "\n%i box\nshowpage\n", map_size);
}
