#include "common/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The temporary files of the replacements not yet committed or abandoned, with the process that
// opened them: a child process that was forked and ends leaves its parent's files alone.
struct open_temporary {
  FILE* file;
  std::string path;
  pid_t owner;
};

std::vector<open_temporary>& open_temporaries() {
  static std::vector<open_temporary> list;
  return list;
}

// The list is the process's, for the exit; each thread adds and removes only its own files.
// Constant-initialised, so that it is there for the exit whenever the list was made.
std::mutex list_lock;

void remove_open_temporaries() {
  std::lock_guard<std::mutex> hold(list_lock);
  for (const open_temporary& t : open_temporaries()) {
    if (t.owner != getpid()) continue;
    fclose(t.file);
    unlink(t.path.c_str());
  }
  open_temporaries().clear();
}

// False when the list cannot grow; the caller then gives up the replacement.
bool note_temporary(const replacement& r) {
  std::vector<open_temporary>& list = open_temporaries();
  // Registered after the list was made, so that it runs before the list is destroyed.
  static bool registered = atexit(remove_open_temporaries) == 0;
  if (!registered) return false;
  std::lock_guard<std::mutex> hold(list_lock);
  try {
    list.push_back(open_temporary{r.file, r.temporary_path, getpid()});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void forget_temporary(FILE* file) {
  std::lock_guard<std::mutex> hold(list_lock);
  std::vector<open_temporary>& list = open_temporaries();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].file == file) {
      list.erase(list.begin() + static_cast<long>(i));
      return;
    }
  }
}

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

// A new file beside final_path, created with the permissions a new file gets (0666 less the
// umask). Its name is hidden and cut short enough to stay within a file name's 255 bytes.
int create_temporary(const std::string& final_path, std::string* temporary) {
  std::string directory = directory_of(final_path);
  std::string name = final_path.substr(directory.size(), 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary =
        directory + "." + name + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    int descriptor = open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

}  // namespace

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
  int descriptor = create_temporary(r->final_path, &r->temporary_path);
  if (descriptor < 0) {
    r->temporary_path.clear();
    return false;
  }
  // A replaced file keeps its permissions. Where the file system cannot set them the file still
  // gets written, with those of a new file.
  if (exists) (void)fchmod(descriptor, status.st_mode & 07777);
  r->file = fdopen(descriptor, "w");
  if (!r->file || !note_temporary(*r)) {
    int reason = r->file ? ENOMEM : errno;
    if (r->file) {
      fclose(r->file);
      r->file = nullptr;
    } else {
      close(descriptor);
    }
    unlink(r->temporary_path.c_str());
    r->temporary_path.clear();
    errno = reason;
    return false;
  }
  return true;
}

// A write that failed earlier leaves the stream's error flag; its reason is the errno that the
// failed write left, unless the flush fails again and gives a fresh one.
bool commit_replacement(replacement* r) {
  int earlier = errno;
  int reason = 0;
  if (fflush(r->file) != 0) {
    reason = errno;
  } else if (ferror(r->file)) {
    reason = earlier ? earlier : EIO;
  }
  forget_temporary(r->file);
  if (fclose(r->file) != 0 && reason == 0) reason = errno;
  r->file = nullptr;
  if (reason == 0 && !r->temporary_path.empty() &&
      rename(r->temporary_path.c_str(), r->final_path.c_str()) != 0) {
    reason = errno;
  }
  if (reason != 0) {
    if (!r->temporary_path.empty()) unlink(r->temporary_path.c_str());
    errno = reason;
    return false;
  }
  return true;
}

void abandon_replacement(replacement* r) {
  int reason = errno;
  if (r->file) {
    forget_temporary(r->file);
    fclose(r->file);
  }
  r->file = nullptr;
  if (!r->temporary_path.empty()) unlink(r->temporary_path.c_str());
  errno = reason;
}
