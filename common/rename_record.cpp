/*
 * Keeps a journal of renames on disk and replays it after an interruption. Writing turns the steps
 * into text with absolute names and commits it as a replacement file. Finishing parses that text,
 * renames what still has its temporary name, syncs the folders and then unlinks the record. A step
 * already done is recognized by its final name, so a replay that stopped partway can be run again.
 */
#include "common/rename_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <set>

#include "common/replace_file.h"

namespace {

const char record_start[] = "renames\n";
const char record_end[] = "end\n";
// Far above the record of any set; a bigger file is not a record.
constexpr size_t largest_record = 1 << 20;

// A name that another process can find from any working folder.
std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) return path;
  return std::string(here) + "/" + path;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool read_record(const std::string& record, std::string* text) {
  int descriptor = open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  char buffer[4096];
  ssize_t got;
  // The size is tested after the read, so a file of exactly 1 MiB still reaches its end with got
  // == 0, while a longer one leaves the loop with got > 0 and is refused with EINVAL.
  while ((got = read(descriptor, buffer, sizeof buffer)) > 0 && text->size() < largest_record) {
    text->append(buffer, static_cast<size_t>(got));
  }
  int reason = errno;
  close(descriptor);
  errno = got < 0 ? reason : EINVAL;
  return got == 0;
}

// The steps of a record's text: the start line, pairs of names each ended by a NUL byte, the
// end line. False for any other text.
bool parse_record(const std::string& text, std::vector<rename_step>* steps) {
  std::string start = record_start, end = record_end;
  if (text.size() < start.size() + end.size() || text.compare(0, start.size(), start) != 0 ||
      text.compare(text.size() - end.size(), end.size(), end) != 0) {
    return false;
  }
  size_t at = start.size(), stop = text.size() - end.size();
  std::string names[2];
  int filled = 0;
  while (at < stop) {
    size_t nul = text.find('\0', at);
    // Refuses an empty name and one whose NUL is missing before the end line.
    if (nul == std::string::npos || nul >= stop || nul == at) return false;
    names[filled++] = text.substr(at, nul - at);
    at = nul + 1;
    if (filled == 2) {
      steps->push_back(rename_step{names[0], names[1]});
      filled = 0;
    }
  }
  // An odd number of names leaves one without its partner.
  return filled == 0;
}

bool exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

}  // namespace

std::string rename_record_of(const std::string& base) {
  return hidden_name_beside(base, ".renames");
}

bool write_rename_record(const std::string& record, const std::vector<rename_step>& steps) {
  std::string text = record_start;
  for (const rename_step& step : steps) {
    // The NUL is added as a char; as a string literal "\0" it would add nothing and the names
    // would run together.
    text += absolute(step.from) + '\0' + absolute(step.to) + '\0';
  }
  text += record_end;
  replacement file;
  if (!open_replacement(record.c_str(), &file)) return false;
  if (fwrite(text.data(), 1, text.size(), file.file) != text.size()) {
    abandon_replacement(&file);
    return false;
  }
  return commit_replacement(&file);
}

bool remove_rename_record(const std::string& record) {
  return unlink(record.c_str()) == 0 || errno == ENOENT;
}

bool rename_record_there(const std::string& record) {
  return exists(record);
}

bool sync_folders(const std::vector<std::string>& names) {
  std::set<std::string> done;
  for (const std::string& name : names) {
    if (!done.insert(folder_of(name)).second) continue;
    if (!sync_folder_of(name)) return false;
  }
  return true;
}

// A temporary file that is gone was renamed before the cut, unless its final name is gone too.
renames_state finish_renames(const std::string& record) {
  std::string text;
  if (!read_record(record, &text))
    return errno == ENOENT ? renames_state::none : renames_state::cut_off;
  std::vector<rename_step> steps;
  if (!parse_record(text, &steps)) {
    errno = EINVAL;
    return renames_state::cut_off;
  }
  std::vector<std::string> finals;
  for (const rename_step& step : steps) {
    struct stat status;
    // lstat does not follow links, so a symlink under the temporary name is not renamed.
    if (lstat(step.from.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      if (rename(step.from.c_str(), step.to.c_str()) != 0) return renames_state::cut_off;
    } else if (!exists(step.to)) {
      errno = ENOENT;
      return renames_state::cut_off;
    }
    // Steps renamed before the cut count too, since their folder may not have been synced.
    finals.push_back(step.to);
  }
  // The record goes last: removed before the sync, it could be missing after a power cut that also
  // undid a rename.
  if (!sync_folders(finals) || !remove_rename_record(record)) return renames_state::cut_off;
  return renames_state::finished;
}
