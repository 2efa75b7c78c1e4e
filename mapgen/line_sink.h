// Where mapgen's computation sends its lines, which it writes nowhere itself: the program's
// sink writes them to the log file and the standard output, a library call's keeps the log's.
//   line_place  the log alone (an epoch's line), the screen alone (the progress texts, the
//               epoch line that the next one overwrites), or both (the reports)
//   line_sink   line(context, place, text) for every text, in the order of the run; escaped
//               when the screen is a terminal, where the control characters of labels are
//               shown as escapes (escape_report_text), so that a label cannot act on it; the
//               log keeps them as they are
//   send_line   hands a text to the sink
#pragma once

enum class line_place { log, screen, both };

struct line_sink {
  void (*line)(void* context, line_place place, const char* text) = nullptr;
  void* context = nullptr;
  bool escaped = false;
};

inline void send_line(const line_sink& sink, line_place place, const char* text) {
  sink.line(sink.context, place, text);
}
