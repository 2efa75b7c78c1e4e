// Start-up, palette and end of the graphics screen, the choice of adapter and back end, and
// the key wait.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bgi/back_ends.h"
#include "bgi/graphics.h"
#include "bgi/memory_screen.h"
#include "bgi/screen_state.h"

thread_local const char* bgi_window_title = "";

namespace {

// Picture files: a PNG, an SVG drawing or both, written at the key wait; memory: the same
// pictures kept as bytes.
enum class back_end { none, files, window, memory };

struct adapter {
  const char* name;
  int driver, mode;
  int width, height, max_color;
};

// Driver and mode numbers as the detection reports them.
const adapter adapters[] = {
    {"vga", 9, 2, 640, 480, 15},
    {"ega", 3, 1, 640, 350, 15},
    {"cga", 1, 4, 640, 200, 1},
};

// The start-up state of the thread's screen, beside its drawing state (bgi_screen): how it is
// shown, where its pictures go, why its start-up failed, and the memory screen that a library
// call asked for.
struct startup_state {
  back_end shown_by = back_end::none;
  std::string png_path;  // "" for none
  std::string svg_path;  // "" for none
  int failure_code = grOk;
  std::string failure_text;  // the detailed text of failure_code
  memory_screen* memory_request = nullptr;
};

thread_local startup_state startup;

const char* environment(const char* name) {
  const char* value = getenv(name);
  return value && *value ? value : nullptr;
}

const adapter* chosen_adapter() {
  const char* name =
      startup.memory_request ? startup.memory_request->adapter.c_str() : environment("BGI_ADAPTER");
  if (!name || !*name) return &adapters[0];
  for (const adapter& a : adapters) {
    if (strcasecmp(name, a.name) == 0) return &a;
  }
  return nullptr;
}

void refuse(int code, std::string text) {
  bgi_result = code;
  startup.failure_code = code;
  startup.failure_text = std::move(text);
}

// The refusal names the way to a picture without a display.
void not_detected(const std::string& reason) {
  refuse(grNotDetected, "Graphics hardware not detected (" + reason +
                            "; BGI_PNG=FILE.png writes the picture to a file)");
}

}  // namespace

memory_screen_scope::memory_screen_scope(memory_screen& request) : saved(startup.memory_request) {
  startup.memory_request = &request;
}

memory_screen_scope::~memory_screen_scope() {
  startup.memory_request = saved;
}

void EGAVGA_driver() {}

int registerbgidriver(void (*driver)()) {
  return driver == EGAVGA_driver ? 0 : grInvalidDriver;
}

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver) {
  (void)pathtodriver;  // every adapter is built in: no driver file is ever sought
  if (startup.shown_by != back_end::none) closegraph();
  const adapter* a = chosen_adapter();
  if (*graphdriver != DETECT || !a) {
    refuse(grInvalidDriver, "Invalid device driver (BGI_ADAPTER may be vga, ega or cga)");
    return;
  }
  if (startup.memory_request) {
    startup.shown_by = back_end::memory;
    reset_screen(a->width, a->height, a->max_color);
    if (startup.memory_request->svg) start_svg_picture();
    *graphdriver = a->driver;
    *graphmode = a->mode;
    bgi_result = grOk;
    return;
  }
  const char* svg = getenv("BGI_SVG");
  if (svg && !*svg) {
    refuse(grIOerror,
           "Graphics I/O error: BGI_SVG is empty (BGI_SVG=FILE.svg writes the picture to that "
           "file)");
    return;
  }
  const char* png = environment("BGI_PNG");
  if (png || svg) {
    startup.shown_by = back_end::files;
    startup.png_path = png ? png : "";
    startup.svg_path = svg ? svg : "";
  } else {
    std::string reason;
    if (!open_window(a->width, a->height, &reason)) {
      not_detected(reason);
      return;
    }
    startup.shown_by = back_end::window;
  }
  reset_screen(a->width, a->height, a->max_color);
  if (!startup.svg_path.empty()) start_svg_picture();
  *graphdriver = a->driver;
  *graphmode = a->mode;
  bgi_result = grOk;
}

int graphresult() {
  int result = bgi_result;
  bgi_result = grOk;
  return result;
}

const char* grapherrormsg(int errorcode) {
  switch (errorcode) {
    case grOk:
      return "No error";
    case grNotDetected:
    case grInvalidDriver:
    case grIOerror:
      if (errorcode == startup.failure_code) return startup.failure_text.c_str();
      return errorcode == grNotDetected ? "Graphics hardware not detected"
             : errorcode == grIOerror   ? "Graphics I/O error"
                                        : "Invalid device driver";
    case grError:
      return "Graphics error";
    default:
      return "Unknown graphics error";
  }
}

int getmaxcolor() {
  return bgi_screen.max_color;
}

void getpalette(palettetype* palette) {
  *palette = bgi_screen.palette;
}

void setrgbpalette(int colornum, int red, int green, int blue) {
  if (colornum < 0 || colornum > 63) {
    bgi_result = grError;
    return;
  }
  bgi_screen.registers[colornum][0] = static_cast<unsigned char>(red & 63);
  bgi_screen.registers[colornum][1] = static_cast<unsigned char>(green & 63);
  bgi_screen.registers[colornum][2] = static_cast<unsigned char>(blue & 63);
}

void closegraph() {
  if (startup.shown_by == back_end::window) close_window();
  startup.shown_by = back_end::none;
  startup.png_path.clear();
  startup.svg_path.clear();
  stop_svg_picture();
  bgi_screen.width = 0;
  bgi_screen.height = 0;
  bgi_screen.pixels.clear();
}

// Command 0 waits for a key. The picture files are written then and the wait returns at once;
// a failure is reported for the first file that could not be written.
int bioskey(int cmd) {
  if (cmd != 0) return 0;
  if (startup.shown_by == back_end::window) return wait_in_window();
  if (startup.shown_by == back_end::memory) {
    if (startup.memory_request && startup.memory_request->png &&
        !png_picture(&startup.memory_request->png_bytes)) {
      refuse(grIOerror,
             std::string("Graphics I/O error: the picture cannot be formed: ") + strerror(errno));
    }
    if (startup.memory_request && startup.memory_request->svg)
      startup.memory_request->svg_bytes = svg_picture();
    return 0x1C0D;  // Enter
  }
  if (startup.shown_by == back_end::files) {
    std::string failed;
    int reason = 0;
    if (!startup.png_path.empty() && !write_png_picture(startup.png_path.c_str())) {
      failed = startup.png_path;
      reason = errno;
    }
    if (!startup.svg_path.empty() && !write_svg_picture(startup.svg_path.c_str()) &&
        failed.empty()) {
      failed = startup.svg_path;
      reason = errno;
    }
    if (!failed.empty()) {
      refuse(grIOerror, "Graphics I/O error: the picture cannot be written to " + failed + ": " +
                            strerror(reason));
    }
    return 0x1C0D;  // Enter
  }
  return 0;
}
