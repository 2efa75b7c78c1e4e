// The SDL2 window back end. It opens only on a display that the environment names; SDL's own
// offscreen and dummy drivers would show nothing, and a key for them could never come.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bgi/back_ends.h"
#include "bgi/graphics.h"
#include "bgi/screen_state.h"

namespace {

// One window for the whole process, unlike the screens of the threads: SDL's video calls belong
// to one thread, and a program shows one picture. A screen of another thread that asks for a
// window while this one is open is refused.
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

// SDL and the libraries below it may write to the standard error stream on their own; while
// one of them runs, that stream points to /dev/null.
struct quiet_stderr {
  int saved = -1;
  quiet_stderr() {
    fflush(stderr);
    int null = open("/dev/null", O_WRONLY);
    if (null < 0) return;
    saved = dup(STDERR_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  ~quiet_stderr() {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
};

void no_log(void*, int, SDL_LogPriority, const char*) {}

// SDL ends its own wait for events with a message to the window, sent through a second
// connection to the display. When a key or the close button ends the wait, the window is
// destroyed through the first connection at once, and a busy server may carry that out before
// it reads the message: it then answers BadWindow, which Xlib's default handler turns into an
// exit with status 1, its words lost on the silenced standard error stream. A message whose
// window is gone has nothing left to do; every other X error goes on to the handler before.
XErrorHandler earlier_x_error_handler = nullptr;

int pass_on_x_error(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return earlier_x_error_handler(display, error);
}

// The X11 display, or else the Wayland display, that the environment names; "" for none.
std::string named_display() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = getenv(variable);
    if (value && *value) return value;
  }
  return "";
}

bool real_display_driver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (strcmp(driver, "x11") == 0 || strcmp(driver, "wayland") == 0);
}

// The window size: the screen shown at 4:3, enlarged by the largest whole factor that still
// fits the desktop.
void window_size(int width, int* shown_width, int* shown_height) {
  int base_width = width, base_height = width * 3 / 4;
  int factor = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    factor = std::max(1, std::min(usable.w / base_width, usable.h / base_height));
  }
  *shown_width = base_width * factor;
  *shown_height = base_height * factor;
}

void present() {
  std::vector<Uint32> rgb(bgi_screen.pixels.size());
  for (size_t i = 0; i < rgb.size(); ++i) {
    const unsigned char* shown = bgi_screen.registers[register_of(bgi_screen.pixels[i])];
    auto scale = [](int v) { return static_cast<Uint32>((v * 255 + 31) / 63); };
    rgb[i] = scale(shown[0]) << 16 | scale(shown[1]) << 8 | scale(shown[2]);
  }
  SDL_UpdateTexture(texture, nullptr, rgb.data(), bgi_screen.width * 4);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

bool is_modifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool open_window(int width, int height, std::string* reason) {
  if (named_display().empty()) {
    *reason = "no display";
    return false;
  }
  quiet_stderr quiet;
  SDL_LogSetOutputFunction(no_log, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Before SDL starts: SDL's own handler passes errors on to the one it finds, and puts that one
  // back before it closes its connections, where the answer to its last message may arrive.
  if (!earlier_x_error_handler) earlier_x_error_handler = XSetErrorHandler(pass_on_x_error);
  // Where SDL cannot reach the named display, it may settle for a driver that shows nothing.
  bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!started || !real_display_driver()) {
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    *reason = "display " + named_display() + " cannot be opened";
    return false;
  }
  int shown_width, shown_height;
  window_size(width, &shown_width, &shown_height);
  // Hidden until the renderer is made: SDL may replace the window by one that suits its
  // renderer, and the first would show for a moment.
  window =
      SDL_CreateWindow(bgi_window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       shown_width, shown_height, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer) {
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
  }
  if (!texture) {
    close_window();
    *reason = "no window can be opened on the display";
    return false;
  }
  SDL_ShowWindow(window);
  return true;
}

int wait_in_window() {
  quiet_stderr quiet;
  present();
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) return 0;
    if (event.type == SDL_KEYDOWN && !is_modifier(event.key.keysym.sym)) {
      return event.key.keysym.sym & 0xFFFF;
    }
    if (event.type == SDL_WINDOWEVENT) {
      Uint8 what = event.window.event;
      if (what == SDL_WINDOWEVENT_CLOSE) return 0;
      if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED) present();
    }
  }
  return 0;
}

void close_window() {
  quiet_stderr quiet;
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
