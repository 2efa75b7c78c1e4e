// mapgen's lock of its base name: the advisory lock on the log, which tells a second run that
// writes the same files before either has emptied the log; the system releases it when the run
// ends, however it ends.
//   log_lock        the locked log's descriptor and the note of a log that the lock made (-1
//                   for none): the run's own, kept for as long as the run
//   lock_log        takes the lock on a regular file, opening it without emptying it: false
//                   when another open of the file holds the lock. A name that cannot be opened
//                   yet is left to open_locked_log's report; a file made here goes at the end
//                   of the process unless open_locked_log took it
//   open_locked_log the log (output_file.h) written in place from now on: the locked file
//                   emptied and kept open, so that the lock lasts as long as the process, or
//                   the name created as create_output_file does when there was nothing to lock
#pragma once

#include "common/output_file.h"

struct log_lock {
  int descriptor = -1;
  int note = -1;
};

bool lock_log(const char* name, log_lock& lock);
output_file open_locked_log(const char* name, log_lock& lock);
