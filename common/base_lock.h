// The lock of the files of one base name (mapgen's set, the module's save), so that two writers
// never mix their files. It is an advisory lock on a file of its own beside the set, ".NAME.lock",
// made when it is not there, whatever the set's other names are (a log that is a link to a
// device included); the system releases it when its holder ends, however it ends.
//   base_lock          a lock taken, or none; it is released when the record goes
//   take_base_lock     lock_taken; lock_in_use when another open of the file holds the lock;
//                      lock_refused when the lock's name is there but no regular file. A lock
//                      file that cannot be made (a folder that is not there, or not writable)
//                      leaves the set unlocked, lock_taken, so that the writing of the set
//                      gives its own report
//   release_base_lock  gives up its note, removes the lock file while it is still held, then
//                      lets it go: a writer that opened the removed file meanwhile finds that
//                      it no longer holds the name and opens it again
//   finish_set_renames the renames of base's set that a kill or a power cut cut off
//                      (rename_record.h), finished by a writer that holds base's lock: false
//                      when they cannot be finished (the writer then writes the set anew)
//   lock_set_for_writing  take_base_lock with the reports "Base name \"%s\" is in use by
//                      another run" and "The lock of base name \"%s\" is no regular file",
//                      then finish_set_renames
//   read_whole_set     the same for a reader of the set, which takes the lock for the time of
//                      the finishing: reports "Base name \"%s\" is in use by another run" when
//                      another holds it and "The files of \"%s\" were cut off while they were
//                      replaced: %s; write them again" when they cannot be finished
#pragma once

#include <string>

enum class lock_result { lock_taken, lock_in_use, lock_refused };

struct base_lock {
  base_lock() = default;
  ~base_lock();
  base_lock(const base_lock&) = delete;
  base_lock& operator=(const base_lock&) = delete;
  std::string path;
  int descriptor = -1;
  int note = -1;  // of the lock file, when the caller noted it (temporary_files.h)
};

lock_result take_base_lock(const std::string& base, base_lock* lock);
void release_base_lock(base_lock* lock);
bool finish_set_renames(const std::string& base);
void lock_set_for_writing(const std::string& base, base_lock* lock);
void read_whole_set(const std::string& base);
