// Our stand-in for the platform graphics library and its keyboard service: a framebuffer of
// colour numbers with the library's drawing state, shown in a window, written as a PNG file
// (BGI_PNG=FILE.png), an SVG drawing (BGI_SVG=FILE.svg) or both, kept in memory as the bytes of
// those files for a call that asks so (memory_screen.h), or refused when none of these is
// possible. BGI_ADAPTER picks vga (640x480, 16 colours, the default), ega (640x350,
// 16 colours) or cga (640x200, 2 colours).
//
// Start-up, palette and end:
//   registerbgidriver   accepts the linked driver image (EGAVGA_driver)
//   initgraph           detects the adapter (driver 0) and opens the screen; result in graphresult
//   graphresult         0 (grOk) after a successful start-up, else a negative error code
//   grapherrormsg       the text for an error code
//   getmaxcolor         highest colour number
//   getpalette          palette record: colour number -> colour register
//   setrgbpalette       a colour register on the 0..63 scale
//   closegraph          leaves graphics mode; no picture file is written after it
//   bioskey(0)          waits for a key: with picture files it writes them and returns at once,
//                       graphresult then gives grIOerror when one could not be written
// Drawing, (0, 0) top left, y downward, end points and corners inclusive:
//   getmaxx, getmaxy, getpixel
//   line, moveto, lineto, arc (degrees counter-clockwise from the positive x axis)
//   bar (filled, no outline), rectangle (outline)
//   setcolor, setlinestyle (0 solid, 1 dotted; thickness 1 or 3), setfillstyle (1 solid)
//   settextjustify (0 left/bottom, 1 centre, 2 right/top), textwidth, outtextxy
#pragma once

enum graphics_result {
  grOk = 0,
  grNotDetected = -2,
  grInvalidDriver = -4,
  grError = -11,
  grIOerror = -12,  // a picture file could not be written, or BGI_SVG names none
};

enum { DETECT = 0 };
enum { SOLID_LINE = 0, DOTTED_LINE = 1 };
enum { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum { SOLID_FILL = 1 };
enum { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

constexpr int MAXCOLORS = 15;

struct palettetype {
  unsigned char size;
  signed char colors[MAXCOLORS + 1];
};

// The window's title, the thread's own; the graphics screen sets it to the program's name.
extern thread_local const char* bgi_window_title;

void EGAVGA_driver();
int registerbgidriver(void (*driver)());
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
const char* grapherrormsg(int errorcode);
int getmaxcolor();
void getpalette(palettetype* palette);
void setrgbpalette(int colornum, int red, int green, int blue);
void closegraph();
int bioskey(int cmd);

int getmaxx();
int getmaxy();
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
void arc(int x, int y, int stangle, int endangle, int radius);
void bar(int left, int top, int right, int bottom);
void rectangle(int left, int top, int right, int bottom);
void setcolor(int color);
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setfillstyle(int pattern, int color);
void settextjustify(int horiz, int vert);
int textwidth(const char* textstring);
void outtextxy(int x, int y, const char* textstring);
