// A team of worker threads that run the parts of one job side by side; the calling thread runs
// part 0 itself. A job is handed out by one word that every worker watches, and the workers
// count their parts done in one counter that the caller waits on; workers wait for the next job
// by spinning a little while, so that the many short jobs of one phase (a step of a tree, a
// batch of the training) cost little to hand out, and then by sleeping.
//   available_threads  the processors this process may run on (its affinity), at least 1
//   start_team         a team of up to size members, the caller included; fewer when the
//                      system refuses more threads (down to the caller alone)
//   run_parts          job(context, part) for part = 0 .. parts - 1; parts beyond the team's
//                      size run on the caller; returns when every part is done
//   start_parts        the same in two steps: hands parts 1 .. parts - 1 to the workers and
//                      returns at once; the caller runs part 0, and any work of its own, and
//   finish_parts       returns when every part of the job is done
//   stop_team          ends the workers; the team is empty afterwards
//   team_owner         a team of a call's own, stopped when the call ends, however it ends
// A part that throws hands its exception to the caller: run_parts and finish_parts throw the
// first failure (the caller's own part's first) once every part of the job is done.
#pragma once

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

int available_threads();
worker_team start_team(int size);
void run_parts(worker_team& team, int parts, team_job job, void* context);
void start_parts(worker_team& team, int parts, team_job job, void* context);
void finish_parts(worker_team& team);
void stop_team(worker_team& team);

struct team_owner {
  explicit team_owner(int size) : team(start_team(size)) {}
  ~team_owner() { stop_team(team); }
  team_owner(const team_owner&) = delete;
  team_owner& operator=(const team_owner&) = delete;
  worker_team team;
};
