/*
 * Finds a program's window on an X display, compares its pixels with a picture and sends it
 * messages. Each function opens a connection of its own and closes it before it returns, so they
 * share no state. The id from shown_window stays usable in later calls because window ids hold for
 * the whole server.
 */
#include "vecview/window_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

// Asks again about every 50 ms until the deadline. Only direct children of the root window are
// searched, so a window that a window manager has put into a frame is not found.
unsigned long shown_window(const std::string& display, const std::string& name, int seconds) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return 0;
  unsigned long found = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!found && std::chrono::steady_clock::now() < end) {
    // While the server is grabbed no window comes or goes, so that none of the short-lived
    // windows that a program makes as it starts can vanish between two questions about it.
    XGrabServer(connection);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        char* title = nullptr;
        // Only a window that is shown can take the keyboard's focus and be read.
        if (XGetWindowAttributes(connection, children[i], &attributes) &&
            attributes.map_state == IsViewable && XFetchName(connection, children[i], &title) &&
            title && name == title) {
          found = children[i];
        }
        if (title) XFree(title);
      }
      if (children) XFree(children);
    }
    // Xlib only buffers the ungrab. Without the XSync the server would stay grabbed during the
    // sleep, and the awaited program could not show its window.
    XUngrabServer(connection);
    XSync(connection, False);
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(connection);
  return found;
}

long window_differences(const std::string& display, unsigned long window, const picture& expected) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return -1;
  XImage* image = XGetImage(connection, window, 0, 0, 2 * expected.width, 2 * expected.height,
                            AllPlanes, ZPixmap);
  long differing = -1;
  if (image) {
    differing = 0;
    for (int y = 0; y < expected.height; ++y) {
      for (int x = 0; x < expected.width; ++x) {
        // One pixel stands for each square of four, the top left one.
        unsigned long shown = XGetPixel(image, 2 * x, 2 * y);
        rgb want = expected.at(x, y);
        // This needs a visual with red in the highest of three bytes: red 1, green 2, blue 3 is
        // 0x010203.
        if (shown != (want.red * 0x10000ul | want.green * 0x100ul | want.blue)) ++differing;
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(connection);
  return differing;
}

bool press_close_button(const std::string& display, unsigned long window) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. True means that
  // it was sent, not that the program has reacted.
  bool sent = XSendEvent(connection, window, False, NoEventMask, &event) != 0;
  XCloseDisplay(connection);
  return sent;
}

bool message_to_gone_window(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return false;
  // The id belongs to this connection, so no other client can be given it before the message
  // arrives.
  Window gone = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(connection, gone);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gone;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 8;
  XSendEvent(connection, gone, False, NoEventMask, &event);
  // The server's BadWindow answer arrives here and goes to the process's X error handler.
  XSync(connection, False);
  XCloseDisplay(connection);
  return true;
}
