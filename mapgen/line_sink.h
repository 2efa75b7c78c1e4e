// Where mapgen's computation sends its lines, which it writes nowhere itself: the program's
// sink writes them to the log file and the standard output, a library call's keeps the log's.
//   line_place  the log alone (an epoch's line), the screen alone (the progress texts, the
//               epoch line that the next one overwrites), or both (the reports)
//   line_sink   line(context, place, text) for every text, in the order of the run
//   send_line   hands a text to the sink
#pragma once

enum class line_place { log, screen, both };

struct line_sink {
  void (*line)(void* context, line_place place, const char* text) = nullptr;
  void* context = nullptr;
};

inline void send_line(const line_sink& sink, line_place place, const char* text) {
  sink.line(sink.context, place, text);
}
