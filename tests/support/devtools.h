// A page in headless Chromium driven over its DevTools protocol, through the pipe that
// --remote-debugging-pipe opens (file descriptors 3 and 4, messages ended by a NUL byte), so
// that a test can move the mouse, press keys and ask the page what it shows.
//   browser_page      the running browser, the session of its one page and every event message
//                     that arrived so far
//   open_page         starts the browser with an empty profile in folder, opens url in a
//                     window of the given size and waits for its load event; false with the
//                     reason in *problems when it cannot
//   send_command      one command (params a JSON object) and its answer message; "" when the
//                     browser gives none within a minute
//   evaluate          the value of a script expression that gives a string (awaited when it is
//                     a promise); the exception's text, after "exception: ", when it throws
//   move_mouse        a mouse move to (x, y) of the page's viewport
//   press_key         a key down and up: key as the DOM names it ("ArrowRight", "Tab")
//   json_text         a JSON string literal of a text, for scripts and parameters
//   json_field_text   the string value of the first "name": "..." in a message, decoded
//   close_page        ends the browser (also done by the destructor)
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct browser_page {
  pid_t pid = -1;
  int to_browser = -1, from_browser = -1;
  std::string session;
  int next_id = 1;
  std::string pending;              // bytes read after the last whole message
  std::vector<std::string> events;  // every message without an id, in order
  browser_page() = default;
  browser_page(const browser_page&) = delete;
  browser_page& operator=(const browser_page&) = delete;
  ~browser_page();
};

bool open_page(browser_page& page, const std::string& url, int width, int height,
               const std::string& folder, std::string* problems);
std::string send_command(browser_page& page, const std::string& method,
                         const std::string& params = "{}");
std::string evaluate(browser_page& page, const std::string& expression);
void move_mouse(browser_page& page, double x, double y);
void press_key(browser_page& page, const std::string& key);
std::string json_text(const std::string& text);
std::string json_field_text(const std::string& message, const std::string& name);
void close_page(browser_page& page);
