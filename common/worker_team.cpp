#include "common/worker_team.h"

#include <immintrin.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <new>
#include <thread>

struct worker_team_state;

struct worker_start {
  worker_team_state* state;
  int part;
};

// A worker's part of the jobs, on a cache line of its own, so that the workers do not queue for
// one counter and a job wakes only the workers it has parts for. The caller opens the part for
// each job; the worker takes it, or the caller does when the worker has not started long after
// the rest was done (a worker that the system does not run then, on a busy machine, holds up
// no job).
struct alignas(64) worker_slot {
  std::atomic<unsigned> claim{0};  // job generation * 2, plus 1 once the part is taken
  std::atomic<unsigned> done{0};   // the last job generation whose part is done
  std::exception_ptr failure;      // what the part of that job threw, handed to the caller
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

struct worker_team_state {
  unsigned generation = 0;  // of the last job; the caller's own
  team_job job = nullptr;
  void* context = nullptr;
  std::atomic<bool> stopping{false};
  pthread_t* threads = nullptr;
  worker_start* starts = nullptr;
  worker_slot* slots = nullptr;
  int thread_count = 0;
};

// The processors this process may run on: a program limited to fewer (taskset, a container's
// CPU set) would otherwise start workers that only wait for each other.
int available_threads() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

// A worker spins this long for its next part, then sleeps until it is woken: the jobs of one
// phase follow each other closely, and between phases the machine is not kept busy.
constexpr auto spin_time = std::chrono::microseconds(200);

static void spin_pause() {
  _mm_pause();
}

// The claim once it differs from seen.
static unsigned next_claim(worker_slot& slot, unsigned seen) {
  auto start = std::chrono::steady_clock::now();
  for (int spin = 0;; ++spin) {
    unsigned claim = slot.claim.load(std::memory_order_acquire);
    if (claim != seen) return claim;
    spin_pause();
    if (spin % 1024 == 1023 && std::chrono::steady_clock::now() - start > spin_time) {
      slot.claim.wait(seen, std::memory_order_acquire);
    }
  }
}

static bool take_part(worker_slot& slot, unsigned open) {
  return slot.claim.compare_exchange_strong(open, open + 1, std::memory_order_acq_rel);
}

static void* work(void* start) {
  worker_team_state* state = static_cast<worker_start*>(start)->state;
  int part = static_cast<worker_start*>(start)->part;
  worker_slot& slot = state->slots[part - 1];
  unsigned seen = 0;
  for (;;) {
    unsigned claim = next_claim(slot, seen);
    if (state->stopping.load(std::memory_order_acquire)) return nullptr;
    seen = claim | 1;
    // Taken by the caller already, or taken now: then the job cannot change before the part
    // is done, so it is read after.
    if (claim % 2 == 1 || !take_part(slot, claim)) continue;
    run_part(state->job, state->context, part, slot.failure);
    slot.done.store(claim / 2, std::memory_order_release);
  }
}

static void open_part(worker_slot& slot, unsigned claim) {
  slot.claim.store(claim, std::memory_order_release);
  slot.claim.notify_one();
}

worker_team start_team(int size) {
  worker_team team;
  if (size <= 1) return team;
  worker_team_state* state = new (std::nothrow) worker_team_state;
  if (!state) return team;
  state->threads = new (std::nothrow) pthread_t[size - 1];
  state->starts = new (std::nothrow) worker_start[size - 1];
  state->slots = new (std::nothrow) worker_slot[size - 1];
  // Workers need little stack; a small one leaves the address space to the data.
  pthread_attr_t attributes;
  bool ready =
      state->threads && state->starts && state->slots && pthread_attr_init(&attributes) == 0;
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

// How long the caller waits for a worker to start its part before it runs the part itself.
constexpr auto start_time = std::chrono::microseconds(50);

void run_parts(worker_team& team, int parts, team_job job, void* context) {
  if (parts <= 1 || !team.state) {
    for (int part = 0; part < parts; ++part) job(context, part);
    return;
  }
  // Parts beyond the team's size run on the caller, after its own.
  int shared = parts < team.size ? parts : team.size;
  worker_team_state* state = team.state;
  unsigned generation = ++state->generation;
  state->job = job;
  state->context = context;
  for (int part = 1; part < shared; ++part) open_part(state->slots[part - 1], generation * 2);
  std::exception_ptr failure;
  run_part(job, context, 0, failure);
  for (int part = shared; part < parts && !failure; ++part) run_part(job, context, part, failure);
  // All slots are read in each pass, so that their lines are fetched side by side.
  auto finished = std::chrono::steady_clock::now();
  for (int pass = 0;; ++pass) {
    bool waiting = false,
         late = pass % 256 == 255 && std::chrono::steady_clock::now() - finished > start_time;
    for (int part = 1; part < shared; ++part) {
      worker_slot& slot = state->slots[part - 1];
      if (slot.done.load(std::memory_order_acquire) == generation) continue;
      if (late && take_part(slot, generation * 2)) {
        run_part(job, context, part, slot.failure);
        slot.done.store(generation, std::memory_order_relaxed);
        continue;
      }
      waiting = true;
    }
    if (!waiting) break;
    if (late) {
      // A worker that the system stopped within its part may need this processor.
      std::this_thread::yield();
    } else {
      spin_pause();
    }
  }
  // Only read on the way without a failure: a write would take each worker's line from it.
  for (int part = 1; part < shared; ++part) {
    std::exception_ptr& thrown = state->slots[part - 1].failure;
    if (!thrown) continue;
    if (!failure) failure = thrown;
    thrown = nullptr;
  }
  if (failure) std::rethrow_exception(failure);
}

void stop_team(worker_team& team) {
  if (!team.state) return;
  worker_team_state* state = team.state;
  state->stopping.store(true, std::memory_order_release);
  unsigned last = ++state->generation * 2;
  for (int t = 0; t < state->thread_count; ++t) open_part(state->slots[t], last);
  for (int t = 0; t < state->thread_count; ++t) pthread_join(state->threads[t], nullptr);
  delete[] state->threads;
  delete[] state->starts;
  delete[] state->slots;
  delete state;
  team = worker_team{};
}
