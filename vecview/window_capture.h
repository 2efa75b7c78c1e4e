// Reads what a window on an X display shows, for the window test (apart from the test itself,
// since the X headers' macros clash with GoogleTest's names).
//   shown_window           the window of that name that the display shows, once there is one;
//                          0 when none shows within the given seconds
//   window_differences     how many pixels of the window differ from the picture enlarged
//                          twice, or -1 when the window cannot be read
//   press_close_button     sends the window what a window manager sends at its close button
//   message_to_gone_window sends a message to a window that was just destroyed and waits for the
//                          server's answer, an X error; false when the display cannot be opened
#pragma once

#include <string>

#include "tests/support/picture.h"

unsigned long shown_window(const std::string& display, const std::string& name, int seconds);
long window_differences(const std::string& display, unsigned long window, const picture& expected);
bool press_close_button(const std::string& display, unsigned long window);
bool message_to_gone_window(const std::string& display);
