#include "common/worker_team.h"

#include <immintrin.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

struct worker_team_state;

struct worker_start {
  worker_team_state* state;
  int part;
};

// What a worker writes when it has done its part of a job, on a cache line of its own, so that
// the workers do not queue for one counter.
struct alignas(64) worker_slot {
  std::atomic<unsigned> done{0};  // the last job generation done
};

struct worker_team_state {
  alignas(64) std::atomic<unsigned> generation{0};  // written by the caller only
  alignas(64) team_job job = nullptr;
  void* context = nullptr;
  int parts = 0;
  std::atomic<bool> stopping{false};
  pthread_t* threads = nullptr;
  worker_start* starts = nullptr;
  worker_slot* slots = nullptr;
  int thread_count = 0;
  alignas(64) std::atomic<int> sleepers{0};
  std::mutex sleep_lock;
  std::condition_variable wake;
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

// A worker spins this long for its next job, then sleeps until it is woken: the jobs of one
// phase follow each other closely, and between phases the machine is not kept busy.
constexpr auto spin_time = std::chrono::microseconds(200);

static void spin_pause() {
  _mm_pause();
}

static void wait_for_job(worker_team_state* state, unsigned seen) {
  auto start = std::chrono::steady_clock::now();
  for (int spin = 0; state->generation.load(std::memory_order_acquire) == seen; ++spin) {
    spin_pause();
    if (spin % 1024 != 1023 || std::chrono::steady_clock::now() - start < spin_time) continue;
    // Counted before the generation is read again, so that the caller, which reads the count
    // after it writes the generation, either wakes this worker or is seen to have moved on.
    state->sleepers.fetch_add(1);
    {
      std::unique_lock<std::mutex> lock(state->sleep_lock);
      state->wake.wait(lock, [&] { return state->generation.load() != seen; });
    }
    state->sleepers.fetch_sub(1);
    return;
  }
}

static void* work(void* start) {
  worker_team_state* state = static_cast<worker_start*>(start)->state;
  int part = static_cast<worker_start*>(start)->part;
  unsigned seen = 0;
  for (;;) {
    wait_for_job(state, seen);
    seen = state->generation.load(std::memory_order_acquire);
    if (state->stopping.load(std::memory_order_acquire)) return nullptr;
    if (part < state->parts) state->job(state->context, part);
    state->slots[part - 1].done.store(seen, std::memory_order_release);
  }
}

static void wake_workers(worker_team_state* state) {
  state->generation.fetch_add(1);
  if (state->sleepers.load() == 0) return;
  // Taken once, so that a worker about to sleep either sees the new job or is woken.
  { std::lock_guard<std::mutex> lock(state->sleep_lock); }
  state->wake.notify_all();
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

void run_parts(worker_team& team, int parts, team_job job, void* context) {
  if (parts <= 1 || !team.state) {
    for (int part = 0; part < parts; ++part) job(context, part);
    return;
  }
  // Parts beyond the team's size run on the caller, after its own.
  int shared = parts < team.size ? parts : team.size;
  worker_team_state* state = team.state;
  state->job = job;
  state->context = context;
  state->parts = shared;
  wake_workers(state);
  unsigned generation = state->generation.load(std::memory_order_relaxed);
  job(context, 0);
  for (int part = shared; part < parts; ++part) job(context, part);
  // Every worker answers every job, so that none still reads this one when the next is set.
  for (int t = 0; t < state->thread_count; ++t) {
    for (int spin = 0; state->slots[t].done.load(std::memory_order_acquire) != generation; ++spin) {
      if (spin < 100000) {
        spin_pause();
      } else {
        std::this_thread::yield();
      }
    }
  }
}

void stop_team(worker_team& team) {
  if (!team.state) return;
  team.state->stopping.store(true, std::memory_order_release);
  wake_workers(team.state);
  for (int t = 0; t < team.state->thread_count; ++t) pthread_join(team.state->threads[t], nullptr);
  delete[] team.state->threads;
  delete[] team.state->starts;
  delete[] team.state->slots;
  delete team.state;
  team = worker_team{};
}
