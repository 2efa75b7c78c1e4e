// A team of worker threads that run the parts of one job side by side, the calling thread among
// them. A job is handed out by one word that every worker watches; each part is taken from one
// shared counter by whichever member is free, the caller too, so that a member the system holds
// up delays the part it runs and no other, and the caller runs every part that no worker came
// for. Waits, the workers' for the next job and the caller's for the last parts, spin a little
// while, so that the many short jobs of one phase (a step of a tree, a batch of the training)
// cost little to hand out, and then sleep until they are woken.
//   team_threads       the threads for a team (thread_limits.h) when worth_a_team, 1 otherwise;
//                      either way VECTOR_TOOLS_THREADS is checked
//   members_now        how many members of the team a phase that starts now may use: all but
//                      those whose processors other programs keep busy (idle_processors,
//                      this thread's own counted in), at least 1
//   start_team         a team of up to size members, the caller included; fewer when the
//                      system refuses more threads (down to the caller alone)
//   run_parts          job(context, part) once for each part = 0 .. parts - 1, in any order and
//                      on any member; parts may be many more than the team's size; returns
//                      when every part is done
//   start_parts        the same in two steps: hands the parts to the workers and returns at
//                      once; the caller does work of its own, and
//   finish_parts       takes parts itself too, and returns when every part of the job is done
//   stop_team          ends the workers; the team is empty afterwards
//   team_owner         a team of a call's own, stopped when the call ends, however it ends
//   wait_for_flag      for a part that waits for another thread: spins a little while flag
//                      holds seen, then sleeps until raise_flag gives it another value
// A part that throws hands its exception to the caller: run_parts and finish_parts throw the
// first failure once every part of the job is done (the other parts still run).
#pragma once

#include <atomic>

struct worker_team_state;

typedef void (*team_job)(void* context, int part);

struct worker_team {
  int size = 1;
  worker_team_state* state = nullptr;
  // The job that start_parts handed out.
  int parts = 0;
  team_job job = nullptr;
  void* context = nullptr;
};

int team_threads(bool worth_a_team);
int members_now(const worker_team& team);
worker_team start_team(int size);
void run_parts(worker_team& team, int parts, team_job job, void* context);
void start_parts(worker_team& team, int parts, team_job job, void* context);
void finish_parts(worker_team& team);
void stop_team(worker_team& team);

void wait_for_flag(const std::atomic<int>& flag, int seen);
void raise_flag(std::atomic<int>& flag, int value);

struct team_owner {
  explicit team_owner(int size) : team(start_team(size)) {}
  ~team_owner() { stop_team(team); }
  team_owner(const team_owner&) = delete;
  team_owner& operator=(const team_owner&) = delete;
  worker_team team;
};
