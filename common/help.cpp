#include "common/help.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/diagnostics.h"
#include "common/standard_streams.h"

void answer_help_request(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    bool help = strcmp(argv[i], "--help") == 0;
    if (!help && strcmp(argv[i], "--version") != 0) continue;
    if (help) {
      write_text(standard_output(), usage_report().c_str());
    } else {
      printf("%s (vector tools) %s\n", name, VECTOR_TOOLS_VERSION);
    }
    close_standard_output();
    exit(0);
  }
}
