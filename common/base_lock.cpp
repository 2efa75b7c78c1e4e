/*
 * Guards the files of one base name with an exclusive flock, taken without waiting, on a hidden
 * file beside them. A writer takes the lock and then finishes renames that were cut off earlier; a
 * reader does so only when a rename record is there. Since release removes the lock file, a lock
 * counts only once the locked file is seen to bear the name still.
 */
#include "common/base_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/diagnostics.h"
#include "common/rename_record.h"
#include "common/replace_file.h"
#include "common/temporary_files.h"

namespace {

// Device and inode together identify a file. lstat does not follow a link, so a link put in the
// name's place does not match.
bool same_file(int descriptor, const std::string& path) {
  struct stat by_descriptor, by_name;
  return fstat(descriptor, &by_descriptor) == 0 && lstat(path.c_str(), &by_name) == 0 &&
         by_descriptor.st_dev == by_name.st_dev && by_descriptor.st_ino == by_name.st_ino;
}

}  // namespace

base_lock::~base_lock() {
  release_base_lock(this);
}

// The name may have been removed by its holder between the open and the lock: then the lock
// guards a file that no other writer finds, and the open is tried again.
lock_result take_base_lock(const std::string& base, base_lock* lock) {
  // A lock that the record already holds is given up first; otherwise its descriptor would be
  // overwritten and stay open.
  release_base_lock(lock);
  std::string path = hidden_name_beside(base, ".lock");
  for (int attempt = 0; attempt < 100; ++attempt) {
    // O_NOFOLLOW makes the open of a link fail with ELOOP. What opens but is no regular file is
    // refused by the fstat below.
    int descriptor =
        open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      struct stat status;
      if (errno == ELOOP || (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))) {
        return lock_result::lock_refused;
      }
      // The descriptor stays -1 here, so release_base_lock later finds nothing to do.
      return lock_result::lock_taken;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
      close(descriptor);
      return lock_result::lock_refused;
    }
    // A file system without locks leaves the set unlocked.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      close(descriptor);
      return lock_result::lock_in_use;
    }
    if (same_file(descriptor, path)) {
      lock->path = path;
      lock->descriptor = descriptor;
      return lock_result::lock_taken;
    }
    close(descriptor);
  }
  return lock_result::lock_taken;
}

void release_base_lock(base_lock* lock) {
  if (lock->descriptor < 0) return;
  keep_temporary_file(lock->note);
  lock->note = -1;
  // The name is removed only while it still leads to the file held here, so another writer's newer
  // lock file stays.
  if (same_file(lock->descriptor, lock->path)) unlink(lock->path.c_str());
  close(lock->descriptor);
  lock->descriptor = -1;
  lock->path.clear();
}

bool finish_set_renames(const std::string& base) {
  return finish_renames(rename_record_of(base)) != renames_state::cut_off;
}

void lock_set_for_writing(const std::string& base, base_lock* lock) {
  lock_result locked = take_base_lock(base, lock);
  // EBUSY: a library caller's exception says so as a failed system call's would.
  if (locked == lock_result::lock_in_use) {
    system_error_exit(EBUSY, "Base name \"%s\" is in use by another run", base.c_str());
  }
  if (locked == lock_result::lock_refused) {
    system_error_exit(EEXIST, "The lock of base name \"%s\" is no regular file", base.c_str());
  }
  finish_set_renames(base);
}

void read_whole_set(const std::string& base) {
  // Without a rename record there is nothing to finish, and the reader takes no lock at all.
  if (!rename_record_there(rename_record_of(base))) return;
  base_lock lock;
  if (take_base_lock(base, &lock) == lock_result::lock_in_use) {
    system_error_exit(EBUSY, "Base name \"%s\" is in use by another run", base.c_str());
  }
  if (!finish_set_renames(base)) {
    // Saved at once, as the calls that form the report may change errno. The lock itself goes with
    // its scope, also when the report is thrown.
    int reason = errno;
    system_error_exit(
        reason, "The files of \"%s\" were cut off while they were replaced: %s; write them again",
        base.c_str(), strerror(reason));
  }
}
