/*
 * Keeps help texts as constant pieces and answers a request for help or version from the command
 * line. The pieces hold no conversions, so they can follow a program's own opening piece in the
 * list given to answer_help_request. That function returns without output when neither word is
 * present, and otherwise ends the process.
 */
#include "common/help.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/diagnostics.h"
#include "common/standard_streams.h"

const char long_options_help[] =
    "  --help     this text\n"
    "  --version  the version\n";

const char scale_options_help[] =
    "  -l float   the lower bound of the scale (default: the smallest value, or 0\n"
    "             when all are larger)\n"
    "  -u float   the upper bound of the scale (default: the largest value, or 1\n"
    "             when all are smaller)\n";

const char screen_environment_help[] =
    "\n"
    "Environment:\n"
    "  BGI_PNG      a file name: no window opens; the picture is written to that file\n"
    "               as a PNG picture and the program ends at once\n"
    "  BGI_SVG      a file name: the picture is written to that file as an SVG\n"
    "               drawing, beside the PNG picture or instead of it\n"
    "  BGI_ADAPTER  the screen: vga (640 by 480, 16 colours; the default), ega (640\n"
    "               by 350, 16 colours) or cga (640 by 200, 2 colours)\n";

const char screen_display_help[] =
    "  Without BGI_PNG and BGI_SVG the picture is shown in a window on the display\n"
    "  (DISPLAY or WAYLAND_DISPLAY) until a key is pressed or the window is closed.\n";

const char threads_environment_help[] =
    "  VECTOR_TOOLS_THREADS\n"
    "               a whole number from 1 to 1024: the most threads to work with, 1\n"
    "               for one (default: the processors the process may use, within\n"
    "               its quota)\n";

const char error_status_help[] =
    "  1  an error, reported on the standard error stream, or the usage text\n";

// The help shows the global program_name, which must therefore be set before this call; the
// version line shows name instead.
void answer_help_request(int argc, char** argv, const char* name,
                         std::initializer_list<const char*> help) {
  // Words are compared without regard to options that take a value: in "tool -i --help" the last
  // word is a request, not a file name.
  for (int i = 1; i < argc; ++i) {
    bool asked = strcmp(argv[i], "--help") == 0;
    if (!asked && strcmp(argv[i], "--version") != 0) continue;
    if (asked) {
      bool first = true;
      for (const char* piece : help) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // Only this piece is a format, so a literal percent sign in it must be doubled: "100%%"
        // prints as "100%".
        if (first) write_format(standard_output(), piece, escape_report_text(program_name).c_str());
#pragma GCC diagnostic pop
        if (!first) write_text(standard_output(), piece);
        first = false;
      }
    } else {
      printf("%s (vector tools) %s\n", name, VECTOR_TOOLS_VERSION);
    }
    // Closing before the exit lets a failed write, as on a full device, end the program with
    // status 1 rather than 0.
    close_standard_output();
    exit(0);
  }
}
