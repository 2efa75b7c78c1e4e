// mapview's readers of the difference, spanning-tree and positions files, drawing the map on a
// screen in memory as the program does. The input's parts (cut at 0x1D bytes) are the three
// files; a part the input does not have is a file that is not there.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "common/diagnostics.h"
#include "fuzz/fuzz_input.h"
#include "mapview/map_drawing.h"
#include "screen/graphics_screen.h"

namespace {

std::string folder;

void remove_folder() {
  std::filesystem::remove_all(folder);
}

void write_part(const std::optional<std::string>& part, const char* extension) {
  std::string name = folder + "/map." + extension;
  if (!part) {
    unlink(name.c_str());
    return;
  }
  FILE* file = fopen(name.c_str(), "w");
  fuzz_check(
      file && fwrite(part->data(), 1, part->size(), file) == part->size() && fclose(file) == 0,
      "a map file not written");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/map-fuzz-XXXXXX";
  fuzz_check(mkdtemp(pattern.data()) != nullptr, "no folder for the map files");
  folder = pattern;
  atexit(remove_folder);
  // The picture stays in memory: it would be written only at a key wait.
  setenv("BGI_PNG", (folder + "/never.png").c_str(), 1);
  open_graphics_screen("16 colors required");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::optional<std::string>> parts = input_parts(data, size, 3);
  write_part(parts[0], "DIF");
  write_part(parts[1], "SPN");
  write_part(parts[2], "TOP");
  try {
    draw_map(map_sources_of((folder + "/map").c_str()));
  } catch (const error_report&) {
  }
  return 0;
}
