// Writing a file complete or absent. The writing goes to a temporary file beside the final name
// and is renamed into place only when all of it was written, so that no reader ever sees a
// cut-off file under that name. A symlink is followed: the temporary file goes beside its
// target. An existing name that is not a regular file (a device such as /dev/null, a FIFO) is
// written in place, never replaced. An existing file that the user may not write (mode 0444 for
// anyone but root) is refused with EACCES and left as it is. Failures are reported by the
// result, the reason in errno. A process that ends through exit or a signal while a replacement
// is open removes its temporary file then (temporary_files.h); one that was killed leaves it,
// and the next replacement of the same name removes it.
//   open_replacement     starts the writing of path; false when it cannot be started
//   commit_replacement   finish_replacement, place_replacement, then sync_folder_of the file;
//                        false when any of them failed
//   finish_replacement   checks the writes, flushes, syncs the temporary file's data to the
//                        disk and closes; false when any of it failed, the temporary file then
//                        removed
//   hidden_name_beside   a hidden name in path's folder for a file of the program's own: "."
//                        path's file name (its first 200 bytes) and ending
//   sync_folder_of       syncs the folder that holds path, so that the renames and removals in
//                        it survive a power cut; false when the sync failed
//   place_replacement    renames a finished file into place; false when the rename failed, the
//                        temporary file then left to the caller (abandon_replacement removes it)
//   abandon_replacement  closes and removes the temporary file; the final name is untouched.
//                        After a failed open, commit or finish, or a place_replacement that
//                        renamed, it does nothing
#pragma once

#include <cstdio>
#include <string>

struct replacement {
  FILE* file = nullptr;        // where the writing goes
  std::string final_path;      // the name the file gets: a symlink's target for a symlink
  std::string temporary_path;  // "" when the file is written in place
  int note = -1;               // of the temporary file, removed should the process end
};

bool open_replacement(const char* path, replacement* r);
bool commit_replacement(replacement* r);
bool finish_replacement(replacement* r);
bool sync_folder_of(const std::string& path);
std::string hidden_name_beside(const std::string& path, const char* ending);
bool place_replacement(replacement* r);
void abandon_replacement(replacement* r);
