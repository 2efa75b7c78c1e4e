#include "common/worker_team.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

struct worker_team_state {
  std::vector<std::thread> threads;
  std::atomic<unsigned> generation{0};
  std::atomic<int> finished{0};
  std::atomic<bool> stopping{false};
  std::mutex sleep_lock;
  std::condition_variable wake;
  team_job job = nullptr;
  void* context = nullptr;
  int parts = 0;
};

int available_threads() {
  unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

// A worker spins this long for its next job, then sleeps until it is woken: the jobs of one
// phase follow each other closely, and between phases the machine is not kept busy.
constexpr auto spin_time = std::chrono::microseconds(200);

static void wait_for_job(worker_team_state* state, unsigned seen) {
  auto start = std::chrono::steady_clock::now();
  for (int spin = 0; state->generation.load(std::memory_order_acquire) == seen; ++spin) {
    if (spin % 256 != 255) continue;
    if (std::chrono::steady_clock::now() - start < spin_time) {
      std::this_thread::yield();
      continue;
    }
    std::unique_lock<std::mutex> lock(state->sleep_lock);
    state->wake.wait(lock, [&] { return state->generation.load() != seen; });
    return;
  }
}

static void work(worker_team_state* state, int part) {
  unsigned seen = 0;
  for (;;) {
    wait_for_job(state, seen);
    seen = state->generation.load(std::memory_order_acquire);
    if (state->stopping.load(std::memory_order_acquire)) return;
    if (part < state->parts) state->job(state->context, part);
    state->finished.fetch_add(1, std::memory_order_release);
  }
}

static void wake_workers(worker_team_state* state) {
  state->generation.fetch_add(1, std::memory_order_acq_rel);
  // Taken once, so that a worker about to sleep either sees the new job or is woken.
  { std::lock_guard<std::mutex> lock(state->sleep_lock); }
  state->wake.notify_all();
}

worker_team start_team(int size) {
  worker_team team;
  if (size <= 1) return team;
  team.state = new (std::nothrow) worker_team_state;
  if (!team.state) return team;
  // A refused thread (or no room to note it) leaves the team with the threads it got.
  try {
    team.state->threads.reserve(size - 1);
    for (int part = 1; part < size; ++part)
      team.state->threads.emplace_back(work, team.state, part);
  } catch (...) {
  }
  team.size = 1 + static_cast<int>(team.state->threads.size());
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
  state->finished.store(0, std::memory_order_relaxed);
  wake_workers(state);
  job(context, 0);
  for (int part = shared; part < parts; ++part) job(context, part);
  int workers = static_cast<int>(state->threads.size());
  for (int spin = 0; state->finished.load(std::memory_order_acquire) != workers; ++spin) {
    if (spin > 4000) std::this_thread::yield();
  }
}

void stop_team(worker_team& team) {
  if (!team.state) return;
  team.state->stopping.store(true, std::memory_order_release);
  wake_workers(team.state);
  for (std::thread& thread : team.state->threads) thread.join();
  delete team.state;
  team = worker_team{};
}
