// Writing a file complete or absent. The writing goes to a temporary file beside the final name
// and is renamed into place only when all of it was written, so that no reader ever sees a
// cut-off file under that name. A symlink is followed: the temporary file goes beside its
// target. An existing name that is not a regular file (a device such as /dev/null, a FIFO) is
// written in place, never replaced. Failures are reported by the result, the reason in errno.
// A program that ends through exit (an error report, a failed allocation, any other way) while a
// replacement is open removes its temporary file then.
//   open_replacement     starts the writing of path; false when it cannot be started
//   commit_replacement   checks the writes, flushes, closes and renames into place; false when
//                        any of it failed, the temporary file then removed
//   abandon_replacement  closes and removes the temporary file; the final name is untouched
#pragma once

#include <cstdio>
#include <string>

struct replacement {
  FILE* file = nullptr;        // where the writing goes
  std::string final_path;      // the name the file gets: a symlink's target for a symlink
  std::string temporary_path;  // "" when the file is written in place
};

bool open_replacement(const char* path, replacement* r);
bool commit_replacement(replacement* r);
void abandon_replacement(replacement* r);
