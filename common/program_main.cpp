#include "common/program_main.h"

#include <malloc.h>

#include <cstdio>
#include <new>
#include <string>

#include "common/allocation.h"
#include "common/temporary_files.h"

// The allocator would give each thread that allocates a pool of its own, 64 MiB of address
// space apiece: under a limit of the address space (ulimit -v) a team then runs out where one
// thread has room. The workers allocate seldom, so sharing the one pool costs them nothing.
// An allocator without such pools (a C library other than glibc's) is left as it is.
void share_allocator_pool() {
#if defined(M_ARENA_MAX)
  mallopt(M_ARENA_MAX, 1);
#endif
}

int write_report(const error_report& report) {
  // A %c of 0 leaves a NUL in the text, which the report writes as printf would.
  std::string text = report_text(report);
  fwrite(text.data(), 1, text.size(), stderr);
  return report.status;
}

// The report of a failed allocation for when even the forming of the report ran out of
// memory; then the name's bytes outside ASCII are all written as escapes.
static int write_out_of_memory() {
  fputs("\nError ", stderr);
  try {
    fputs(escape_report_text(program_name).c_str(), stderr);
  } catch (const std::bad_alloc&) {
    for (const char* p = program_name; *p; ++p) {
      unsigned char byte = static_cast<unsigned char>(*p);
      if (byte < 0x20 || byte >= 0x7F) {
        fprintf(stderr, "\\%03o", byte);
      } else {
        fputc(byte, stderr);
      }
    }
  }
  fputs(": Out of memory\n\n", stderr);
  return 1;
}

int run_checked(int (*program)(int argc, char** argv), int argc, char** argv) {
  install_ending_cleanup();
  try {
    try {
      return program(argc, argv);
    } catch (const std::bad_alloc&) {
      out_of_memory();
    }
  } catch (const error_report& report) {
    return write_report(report);
  } catch (const std::bad_alloc&) {
    return write_out_of_memory();
  }
}
