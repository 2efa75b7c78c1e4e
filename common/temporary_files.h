// Files that must not outlive the writing of them: in a program, a file noted here is removed
// when the process ends before the file is kept, through exit or through SIGINT, SIGTERM, SIGHUP
// or SIGPIPE; the process then ends as the signal would have ended it, so that its caller sees
// the signal. A signal that the process ignores, or that has a handler of its own, is left as it
// is. A child made by fork leaves its parent's files alone. Any thread may note and keep files.
// The notes alone change nothing in the process: a library caller's process keeps its own
// signal handlers and exit hooks, and each call removes its files itself on its way out.
//   install_ending_cleanup  the removal at exit and at those four signals, installed once, by
//                        a program's main before anything else (run_checked)
//   note_temporary_file  path goes with the process's end from now on; -1 when there is no
//                        room for the note (the reason in errno)
//   keep_temporary_file  the noted file stays, or was renamed or removed by the caller: its
//                        note, the result of note_temporary_file, is given up
//   ending_signals_held  a scope in which those four signals wait: one that comes meanwhile,
//                        on any thread, ends the process when the outermost such scope ends,
//                        so that the steps of the scope (the renames of a set of files) are
//                        either all done or none begun
//   set_ending_line      when one of those signals ends the process, text, the signal's name
//                        (as "SIGINT") and a newline are written to descriptor first, with one
//                        write: a log says so at its end. -1 for no descriptor
#pragma once

void install_ending_cleanup();
int note_temporary_file(const char* path);
void keep_temporary_file(int note);
void set_ending_line(int descriptor, const char* text);

struct ending_signals_held {
  ending_signals_held();
  ~ending_signals_held();
  ending_signals_held(const ending_signals_held&) = delete;
  ending_signals_held& operator=(const ending_signals_held&) = delete;
};
