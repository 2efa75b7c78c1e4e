#include "common/temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "common/atomic_char.h"

namespace {

// The signal handler may run on any thread while others note and keep files, and may neither
// allocate nor lock. So the notes lie in slots of fixed storage that are never freed, in
// chunks linked through atomic pointers, and a slot changes only through its atomic state. The
// generation changes each time a slot is filled, so that the handler can tell a name that it
// copied whole from one that was rewritten while it copied.
enum slot_state : int { free_slot, busy_slot, noted_slot };

struct note_slot {
  std::atomic<int> state{free_slot};
  std::atomic<unsigned> generation{0};
  std::atomic<pid_t> owner{0};
  char path[PATH_MAX];
};

constexpr int chunk_slots = 8;

struct note_chunk {
  note_slot slots[chunk_slots];
  std::atomic<note_chunk*> next{nullptr};
};

note_chunk first_chunk;

note_slot* slot_at(int note) {
  note_chunk* chunk = &first_chunk;
  for (int skip = note / chunk_slots; skip > 0; --skip) {
    chunk = chunk->next.load(std::memory_order_acquire);
  }
  return &chunk->slots[note % chunk_slots];
}

void store_path(note_slot& slot, const char* path, size_t length) {
  for (size_t i = 0; i <= length; ++i) {
    relaxed_store(slot.path[i], path[i]);
  }
}

// The slot's name into copy, or false when the slot changed meanwhile. Safe in a signal handler.
bool copy_path(note_slot& slot, char* copy) {
  if (slot.state.load(std::memory_order_acquire) != noted_slot) return false;
  unsigned generation = slot.generation.load(std::memory_order_acquire);
  bool whole = false;
  for (size_t i = 0; i < PATH_MAX && !whole; ++i) {
    copy[i] = relaxed_load(slot.path[i]);
    whole = copy[i] == '\0';
  }
  std::atomic_thread_fence(std::memory_order_acquire);
  return whole && slot.state.load(std::memory_order_acquire) == noted_slot &&
         slot.generation.load(std::memory_order_relaxed) == generation;
}

// Removes every file that this process noted and has not kept: at exit, and in the signal
// handler, where it is safe.
void remove_noted_files() {
  pid_t self = getpid();
  char path[PATH_MAX];
  for (note_chunk* chunk = &first_chunk; chunk;
       chunk = chunk->next.load(std::memory_order_acquire)) {
    for (note_slot& slot : chunk->slots) {
      if (copy_path(slot, path) && slot.owner.load(std::memory_order_relaxed) == self) {
        unlink(path);
      }
    }
  }
}

// The scopes that hold the ending signals, and the signal that came while they did.
std::atomic<int> holding{0};
std::atomic<int> held_signal{0};

// The line that an ending signal writes first, and the process that set it: a child made by
// fork writes none. The text changes only while the descriptor is -1.
std::atomic<int> line_descriptor{-1};
std::atomic<pid_t> line_owner{0};
constexpr size_t line_room = 128;
char line_text[line_room];
std::atomic<size_t> line_length{0};

const char* signal_name(int number) {
  switch (number) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "SIGPIPE";
  }
}

// Safe in a signal handler.
void write_ending_line(int number) {
  int descriptor = line_descriptor.load(std::memory_order_acquire);
  if (descriptor < 0 || line_owner.load(std::memory_order_relaxed) != getpid()) return;
  char line[line_room + 16];
  size_t length = line_length.load(std::memory_order_relaxed);
  memcpy(line, line_text, length);
  const char* name = signal_name(number);
  size_t name_length = strlen(name);
  memcpy(line + length, name, name_length);
  line[length + name_length] = '\n';
  // Nothing more can be done when the write fails: the process ends all the same.
  ssize_t written = write(descriptor, line, length + name_length + 1);
  (void)written;
}

// The end that the signal would have made, once the files are gone: the default action, while
// the signal is not blocked (the handler runs with SA_NODEFER).
void end_by(int number) {
  write_ending_line(number);
  remove_noted_files();
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(number, &plain, nullptr);
  raise(number);
}

// While a scope holds the signals, the signal is left to the end of the outermost scope. A
// scope may end while the handler notes the signal: then whichever of the two takes the noted
// signal back ends the process.
void on_ending_signal(int number) {
  if (holding.load() > 0) {
    held_signal.store(number);
    if (holding.load() > 0) return;
    number = held_signal.exchange(0);
    if (number == 0) return;
  }
  end_by(number);
}

const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A free slot taken for filling, a new chunk added where every slot is in use; -1 when no
// chunk can be had.
int take_slot() {
  note_chunk* chunk = &first_chunk;
  for (int base = 0;; base += chunk_slots) {
    for (int i = 0; i < chunk_slots; ++i) {
      int expected = free_slot;
      if (chunk->slots[i].state.compare_exchange_strong(expected, busy_slot)) return base + i;
    }
    note_chunk* next = chunk->next.load(std::memory_order_acquire);
    if (!next) {
      note_chunk* added = new (std::nothrow) note_chunk;
      if (!added) return -1;
      if (chunk->next.compare_exchange_strong(next, added)) {
        next = added;
      } else {
        delete added;  // another thread added one first: next is that one
      }
    }
    chunk = next;
  }
}

}  // namespace

void install_ending_cleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Without the exit hook the files still go at the signals, and by the next run otherwise.
    atexit(remove_noted_files);
    for (int number : ending_signals) {
      struct sigaction current;
      if (sigaction(number, nullptr, &current) != 0) continue;
      bool plain = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
      if (!plain) continue;
      struct sigaction ending {};
      ending.sa_handler = on_ending_signal;
      sigemptyset(&ending.sa_mask);
      ending.sa_flags = SA_NODEFER;
      sigaction(number, &ending, nullptr);
    }
  });
}

int note_temporary_file(const char* path) {
  size_t length = strlen(path);
  if (length >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int note = take_slot();
  if (note < 0) {
    errno = ENOMEM;
    return -1;
  }
  note_slot& slot = *slot_at(note);
  // A handler that copies the name while it is written sees the slot taken when it checks.
  std::atomic_thread_fence(std::memory_order_release);
  store_path(slot, path, length);
  slot.owner.store(getpid(), std::memory_order_relaxed);
  slot.generation.fetch_add(1, std::memory_order_relaxed);
  slot.state.store(noted_slot, std::memory_order_release);
  return note;
}

void keep_temporary_file(int note) {
  if (note < 0) return;
  note_slot& slot = *slot_at(note);
  slot.state.store(free_slot, std::memory_order_release);
}

void set_ending_line(int descriptor, const char* text) {
  line_descriptor.store(-1, std::memory_order_release);
  if (descriptor < 0) return;
  size_t length = strnlen(text, line_room - 1);
  memcpy(line_text, text, length);
  line_length.store(length, std::memory_order_relaxed);
  line_owner.store(getpid(), std::memory_order_relaxed);
  line_descriptor.store(descriptor, std::memory_order_release);
}

ending_signals_held::ending_signals_held() {
  holding.fetch_add(1);
}

ending_signals_held::~ending_signals_held() {
  if (holding.fetch_sub(1) != 1) return;
  int number = held_signal.exchange(0);
  if (number != 0) end_by(number);
}
