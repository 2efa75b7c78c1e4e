#include "common/help.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/diagnostics.h"
#include "common/output_file.h"

void answer_help_request(int argc, char** argv, const char* name, const char* help) {
  for (int i = 1; i < argc; ++i) {
    bool asked = strcmp(argv[i], "--help") == 0;
    if (!asked && strcmp(argv[i], "--version") != 0) continue;
    if (asked) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
      write_format(stdout, help, escape_report_text(program_name).c_str());
#pragma GCC diagnostic pop
    } else {
      printf("%s (vector tools) %s\n", name, VECTOR_TOOLS_VERSION);
    }
    close_standard_output();
    exit(0);
  }
}
