#include "common/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/temporary_files.h"

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int most_links = 40;

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name at the end of a chain of symlinks; a name that is no symlink (or not there at all)
// is its own end.
bool follow_links(std::string path, std::string* target) {
  for (int hops = 0; hops < most_links; ++hops) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      *target = path;
      return true;
    }
    std::vector<char> link(PATH_MAX);
    ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) == link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string next(link.data(), static_cast<size_t>(length));
    path = next[0] == '/' ? next : directory_of(path) + next;
  }
  errno = ELOOP;
  return false;
}

// The start of the names of final_path's temporary files.
std::string temporary_prefix(const std::string& final_path) {
  return hidden_name_beside(final_path, ".tmp");
}

// The process number of a temporary file's name: prefix, then "PID-N".
bool temporary_owner(const char* name, const std::string& prefix, pid_t* owner) {
  if (strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
  const char* p = name + prefix.size();
  long number = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) number = number * 10 + (*p - '0');
  if (digits == 0 || *p++ != '-' || *p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') ++p;
  *owner = static_cast<pid_t>(number);
  return *p == '\0' && number > 0 && number <= INT_MAX;
}

// Removes the temporary files of final_path that a process left when it ended without removing
// them (killed by SIGKILL, or by the machine's end): their process is gone, and no process holds
// the lock that each one's writer takes. A link of such a name is never followed.
void remove_leftovers(const std::string& final_path) {
  std::string prefix = temporary_prefix(final_path);
  std::string directory = directory_of(final_path);
  std::string name_prefix = prefix.substr(directory.size());
  DIR* folder = opendir(directory.empty() ? "." : directory.c_str());
  if (!folder) return;
  while (dirent* entry = readdir(folder)) {
    pid_t owner;
    if (!temporary_owner(entry->d_name, name_prefix, &owner)) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::string path = directory + entry->d_name;
    int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) continue;
    struct stat status;
    bool unlocked = flock(descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    if (unlocked && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
      unlink(path.c_str());
    }
    close(descriptor);
  }
  closedir(folder);
}

// A new file beside final_path, created with the permissions a new file gets (0666 less the
// umask), and locked for as long as this process has it open. Its name is noted before the file
// is made, so that no moment is left in which a signal would leave it behind.
int create_temporary(const std::string& final_path, replacement* r) {
  std::string prefix = temporary_prefix(final_path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    r->temporary_path = prefix + std::to_string(getpid()) + "-" + std::to_string(attempt);
    r->note = note_temporary_file(r->temporary_path.c_str());
    if (r->note < 0) return -1;
    int descriptor = open(r->temporary_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      (void)flock(descriptor, LOCK_EX | LOCK_NB);
      return descriptor;
    }
    int reason = errno;
    keep_temporary_file(r->note);
    r->note = -1;
    errno = reason;
    if (reason != EEXIST) return -1;
  }
  return -1;
}

// A file that the user may not write, such as one of mode 0444, is refused as a file that
// cannot be created, rather than replaced behind its protection.
bool may_replace(const std::string& final_path) {
  if (faccessat(AT_FDCWD, final_path.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES) {
    return true;
  }
  errno = EACCES;
  return false;
}

}  // namespace

// The file name cut short enough that the whole name stays within a file name's 255 bytes.
std::string hidden_name_beside(const std::string& path, const char* ending) {
  std::string directory = directory_of(path);
  return directory + "." + path.substr(directory.size(), 200) + ending;
}

bool open_replacement(const char* path, replacement* r) {
  *r = replacement{};
  if (!*path) {
    errno = ENOENT;
    return false;
  }
  if (!follow_links(path, &r->final_path)) return false;
  struct stat status;
  bool exists = stat(r->final_path.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    r->file = fopen(r->final_path.c_str(), "w");
    return r->file != nullptr;
  }
  if (exists && !may_replace(r->final_path)) return false;
  remove_leftovers(r->final_path);
  int descriptor = create_temporary(r->final_path, r);
  if (descriptor < 0) {
    r->temporary_path.clear();
    return false;
  }
  // A replaced file keeps its permissions. Where the file system cannot set them the file still
  // gets written, with those of a new file.
  if (exists) (void)fchmod(descriptor, status.st_mode & 07777);
  r->file = fdopen(descriptor, "w");
  if (!r->file) {
    int reason = errno;
    close(descriptor);
    unlink(r->temporary_path.c_str());
    keep_temporary_file(r->note);
    *r = replacement{};
    errno = reason;
    return false;
  }
  return true;
}

// A file system that cannot sync a file (EINVAL) keeps it as well as it can; any other failure
// of the sync means that the data may not be on the disk.
static bool synced(int descriptor, bool folder) {
  int result = folder ? fsync(descriptor) : fdatasync(descriptor);
  return result == 0 || errno == EINVAL;
}

bool sync_folder_of(const std::string& path) {
  std::string directory = directory_of(path);
  int descriptor =
      open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool done = synced(descriptor, true);
  int reason = errno;
  close(descriptor);
  errno = reason;
  return done;
}

// A write that failed earlier leaves the stream's error flag; its reason is the errno that the
// failed write left, unless the flush fails again and gives a fresh one. The data of a file to
// be renamed reach the disk before the rename, so that a power cut never leaves the new name
// on an empty or cut-off file.
bool finish_replacement(replacement* r) {
  int earlier = errno;
  int reason = 0;
  if (fflush(r->file) != 0) {
    reason = errno;
  } else if (ferror(r->file)) {
    reason = earlier ? earlier : EIO;
  } else if (!r->temporary_path.empty() && !synced(fileno(r->file), false)) {
    reason = errno;
  }
  if (fclose(r->file) != 0 && reason == 0) reason = errno;
  r->file = nullptr;
  if (reason == 0) return true;
  abandon_replacement(r);
  errno = reason;
  return false;
}

bool place_replacement(replacement* r) {
  if (!r->temporary_path.empty() && rename(r->temporary_path.c_str(), r->final_path.c_str()) != 0) {
    return false;
  }
  r->temporary_path.clear();
  keep_temporary_file(r->note);
  r->note = -1;
  return true;
}

bool commit_replacement(replacement* r) {
  bool renamed = !r->temporary_path.empty();
  std::string final_path = r->final_path;
  if (!finish_replacement(r)) return false;
  if (!place_replacement(r)) {
    abandon_replacement(r);
    return false;
  }
  return !renamed || sync_folder_of(final_path);
}

void abandon_replacement(replacement* r) {
  int reason = errno;
  if (r->file) fclose(r->file);
  r->file = nullptr;
  if (!r->temporary_path.empty()) unlink(r->temporary_path.c_str());
  r->temporary_path.clear();
  keep_temporary_file(r->note);
  r->note = -1;
  errno = reason;
}
