// How many threads a team may have: the processors this process may run on (its affinity),
// limited by its control group's processor quota and by the user's VECTOR_TOOLS_THREADS.
//   affinity_processors  the processors of the affinity, at least 1
//   quota_processors     whole processors of the tightest quota of the process's control
//                        groups and their parents (cgroup v2 cpu.max, v1 cpu.cfs_quota_us over
//                        cpu.cfs_period_us), at least 1; 0 when there is none. root is where
//                        the file system starts ("" for the real one; tests give another)
//   threads_setting      VECTOR_TOOLS_THREADS's value: 0 when it is not set; an error report
//                        naming the variable unless it is a whole number from 1 to 1024
//   exchange_threads_setting  the setting of the calls on this thread (1 .. 1024; 0: none), in
//                        place of VECTOR_TOOLS_THREADS (a binding's argument); returns the one
//                        before
//   team_thread_limit    the least of the three
//   idle_processors      the processors that no other program's thread runs on at this moment:
//                        those online less the system's running threads but own_running, this
//                        process's; -1 when the system does not say
#pragma once

#include <string>

constexpr int most_threads = 1024;

int affinity_processors();
int quota_processors(const std::string& root);
int threads_setting(const char* value);
int exchange_threads_setting(int threads);
int team_thread_limit();
int idle_processors(int own_running);
