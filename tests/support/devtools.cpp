/*
 * Runs Chromium as a child process behind two pipes and talks to it in JSON, built by joining
 * strings and read by searching text, with no parser. open_page has to come first: it fills in the
 * process, the descriptors and the session id that send_command puts into its messages. Commands
 * take increasing ids and block until their answer arrives; whatever else is read meanwhile goes
 * to page.events, which wait_for_event searches before it reads more. All reading passes through
 * next_message, which keeps unfinished bytes in page.pending.
 */
#include "tests/support/devtools.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/support/browser.h"

namespace {

// For commands to the browser itself: the two that create and attach the page, sent before a
// session id exists, and Browser.close. params is pasted in as it is, so it must already be JSON.
std::string without_session(const std::string& method, const std::string& params, int id) {
  return "{\"id\":" + std::to_string(id) + ",\"method\":" + json_text(method) +
         ",\"params\":" + params + "}";
}

// A pipe may take only part of a long message, so this goes on from where the last write stopped.
// Once the browser is gone, write fails with EPIPE, because open_page ignores SIGPIPE, and the
// result is false.
bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The next whole message, waiting at most until deadline; "" when none comes.
std::string next_message(browser_page& page, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // One read can bring several messages or a part of one, so the buffer is searched before more
    // is read. With "A\0B\0C" pending, two calls return A and B without reading, and C stays until
    // its NUL arrives.
    size_t end = page.pending.find('\0');
    if (end != std::string::npos) {
      std::string message = page.pending.substr(0, end);
      page.pending.erase(0, end + 1);
      return message;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "";
    pollfd ready{page.from_browser, POLLIN, 0};
    // A timeout or an interrupted poll only goes round again; the check of the time left above
    // ends the loop.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char block[65536];
    ssize_t n = read(page.from_browser, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    // The end of the pipe gives "" just as the deadline does, so callers cannot tell a dead
    // browser from a silent one.
    if (n <= 0) return "";
    page.pending.append(block, static_cast<size_t>(n));
  }
}

// The comma or brace after the number is part of the search, so that id 1 does not match a message
// with "id":12.
bool has_id(const std::string& message, int id) {
  return message.find("\"id\":" + std::to_string(id) + ",") != std::string::npos ||
         message.find("\"id\":" + std::to_string(id) + "}") != std::string::npos;
}

// The answer to command id; every event that arrives meanwhile is kept.
std::string answer_to(browser_page& page, int id) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    std::string message = next_message(page, deadline);
    if (message.empty()) return "";
    // The id must open the message, since an event can carry an "id" field deeper inside. An
    // answer to another id is kept among the events too.
    if (message.compare(0, 6, "{\"id\":") == 0 && has_id(message, id)) return message;
    page.events.push_back(message);
  }
}

std::string browser_command(browser_page& page, const std::string& method,
                            const std::string& params) {
  int id = page.next_id++;
  // Adding the char '\0' appends a real NUL byte, the end mark of a message; adding the literal
  // "\0" would append nothing.
  if (!write_all(page.to_browser, without_session(method, params, id) + '\0')) return "";
  return answer_to(page, id);
}

bool wait_for_event(browser_page& page, const std::string& method) {
  std::string wanted = "\"method\":\"" + method + "\"";
  // The event may have arrived while an earlier command waited for its answer. Events are not
  // removed here, so one that came once also satisfies every later wait for the same method.
  for (const std::string& event : page.events) {
    if (event.find(wanted) != std::string::npos) return true;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    std::string message = next_message(page, deadline);
    if (message.empty()) return false;
    page.events.push_back(message);
    if (message.find(wanted) != std::string::npos) return true;
  }
}

// Splits the code into groups of six bits behind a lead byte that tells the length. 0xE9 becomes
// C3 A9: 0xE9 >> 6 is 3, and 0xE9 & 63 is 0x29.
void append_utf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 63));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 63));
    out += static_cast<char>(0x80 | (code & 63));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 63));
    out += static_cast<char>(0x80 | (code >> 6 & 63));
    out += static_cast<char>(0x80 | (code & 63));
  }
}

}  // namespace

browser_page::~browser_page() {
  close_page(*this);
}

std::string json_text(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Takes the first match at any depth and needs the colon and the opening quote directly after the
// name. A missing field, a value that is not a string and an empty string all give "".
std::string json_field_text(const std::string& message, const std::string& name) {
  std::string key = "\"" + name + "\":\"";
  size_t at = message.find(key);
  if (at == std::string::npos) return "";
  std::string out;
  for (size_t i = at + key.size(); i < message.size() && message[i] != '"'; ++i) {
    if (message[i] != '\\' || i + 1 >= message.size()) {
      out += message[i];
      continue;
    }
    // Stepping over the escaped character here keeps an escaped quote from ending the loop.
    char e = message[++i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u': {
        unsigned code =
            static_cast<unsigned>(strtoul(message.substr(i + 1, 4).c_str(), nullptr, 16));
        // i stood on the 'u'; now it is on the last of the four digits, and the loop's ++i moves
        // past it.
        i += 4;
        // A surrogate pair stands for one character beyond the first plane.
        if (code >= 0xD800 && code < 0xDC00 && message.compare(i + 1, 2, "\\u") == 0) {
          unsigned low =
              static_cast<unsigned>(strtoul(message.substr(i + 3, 4).c_str(), nullptr, 16));
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          i += 6;
        }
        append_utf8(out, code);
        break;
      }
      default:
        out += e;
    }
  }
  return out;
}

// The page must not hold a running browser, as its process and descriptors are overwritten. When
// this fails after the fork, the browser stays in page for close_page or the destructor to end.
bool open_page(browser_page& page, const std::string& url, int width, int height,
               const std::string& folder, std::string* problems) {
  std::string browser = chromium_path();
  if (browser.empty()) {
    *problems = "no Chromium: install the package chromium (scripts/setup --test) or set CHROMIUM";
    return false;
  }
  std::string home = folder + "/home";
  std::filesystem::create_directories(home);
  // A browser that ends early must not end the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int to[2], from[2];
  if (pipe(to) != 0 || pipe(from) != 0) {
    *problems = "no pipe";
    return false;
  }
  std::vector<std::string> args = {
      browser,
      "--headless",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      "--hide-scrollbars",
      "--force-device-scale-factor=1",
      "--remote-debugging-pipe",
      "--user-data-dir=" + folder + "/profile",
      "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
  // The sandbox cannot run as root; it stays on for everyone else.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  // The browser's own first window stays blank; the page under test is created by
  // Target.createTarget below.
  args.push_back("about:blank");
  std::string log = folder + "/browser.log";
  pid_t pid = fork();
  if (pid == 0) {
    // With only 0 to 2 open before, the pipes take 3 to 6: to[0] is 3 already, and from[1], which
    // is 6, replaces the child's copy of to[1] at 4.
    dup2(to[0], 3);
    dup2(from[1], 4);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    // Drops the spare pipe ends and whatever else the test had open. A copy of to[1] left in the
    // browser would keep it from seeing the end of its input when the test closes that end.
    for (int fd = 5; fd < 1024; ++fd) close(fd);
    setenv("HOME", home.c_str(), 1);
    setenv("TMPDIR", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", home.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(browser.c_str(), argv.data());
    // _exit skips the exit handlers and the buffered output that the child copied from the test.
    _exit(127);
  }
  // Were from[1] left open here, read would not report the end of the pipe when the browser dies,
  // and each wait would last until its deadline.
  close(to[0]);
  close(from[1]);
  page.pid = pid;
  page.to_browser = to[1];
  page.from_browser = from[0];
  std::string created = browser_command(page, "Target.createTarget", "{\"url\":\"about:blank\"}");
  std::string target = json_field_text(created, "targetId");
  // If no target was created, its id is "" and attaching gives no session either, so the one check
  // below covers both commands. With flatten, later messages name their session in a field of
  // their own.
  std::string attached = browser_command(
      page, "Target.attachToTarget", "{\"targetId\":" + json_text(target) + ",\"flatten\":true}");
  page.session = json_field_text(attached, "sessionId");
  if (page.session.empty()) {
    *problems = browser + " gave no page: " + created + " " + attached;
    return false;
  }
  // These must precede the navigation: without Page.enable the browser does not report the load
  // event awaited below. The other domains add their own events to page.events.
  for (const char* domain : {"Page.enable", "Runtime.enable", "Network.enable", "Log.enable"}) {
    send_command(page, domain);
  }
  send_command(page, "Emulation.setDeviceMetricsOverride",
               "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
                   ",\"deviceScaleFactor\":1,\"mobile\":false}");
  send_command(page, "Page.navigate", "{\"url\":" + json_text(url) + "}");
  if (!wait_for_event(page, "Page.loadEventFired")) {
    *problems = "the page " + url + " did not load";
    return false;
  }
  return true;
}

std::string send_command(browser_page& page, const std::string& method, const std::string& params) {
  int id = page.next_id++;
  std::string message = "{\"id\":" + std::to_string(id) +
                        ",\"sessionId\":" + json_text(page.session) +
                        ",\"method\":" + json_text(method) + ",\"params\":" + params + "}";
  if (!write_all(page.to_browser, message + '\0')) return "";
  return answer_to(page, id);
}

// Only a string result comes back: for a number or an object the search for a quoted "value" gives
// "", so expressions should convert their result themselves.
std::string evaluate(browser_page& page, const std::string& expression) {
  std::string answer =
      send_command(page, "Runtime.evaluate",
                   "{\"expression\":" + json_text(expression) +
                       ",\"returnByValue\":true,\"awaitPromise\":true,\"userGesture\":true}");
  if (answer.find("\"exceptionDetails\"") != std::string::npos) {
    return "exception: " + json_field_text(answer, "description") + json_field_text(answer, "text");
  }
  return json_field_text(answer, "value");
}

void move_mouse(browser_page& page, double x, double y) {
  send_command(
      page, "Input.dispatchMouseEvent",
      "{\"type\":\"mouseMoved\",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}");
}

// The key's name also serves as its physical code, which holds for the keys in the table but not
// for letters, whose code looks like "KeyA". A key outside the table is sent with key code 0.
void press_key(browser_page& page, const std::string& key) {
  static const struct {
    const char* key;
    int code;
  } codes[] = {{"Tab", 9},         {"Enter", 13},    {"PageUp", 33},    {"PageDown", 34},
               {"End", 35},        {"Home", 36},     {"ArrowLeft", 37}, {"ArrowUp", 38},
               {"ArrowRight", 39}, {"ArrowDown", 40}};
  int code = 0;
  for (const auto& c : codes) {
    if (key == c.key) code = c.code;
  }
  std::string fields = "\"key\":" + json_text(key) + ",\"code\":" + json_text(key) +
                       ",\"windowsVirtualKeyCode\":" + std::to_string(code);
  send_command(page, "Input.dispatchKeyEvent", "{\"type\":\"rawKeyDown\"," + fields + "}");
  send_command(page, "Input.dispatchKeyEvent", "{\"type\":\"keyUp\"," + fields + "}");
}

void close_page(browser_page& page) {
  // A failed fork leaves -1 here, and kill with -1 would signal every process the user may signal.
  if (page.pid > 0) {
    browser_command(page, "Browser.close", "{}");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // Polls every 20 ms for up to 10 seconds, then kills. The waitpid after SIGKILL may block, and
    // it reaps the child so that no zombie stays.
    while (waitpid(page.pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(page.pid, SIGKILL);
        waitpid(page.pid, &status, 0);
        break;
      }
      usleep(20000);
    }
    page.pid = -1;
  }
  if (page.to_browser >= 0) close(page.to_browser);
  if (page.from_browser >= 0) close(page.from_browser);
  // With pid and both descriptors at -1 a second call does nothing, so the destructor may follow
  // an explicit close_page.
  page.to_browser = page.from_browser = -1;
}
