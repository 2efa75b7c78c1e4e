// The record of a set of renames under way, so that a set of files replaced together is never
// left half replaced by a kill or a power cut. The record lists each file's temporary file and
// final name; it is written complete and synced, with its folder, before the first rename, and
// removed after the last. A record that is still there afterwards tells the next opener of the
// set that the renames were cut off; the temporary files it names were synced before it was
// written, so the renames can be finished from them.
//   rename_step           one rename: from a temporary file to its final name
//   rename_record_of      the record's name for a set named by base: ".NAME.renames" beside it
//   write_rename_record   the record of steps, written complete and synced; false on failure,
//                         the reason in errno
//   remove_rename_record  after the last rename (the folders synced); false on failure
//   finish_renames        finishes the renames of a record that is there: each temporary file
//                         that is still there is renamed into place, the folders synced and the
//                         record removed. renames_none when there is no record; renames_cut_off
//                         when the record cannot be read or one of its files is gone without its
//                         final name being there (the reason in errno, ENOENT for a file gone),
//                         the record then left as it is
//   rename_record_there   whether base's record exists
//   sync_folders          sync_folder_of (replace_file.h) each folder of the names once
#pragma once

#include <string>
#include <vector>

struct rename_step {
  std::string from, to;
};

enum class renames_state { none, finished, cut_off };

std::string rename_record_of(const std::string& base);
bool write_rename_record(const std::string& record, const std::vector<rename_step>& steps);
bool remove_rename_record(const std::string& record);
renames_state finish_renames(const std::string& record);
bool rename_record_there(const std::string& record);
bool sync_folders(const std::vector<std::string>& names);
