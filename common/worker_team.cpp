#include "common/worker_team.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <new>
#include <thread>

struct worker_team_state;

struct worker_start {
  worker_team_state* state;
  int part;
};

// The last job whose part a worker, or the caller in its place, has taken, and what that part
// threw: on a line of its own, written once a job by the one that takes the part.
struct alignas(64) worker_claim {
  std::atomic<unsigned> job{0};
  std::exception_ptr failure;
};

// A part that throws (an error report, "Out of memory") hands the exception to the caller, which
// throws it on once every part is done: no thread ends the process, and no part is left running
// on a job whose caller has gone.
static void run_part(team_job job, void* context, int part, std::exception_ptr& failure) {
  try {
    job(context, part);
  } catch (...) {
    failure = std::current_exception();
  }
}

// The job that the workers watch: its number and how many parts go to workers, in one word,
// so that a worker learns both at once; the caller writes the job itself before that word.
constexpr uint64_t job_word(unsigned generation, int shared) {
  return static_cast<uint64_t>(generation) << 32 | static_cast<uint32_t>(shared);
}

struct worker_team_state {
  // Written by the caller for each job; read by the workers.
  alignas(64) std::atomic<uint64_t> start{0};
  std::atomic<team_job> job{nullptr};
  std::atomic<void*> context{nullptr};
  std::atomic<bool> stopping{false};
  // Counts the parts that workers have finished, over all jobs, and tells whether any of them
  // threw since the caller last looked.
  alignas(64) std::atomic<unsigned> done{0};
  std::atomic<bool> failed{false};
  // The caller's own.
  alignas(64) unsigned generation = 0;
  unsigned finished = 0;  // done's count once the last job ended
  pthread_t* threads = nullptr;
  worker_start* starts = nullptr;
  worker_claim* claims = nullptr;
  int thread_count = 0;
};

// The processors this process may run on: a program limited to fewer (taskset, a container's
// CPU set) would otherwise start workers that only wait for each other.
int available_threads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;  // a WebAssembly module built without threads
#else
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
#endif
}

// A worker spins this long for its next job, then sleeps until it is woken: the jobs of one
// phase follow each other closely, and between phases the machine is not kept busy.
constexpr auto spin_time = std::chrono::microseconds(200);

// Elsewhere the loop spins without a hint to the processor.
static void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

// The start word once it differs from seen.
static uint64_t next_job(worker_team_state& state, uint64_t seen) {
  auto start = std::chrono::steady_clock::now();
  for (int spin = 0;; ++spin) {
    uint64_t word = state.start.load(std::memory_order_acquire);
    if (word != seen) return word;
    spin_pause();
    if (spin % 1024 == 1023 && std::chrono::steady_clock::now() - start > spin_time) {
      state.start.wait(seen, std::memory_order_acquire);
    }
  }
}

// The part is the taker's unless the caller or its worker took it for this job, or for a later
// one, already: a worker that the system held up may come with a job that ended long ago.
static bool take_part(worker_claim& claim, unsigned generation) {
  unsigned last = claim.job.load(std::memory_order_relaxed);
  return static_cast<int>(generation - last) > 0 &&
         claim.job.compare_exchange_strong(last, generation, std::memory_order_acq_rel);
}

static void* work(void* start) {
  worker_team_state& state = *static_cast<worker_start*>(start)->state;
  int part = static_cast<worker_start*>(start)->part;
  worker_claim& claim = state.claims[part - 1];
  uint64_t seen = 0;
  for (;;) {
    seen = next_job(state, seen);
    if (state.stopping.load(std::memory_order_acquire)) return nullptr;
    unsigned generation = static_cast<unsigned>(seen >> 32);
    int shared = static_cast<int>(seen & 0xffffffffu);
    // The job cannot change before its parts are done, so it is read once the part is taken.
    if (part >= shared || !take_part(claim, generation)) continue;
    run_part(state.job.load(std::memory_order_relaxed),
             state.context.load(std::memory_order_relaxed), part, claim.failure);
    if (claim.failure) state.failed.store(true, std::memory_order_relaxed);
    state.done.fetch_add(1, std::memory_order_release);
  }
}

worker_team start_team(int size) {
  worker_team team;
  if (size <= 1) return team;
  worker_team_state* state = new (std::nothrow) worker_team_state;
  if (!state) return team;
  state->threads = new (std::nothrow) pthread_t[size - 1];
  state->starts = new (std::nothrow) worker_start[size - 1];
  state->claims = new (std::nothrow) worker_claim[size - 1];
  // Workers need little stack; a small one leaves the address space to the data.
  pthread_attr_t attributes;
  bool ready =
      state->threads && state->starts && state->claims && pthread_attr_init(&attributes) == 0;
  if (ready) {
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    // A refused thread leaves the team with the threads it got.
    for (int part = 1; part < size; ++part) {
      state->starts[part - 1] = worker_start{state, part};
      if (pthread_create(&state->threads[part - 1], &attributes, work, &state->starts[part - 1]) !=
          0) {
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

// How long the caller waits for the workers to finish before it runs the parts that none has
// taken yet itself.
constexpr auto start_time = std::chrono::microseconds(50);

void start_parts(worker_team& team, int parts, team_job job, void* context) {
  team.parts = parts;
  team.job = job;
  team.context = context;
  if (parts <= 1 || !team.state) return;
  int shared = parts < team.size ? parts : team.size;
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
  state.start.store(job_word(generation, shared), std::memory_order_release);
  state.start.notify_all();
}

// The rest of the job that start_parts handed out; failure holds what the caller's own part
// threw, if anything, and is thrown on, before any part's, when all are done.
static void finish_job(worker_team& team, std::exception_ptr failure) {
  int parts = team.parts;
  team.parts = 0;
  int shared = team.state && parts > 1 ? (parts < team.size ? parts : team.size) : 1;
  // Parts beyond the team's size run on the caller.
  for (int part = shared; part < parts && !failure; ++part) {
    run_part(team.job, team.context, part, failure);
  }
  if (shared > 1) {
    worker_team_state& state = *team.state;
    unsigned all_done = state.finished + static_cast<unsigned>(shared - 1);
    state.finished = all_done;
    auto finished = std::chrono::steady_clock::now();
    bool late = false;
    for (int pass = 0; state.done.load(std::memory_order_acquire) != all_done; ++pass) {
      if (!late && pass % 256 == 255) {
        late = std::chrono::steady_clock::now() - finished > start_time;
      }
      if (!late) {
        spin_pause();
        continue;
      }
      // A worker that the system does not run, on a busy machine, holds up no job: its part is
      // run here. A worker that the system stopped within its part may need this processor.
      for (int part = 1; part < shared; ++part) {
        worker_claim& claim = state.claims[part - 1];
        if (!take_part(claim, state.generation)) continue;
        run_part(team.job, team.context, part, claim.failure);
        if (claim.failure) state.failed.store(true, std::memory_order_relaxed);
        state.done.fetch_add(1, std::memory_order_release);
      }
      std::this_thread::yield();
    }
    // The workers' lines are read only when a part threw.
    if (state.failed.load(std::memory_order_relaxed)) {
      state.failed.store(false, std::memory_order_relaxed);
      for (int part = 1; part < shared; ++part) {
        std::exception_ptr& thrown = state.claims[part - 1].failure;
        if (!thrown) continue;
        if (!failure) failure = thrown;
        thrown = nullptr;
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void finish_parts(worker_team& team) {
  finish_job(team, nullptr);
}

void run_parts(worker_team& team, int parts, team_job job, void* context) {
  start_parts(team, parts, job, context);
  std::exception_ptr failure;
  if (parts > 0) run_part(job, context, 0, failure);
  finish_job(team, failure);
}

void stop_team(worker_team& team) {
  if (!team.state) return;
  worker_team_state* state = team.state;
  state->stopping.store(true, std::memory_order_release);
  state->start.store(job_word(++state->generation, 0), std::memory_order_release);
  state->start.notify_all();
  for (int t = 0; t < state->thread_count; ++t) pthread_join(state->threads[t], nullptr);
  delete[] state->threads;
  delete[] state->starts;
  delete[] state->claims;
  delete state;
  team = worker_team{};
}
