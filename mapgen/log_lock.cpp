#include "mapgen/log_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/diagnostics.h"
#include "common/temporary_files.h"

// The name may have been removed or replaced between the open and the lock, by a run that ended
// and removed the file it had made: then the lock guards another file, and the open is tried
// again. A file made here is noted only once it is made, so that no signal removes another's.
bool lock_log(const char* name, log_lock& lock) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct stat by_name, by_descriptor;
    if (stat(name, &by_name) == 0 && !S_ISREG(by_name.st_mode)) return true;
    int note = -1;
    int descriptor = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      note = note_temporary_file(name);
    } else {
      if (errno != EEXIST) return true;
      descriptor = open(name, O_WRONLY | O_CLOEXEC);
      if (descriptor < 0 && errno == ENOENT) continue;
      if (descriptor < 0) return true;
    }
    // A file system without locks leaves the file unlocked.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      close(descriptor);
      keep_temporary_file(note);
      return false;
    }
    if (fstat(descriptor, &by_descriptor) == 0 && stat(name, &by_name) == 0 &&
        by_descriptor.st_dev == by_name.st_dev && by_descriptor.st_ino == by_name.st_ino) {
      lock = log_lock{descriptor, note};
      return true;
    }
    close(descriptor);
    keep_temporary_file(note);
  }
  return true;
}

output_file open_locked_log(const char* name, log_lock& lock) {
  if (lock.descriptor < 0) return create_output_file(name);
  int descriptor = lock.descriptor;
  lock.descriptor = -1;
  FILE* stream = ftruncate(descriptor, 0) == 0 ? fdopen(descriptor, "w") : nullptr;
  if (!stream) {
    close(descriptor);
    system_error_exit(errno ? errno : EIO, "Bestand \"%s\" kan niet geopend worden", name);
  }
  keep_temporary_file(lock.note);
  lock.note = -1;
  output_file log;
  log.stream = stream;
  log.name = "\"" + std::string(name) + "\"";
  return log;
}
