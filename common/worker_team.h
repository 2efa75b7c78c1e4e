// A team of worker threads that run the parts of one job side by side; the calling thread runs
// part 0 itself. A job is handed out by one counter that the workers watch, and each worker
// reports its part done on a cache line of its own; workers wait for the next job by spinning
// a little while, so that the many short jobs of one phase (a step of a tree, the winner
// searches of a batch of vectors) cost little to hand out, and then by sleeping.
//   available_threads  the processors this process may run on (its affinity), at least 1
//   start_team         a team of up to size members, the caller included; fewer when the
//                      system refuses more threads (down to the caller alone)
//   run_parts          job(context, part) for part = 0 .. parts - 1; parts beyond the team's
//                      size run on the caller; returns when every part is done
//   stop_team          ends the workers; the team is empty afterwards
//   team_owner         a team of a call's own, stopped when the call ends, however it ends
#pragma once

struct worker_team_state;

struct worker_team {
  int size = 1;
  worker_team_state* state = nullptr;
};

typedef void (*team_job)(void* context, int part);

int available_threads();
worker_team start_team(int size);
void run_parts(worker_team& team, int parts, team_job job, void* context);
void stop_team(worker_team& team);

struct team_owner {
  explicit team_owner(int size) : team(start_team(size)) {}
  ~team_owner() { stop_team(team); }
  team_owner(const team_owner&) = delete;
  team_owner& operator=(const team_owner&) = delete;
  worker_team team;
};
