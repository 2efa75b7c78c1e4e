#include "vecps/parallel_passes.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/numbers.h"
#include "vecps/page.h"

parallel_settings default_parallel_settings() {
  return parallel_settings{available_threads(), size_t{1} << 17, size_t{4} << 20};
}

// The report for a mapped file that shrinks while it is read: the pages past its new end are
// gone, and touching them raises SIGBUS. Formed in advance, since the handler may only write.
static std::string shrunk_file_report;

static void report_shrunk_file(int) {
  ssize_t ignored = write(2, shrunk_file_report.data(), shrunk_file_report.size());
  (void)ignored;
  _exit(1);
}

static void watch_for_shrinking(const char* file_name) {
  shrunk_file_report = std::string("\nError ") + program_name + ": File \"" + file_name +
                       "\" was changed while it was read\n\n";
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = report_shrunk_file;
  sigaction(SIGBUS, &action, nullptr);
}

bool map_vector_file(const line_reader& reader, const parallel_settings& settings,
                     mapped_vector_file& file) {
  if (settings.threads < 2) return false;
  int descriptor = fileno(reader.stream);
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
    return false;
  }
  size_t size = static_cast<size_t>(status.st_size);
  // The line reader reads on from where the stream stands; the mapping starts at the start.
  if (size < settings.smallest_file || ftell(reader.stream) != 0) return false;
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
  if (data == MAP_FAILED) return false;
  watch_for_shrinking(reader.file_name);
  file.file_name = reader.file_name;
  file.data = static_cast<const char*>(data);
  file.size = size;
  file.settings = settings;
  return true;
}

void unmap_vector_file(mapped_vector_file& file) {
  stop_team(file.team);
  munmap(const_cast<char*>(file.data), file.size);
  file.data = nullptr;
  file.chunks.clear();
}

// Calls visit(text, line) for every meaningful line from begin to end, line counting the
// physical lines from 1 at begin, until visit returns false; returns the physical lines seen.
template <typename Visit>
static long walk_lines(const char* begin, const char* end, Visit visit) {
  memory_line_visit call = [](void* context, const char* text, size_t length, long line) {
    return (*static_cast<Visit*>(context))(text_span{text, length}, line);
  };
  return scan_memory_lines(begin, static_cast<size_t>(end - begin), comment_rule::whole_line, call,
                           &visit);
}

// Runs work(chunk) for the chunks 0 to count - 1 on the whole team; each member takes the next
// chunk that nobody has taken yet.
template <typename Work>
static void for_chunks(worker_team& team, int count, Work& work) {
  struct shared_job {
    Work* work;
    std::atomic<int> next;
    int last;
  };
  shared_job job{&work, {0}, count};
  team_job take_chunks = [](void* context, int) {
    shared_job* job = static_cast<shared_job*>(context);
    for (int chunk; (chunk = job->next.fetch_add(1)) < job->last;) (*job->work)(chunk);
  };
  run_parts(team, team.size, take_chunks, &job);
}

// Chunk i of count starts at the first line that starts at or after i / count of the file
// and ends where the next chunk starts. Each member of the team finds the ends of its own
// chunks, so that the team, not the calling thread, reads the pages of the file first.
static const char* chunk_start(const mapped_vector_file& file, int i, int count) {
  if (i == 0) return file.data;
  if (i == count) return file.data + file.size;
  size_t nominal = file.size / static_cast<size_t>(count) * static_cast<size_t>(i);
  const void* newline = memchr(file.data + nominal - 1, '\n', file.size - nominal + 1);
  return newline ? static_cast<const char*>(newline) + 1 : file.data + file.size;
}

// The line reader's copy of a line: NUL-terminated, as the number conversions need it (they
// read up to the NUL, which the mapped file does not have). A short line is copied in one
// move of a fixed size when the file goes on far enough.
struct line_copy {
  explicit line_copy(const char* end) : file_end(end) {}
  const char* file_end;
  char short_line[33];
  std::string long_line;
  const char* of(text_span text) {
    if (text.length < 32 && text.text + 32 <= file_end) {
      memcpy(short_line, text.text, 32);
      short_line[text.length] = '\0';
      return short_line;
    }
    long_line.assign(text.text, text.length);
    return long_line.c_str();
  }
};

static std::string copy_of(text_span text) {
  return std::string(text.text, text.length);
}

// Where a meaningful line stands in the file: -1 for the size line, 0 for a label line, k + 1
// for the value line of component k.
static int place_of(long meaningful_index, int length) {
  return meaningful_index == 0 ? -1 : static_cast<int>((meaningful_index - 1) % (length + 1));
}

static int next_place(int place, int length) {
  return place == length ? 0 : place + 1;
}

// Counts and bounds are kept in locals while a chunk is read: the chunks of the team lie side
// by side in memory, and writing them line by line would have the threads share cache lines.
static void count_chunk(file_chunk& chunk) {
  long meaningful = 0;
  chunk.lines = walk_lines(chunk.begin, chunk.end, [&](text_span, long) {
    ++meaningful;
    return true;
  });
  chunk.meaningful = meaningful;
}

static void measure_chunk(file_chunk& chunk, int length, const char* file_end) {
  int place = place_of(chunk.meaningful_before, length);
  line_copy line{file_end};
  text_span label;
  long labels = 0, longest_label = 0, bad_line = 0;
  value_scale scale;
  walk_lines(chunk.begin, chunk.end, [&](text_span text, long line_number) {
    if (place == 0) {
      ++labels;
      longest_label = std::max(longest_label, static_cast<long>(text.length));
      label = text;
    } else if (place > 0) {
      float value;
      if (!read_value(line.of(text), &value)) {
        bad_line = line_number;
        return false;
      }
      note_value(scale, value);
    }
    place = next_place(place, length);
    return true;
  });
  chunk.labels = labels;
  chunk.longest_label = longest_label;
  chunk.scale = scale;
  chunk.bad_line = bad_line;
  if (bad_line > 0) chunk.bad_label = label;
  chunk.last_label = label;
}

// The data bounds of a chunk added to those of the chunks before it, with note_value's
// comparisons: among equal values (0 and -0) the first in the file stays.
static void add_bounds(value_scale& scale, const value_scale& chunk) {
  if (chunk.data_max > scale.data_max) scale.data_max = chunk.data_max;
  if (chunk.data_min < scale.data_min) scale.data_min = chunk.data_min;
}

vector_measure measure_in_parallel(mapped_vector_file& file, value_scale& scale) {
  vector_measure measure;
  // The size line first: it decides what each later line is.
  text_span size_line;
  walk_lines(file.data, file.data + file.size, [&](text_span text, long) {
    size_line = text;
    return false;
  });
  measure.length = parse_vector_length(copy_of(size_line).c_str());

  size_t chunk_bytes = std::max<size_t>(1, file.settings.chunk_bytes);
  int count = static_cast<int>((file.size + chunk_bytes - 1) / chunk_bytes);
  file.chunks.assign(static_cast<size_t>(count), file_chunk{});

  file.team = start_team(std::min(file.settings.threads, count));

  auto cut_and_count = [&](int i) {
    file_chunk& chunk = file.chunks[i];
    chunk.begin = chunk_start(file, i, count);
    chunk.end = chunk_start(file, i + 1, count);
    count_chunk(chunk);
  };
  for_chunks(file.team, count, cut_and_count);
  long lines = 0, meaningful = 0;
  for (file_chunk& chunk : file.chunks) {
    chunk.lines_before = lines;
    chunk.meaningful_before = meaningful;
    lines += chunk.lines;
    meaningful += chunk.meaningful;
  }

  const char* file_end = file.data + file.size;
  auto measure_one = [&](int i) { measure_chunk(file.chunks[i], measure.length, file_end); };
  for_chunks(file.team, count, measure_one);

  // The chunks in file order, so that the first bad value of the file is the one reported.
  text_span open_label;
  for (file_chunk& chunk : file.chunks) {
    chunk.open_label = open_label;
    if (chunk.bad_line > 0) {
      stop_team(file.team);
      std::string label = copy_of(chunk.bad_label.text ? chunk.bad_label : open_label);
      report_missing_value(file.file_name, chunk.lines_before + chunk.bad_line, label.c_str());
    }
    add_bounds(scale, chunk.scale);
    measure.count += chunk.labels;
    measure.longest_label = std::max(measure.longest_label, chunk.longest_label);
    if (chunk.last_label.text) open_label = chunk.last_label;
  }
  // Every line after the size line belongs to a vector, which must be complete.
  if ((meaningful - 1) % (measure.length + 1) != 0) {
    stop_team(file.team);
    report_unexpected_end(file.file_name);
  }

  return measure;
}

// The page text of one chunk.
struct page_piece {
  char* text = nullptr;
  size_t used = 0;
  size_t capacity = 0;
  bool out_of_memory = false;  // the text did not fit, and no more room could be had
};

// A value line takes at least 2 bytes of the file and gives at most 12 ("-0.000000 v\n"); a
// label line of n characters takes n + 1 and gives at most 2n + 6. The label of the vector open
// at the start comes from an earlier chunk; the slack covers a last line without a newline and
// the room that format_value_line asks for.
static size_t page_room(const file_chunk& chunk) {
  return 6 * static_cast<size_t>(chunk.end - chunk.begin) + 2 * chunk.open_label.length + 6 +
         value_line_room + 64;
}

static void write_chunk(const file_chunk& chunk, int length, const value_scale& scale,
                        const char* file_end, page_piece& piece) {
  int place = place_of(chunk.meaningful_before, length);
  line_copy line{file_end}, label{file_end};
  std::string label_line;
  text_span label_text = chunk.open_label;
  char* out = piece.text;
  walk_lines(chunk.begin, chunk.end, [&](text_span text, long) {
    if (place == 0) {
      label_text = text;
    } else if (place > 0) {
      out += format_value_line(scale_value(scale, parse_atof(line.of(text))), out);
      if (place == length) {
        format_label_line(label_line, label.of(label_text));
        memcpy(out, label_line.data(), label_line.size());
        out += label_line.size();
      }
    }
    place = next_place(place, length);
    return true;
  });
  piece.used = static_cast<size_t>(out - piece.text);
}

// Spins a while, then gives the processor away on every look: the machine may be shared.
template <typename Ready>
static void wait_for(Ready ready) {
  for (int spin = 0; !ready(); ++spin) {
    if (spin > 2000) std::this_thread::yield();
  }
}

static constexpr int pieces_per_thread = 4;

// The second pass as a pipeline: the team formats the chunks into a ring of pieces, chunk i
// into piece i % pieces once the chunk before it in that piece is written, while the calling
// thread writes the formatted pieces in file order and formats chunks itself while it waits.
struct page_pipeline {
  mapped_vector_file* file;
  int length;
  const value_scale* scale;
  std::vector<page_piece> pieces;
  std::vector<std::atomic<int>> formatted;  // the chunk whose text a piece holds, -1 for none
  std::atomic<int> next_chunk{0};
  std::atomic<int> written{0};  // chunks written, all of them before the others
};

// A piece grows to what its chunk may need; a chunk holds whole lines, so one with a very long
// line needs much more than the others. A piece that cannot grow is reported by the writer.
static void format_into_piece(page_pipeline& pipeline, int chunk) {
  size_t slot = static_cast<size_t>(chunk) % pipeline.pieces.size();
  const mapped_vector_file& file = *pipeline.file;
  page_piece& piece = pipeline.pieces[slot];
  size_t room = page_room(file.chunks[chunk]);
  if (piece.capacity < room) {
    free(piece.text);
    piece.text = static_cast<char*>(malloc(room));
    piece.capacity = piece.text ? room : 0;
  }
  piece.out_of_memory = !piece.text;
  if (piece.text) {
    write_chunk(file.chunks[chunk], pipeline.length, *pipeline.scale, file.data + file.size, piece);
  }
  pipeline.formatted[slot].store(chunk, std::memory_order_release);
}

static void write_pieces(page_pipeline& pipeline) {
  int chunks = static_cast<int>(pipeline.file->chunks.size());
  int pieces = static_cast<int>(pipeline.pieces.size());
  for (int chunk = 0; chunk < chunks;) {
    size_t slot = static_cast<size_t>(chunk % pieces);
    if (pipeline.formatted[slot].load(std::memory_order_acquire) == chunk) {
      if (pipeline.pieces[slot].out_of_memory) out_of_memory();
      write_page_text(pipeline.pieces[slot].text, pipeline.pieces[slot].used);
      pipeline.written.store(++chunk, std::memory_order_release);
      continue;
    }
    // Only a chunk whose piece is free already: the writer must never wait for itself.
    int next = pipeline.next_chunk.load(std::memory_order_relaxed);
    if (next < chunks && next < chunk + pieces &&
        pipeline.next_chunk.compare_exchange_weak(next, next + 1, std::memory_order_relaxed)) {
      format_into_piece(pipeline, next);
    } else {
      std::this_thread::yield();
    }
  }
}

static void format_pieces(page_pipeline& pipeline) {
  int chunks = static_cast<int>(pipeline.file->chunks.size());
  int pieces = static_cast<int>(pipeline.pieces.size());
  for (int chunk; (chunk = pipeline.next_chunk.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
    wait_for([&] { return chunk < pipeline.written.load(std::memory_order_acquire) + pieces; });
    format_into_piece(pipeline, chunk);
  }
}

void write_in_parallel(mapped_vector_file& file, const vector_measure& measure,
                       const value_scale& scale) {
  int chunks = static_cast<int>(file.chunks.size());
  int pieces = std::min(std::max(1, file.settings.threads) * pieces_per_thread, chunks);
  page_pipeline pipeline{&file, measure.length, &scale, std::vector<page_piece>(pieces),
                         std::vector<std::atomic<int>>(pieces)};
  for (std::atomic<int>& formatted : pipeline.formatted) {
    formatted.store(-1, std::memory_order_relaxed);
  }
  team_job job = [](void* context, int part) {
    page_pipeline& pipeline = *static_cast<page_pipeline*>(context);
    if (part == 0) {
      write_pieces(pipeline);
    } else {
      format_pieces(pipeline);
    }
  };

  run_parts(file.team, file.team.size, job, &pipeline);
  stop_team(file.team);
  for (page_piece& piece : pipeline.pieces) free(piece.text);
}
