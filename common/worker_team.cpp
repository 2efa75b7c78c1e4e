#include "common/worker_team.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>

#include "common/thread_limits.h"

struct worker_team_state;

// A worker's own word: the number of the last job it was asked to take part in. A worker left
// out of the jobs of a phase so sleeps through them.
struct alignas(64) worker_start {
  worker_team_state* state = nullptr;
  std::atomic<unsigned> job{0};
};

// A job's number in the high half of a word and one of its parts in the low half, so that a
// worker that comes late, with the number of a job that has ended, takes no part of a later one.
constexpr uint64_t job_word(unsigned generation, unsigned count) {
  return static_cast<uint64_t>(generation) << 32 | count;
}

constexpr unsigned generation_of(uint64_t word) {
  return static_cast<unsigned>(word >> 32);
}

constexpr unsigned count_of(uint64_t word) {
  return static_cast<unsigned>(word & 0xffffffffu);
}

struct worker_team_state {
  // Written by the caller for each job; read by the workers.
  alignas(64) std::atomic<team_job> job{nullptr};
  std::atomic<void*> context{nullptr};
  std::atomic<unsigned> parts{0};
  std::atomic<bool> stopping{false};
  // The job's number and its next part not yet taken: whoever is free takes it.
  alignas(64) std::atomic<uint64_t> next{0};
  // Parts finished, over all jobs; the caller sleeps on it once it has waited a little.
  alignas(64) std::atomic<unsigned> done{0};
  std::atomic<bool> caller_asleep{false};
  // Workers not asleep: they run, spinning or at a part.
  alignas(64) std::atomic<int> awake{0};
  // The first exception a part threw in the current job.
  alignas(64) std::atomic<bool> failed{false};
  std::mutex failure_lock;
  std::exception_ptr failure;
  // The caller's own.
  alignas(64) unsigned generation = 0;
  unsigned finished = 0;  // done's count once the last job ended
  pthread_t* threads = nullptr;
  worker_start* starts = nullptr;
  int thread_count = 0;
};

int team_threads(bool worth_a_team) {
  int limit = team_thread_limit();
  return worth_a_team ? limit : 1;
}

int members_now(const worker_team& team) {
  if (team.size <= 1) return 1;
  int idle = idle_processors(1 + team.state->awake.load(std::memory_order_relaxed));
  return idle < 0 ? team.size : std::max(1, std::min(team.size, idle));
}

// Waits spin this long, then sleep until they are woken: the jobs of one phase follow each
// other closely, and a processor that another program needs is not kept busy for long.
constexpr auto spin_time = std::chrono::microseconds(50);

// Elsewhere the loop spins without a hint to the processor.
static void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

// Spins while value still holds seen, then sleeps on it; the value it came to differ with.
// awake, when given, counts this thread out while it sleeps.
template <typename T>
static T wait_for_change(const std::atomic<T>& value, T seen, std::atomic<int>* awake = nullptr) {
  auto start = std::chrono::steady_clock::now();
  for (int spin = 0;; ++spin) {
    T now = value.load(std::memory_order_acquire);
    if (now != seen) return now;
    spin_pause();
    if (spin % 256 == 255 && std::chrono::steady_clock::now() - start > spin_time) {
      if (awake) awake->fetch_sub(1, std::memory_order_relaxed);
      value.wait(seen, std::memory_order_acquire);
      if (awake) awake->fetch_add(1, std::memory_order_relaxed);
    }
  }
}

static void raise_job(std::atomic<unsigned>& word, unsigned generation) {
  word.store(generation, std::memory_order_release);
  word.notify_one();
}

void wait_for_flag(const std::atomic<int>& flag, int seen) {
  wait_for_change(flag, seen);
}

void raise_flag(std::atomic<int>& flag, int value) {
  flag.store(value, std::memory_order_release);
  flag.notify_all();
}

// A part that throws (an error report, "Out of memory") hands the exception to the caller, which
// throws it on once every part is done: no thread ends the process, and no part is left running
// on a job whose caller has gone.
static void run_part(worker_team_state& state, int part) {
  try {
    state.job.load(std::memory_order_relaxed)(state.context.load(std::memory_order_relaxed), part);
  } catch (...) {
    std::lock_guard<std::mutex> hold(state.failure_lock);
    if (!state.failure) state.failure = std::current_exception();
    state.failed.store(true, std::memory_order_relaxed);
  }
}

// Takes and runs the parts of job generation that nobody has taken, one at a time, until none
// is left; a member held up in one part so delays that part only. The job and its context
// cannot change before every part is done, so they are read once a part is taken.
static void take_parts(worker_team_state& state, unsigned generation) {
  uint64_t word = state.next.load(std::memory_order_acquire);
  for (;;) {
    if (generation_of(word) != generation ||
        count_of(word) >= state.parts.load(std::memory_order_relaxed)) {
      return;
    }
    if (!state.next.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      continue;
    }
    run_part(state, static_cast<int>(count_of(word)));
    state.done.fetch_add(1, std::memory_order_seq_cst);
    if (state.caller_asleep.load(std::memory_order_seq_cst)) state.done.notify_one();
    word = state.next.load(std::memory_order_acquire);
  }
}

static void* work(void* start) {
  worker_start& own = *static_cast<worker_start*>(start);
  worker_team_state& state = *own.state;
  unsigned seen = 0;
  for (;;) {
    seen = wait_for_change(own.job, seen, &state.awake);
    if (state.stopping.load(std::memory_order_acquire)) return nullptr;
    take_parts(state, seen);
  }
}

worker_team start_team(int size) {
  worker_team team;
  if (size <= 1) return team;
  worker_team_state* state = new (std::nothrow) worker_team_state;
  if (!state) return team;
  state->threads = new (std::nothrow) pthread_t[size - 1];
  state->starts = new (std::nothrow) worker_start[size - 1];
  // Workers need little stack; a small one leaves the address space to the data.
  pthread_attr_t attributes;
  bool ready = state->threads && state->starts && pthread_attr_init(&attributes) == 0;
  if (ready) {
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    // A refused thread leaves the team with the threads it got.
    for (int member = 1; member < size; ++member) {
      state->starts[member - 1].state = state;
      state->awake.fetch_add(1, std::memory_order_relaxed);
      if (pthread_create(&state->threads[member - 1], &attributes, work,
                         &state->starts[member - 1]) != 0) {
        state->awake.fetch_sub(1, std::memory_order_relaxed);
        break;
      }
      ++state->thread_count;
    }
    pthread_attr_destroy(&attributes);
  }
  team.state = state;
  team.size = 1 + state->thread_count;
  return team;
}

void start_parts(worker_team& team, int parts, team_job job, void* context) {
  team.parts = parts;
  team.job = job;
  team.context = context;
  if (parts <= 0 || !team.state) return;
  worker_team_state& state = *team.state;
  unsigned generation = ++state.generation;
  // The jobs of one phase are mostly the same: a line that the workers read is written only
  // when it changes.
  if (state.job.load(std::memory_order_relaxed) != job) {
    state.job.store(job, std::memory_order_relaxed);
  }
  if (state.context.load(std::memory_order_relaxed) != context) {
    state.context.store(context, std::memory_order_relaxed);
  }
  state.parts.store(static_cast<unsigned>(parts), std::memory_order_relaxed);
  state.next.store(job_word(generation, 0), std::memory_order_release);
  // The workers that the job needs, woken if they sleep.
  int members = parts < team.size ? parts : team.size;
  for (int member = 1; member < members; ++member) {
    raise_job(state.starts[member - 1].job, generation);
  }
}

// The caller's wait for the parts that members still run.
static void wait_for_parts(worker_team_state& state, unsigned all_done) {
  unsigned now = state.done.load(std::memory_order_acquire);
  auto start = std::chrono::steady_clock::now();
  for (int spin = 0; now != all_done; ++spin) {
    spin_pause();
    now = state.done.load(std::memory_order_acquire);
    if (now == all_done || spin % 256 != 255 ||
        std::chrono::steady_clock::now() - start < spin_time) {
      continue;
    }
    state.caller_asleep.store(true, std::memory_order_seq_cst);
    while ((now = state.done.load(std::memory_order_seq_cst)) != all_done) {
      state.done.wait(now, std::memory_order_acquire);
    }
    state.caller_asleep.store(false, std::memory_order_relaxed);
  }
}

// The rest of the job that start_parts handed out: this thread takes parts like any member,
// then waits for the ones taken by others. What the caller's own work threw before (failure)
// is thrown on first, once every part is done.
static void finish_job(worker_team& team, std::exception_ptr failure) {
  int parts = team.parts;
  team.parts = 0;
  if (parts <= 0) {
    if (failure) std::rethrow_exception(failure);
    return;
  }
  if (!team.state) {
    for (int part = 0; part < parts && !failure; ++part) {
      try {
        team.job(team.context, part);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
    return;
  }
  worker_team_state& state = *team.state;
  take_parts(state, state.generation);
  state.finished += static_cast<unsigned>(parts);
  wait_for_parts(state, state.finished);
  if (state.failed.load(std::memory_order_relaxed)) {
    state.failed.store(false, std::memory_order_relaxed);
    if (!failure) failure = state.failure;
    state.failure = nullptr;
  }
  if (failure) std::rethrow_exception(failure);
}

void finish_parts(worker_team& team) {
  finish_job(team, nullptr);
}

void run_parts(worker_team& team, int parts, team_job job, void* context) {
  start_parts(team, parts, job, context);
  finish_job(team, nullptr);
}

void stop_team(worker_team& team) {
  if (!team.state) return;
  worker_team_state* state = team.state;
  state->stopping.store(true, std::memory_order_release);
  ++state->generation;
  for (int t = 0; t < state->thread_count; ++t) raise_job(state->starts[t].job, state->generation);
  for (int t = 0; t < state->thread_count; ++t) pthread_join(state->threads[t], nullptr);
  delete[] state->threads;
  delete[] state->starts;
  delete state;
  team = worker_team{};
}
