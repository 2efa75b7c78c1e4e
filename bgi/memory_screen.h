// Screens drawn in memory, for a call that returns its picture as bytes: the start-up, the
// drawing and the key wait as with picture files, but the adapter given as a value and the
// pictures kept in memory, the same bytes as the files.
//   memory_screen        what a call asks for: the adapter ("vga", "ega" or "cga" in any letter
//                        case, "" for vga) and which pictures; after the key wait, their bytes
//   memory_screen_scope  while it lives, initgraph on this thread opens the request's screen in
//                        memory, never a window or a file, whatever the environment says; the
//                        key wait forms the pictures asked for and returns at once. An adapter
//                        of another name is refused by initgraph as BGI_ADAPTER's would be
#pragma once

#include <string>

struct memory_screen {
  std::string adapter;
  bool png = false;
  bool svg = false;
  std::string png_bytes;
  std::string svg_bytes;
};

struct memory_screen_scope {
  explicit memory_screen_scope(memory_screen& request);
  ~memory_screen_scope();
  memory_screen_scope(const memory_screen_scope&) = delete;
  memory_screen_scope& operator=(const memory_screen_scope&) = delete;
  memory_screen* saved;
};
