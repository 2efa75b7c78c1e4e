#include "common/thread_limits.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/diagnostics.h"

int affinity_processors() {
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

namespace {

bool read_line(const std::string& path, std::string& line) {
  std::ifstream file(path);
  return static_cast<bool>(std::getline(file, line));
}

// Whole processors of quota microseconds in every period of period microseconds; 0 for none.
int processors_of(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<int>(std::clamp<long long>(quota / period, 1, most_threads));
}

// cgroup v2: "max 100000" or "150000 100000".
int v2_limit(const std::string& folder) {
  std::string line;
  if (!read_line(folder + "/cpu.max", line)) return 0;
  std::istringstream words(line);
  std::string quota;
  long long period = 0;
  if (!(words >> quota >> period) || quota == "max") return 0;
  return processors_of(std::atoll(quota.c_str()), period);
}

// cgroup v1: the quota -1 when there is none.
int v1_limit(const std::string& folder) {
  std::string quota, period;
  if (!read_line(folder + "/cpu.cfs_quota_us", quota) ||
      !read_line(folder + "/cpu.cfs_period_us", period)) {
    return 0;
  }
  return processors_of(std::atoll(quota.c_str()), std::atoll(period.c_str()));
}

int tighter(int a, int b) {
  return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

// The tightest limit of the group at path and of its parents, in the hierarchy mounted at
// mount: a parent's quota holds for all its groups.
int limit_upwards(const std::string& mount, std::string path, int (*limit)(const std::string&)) {
  int tightest = 0;
  for (;;) {
    tightest = tighter(tightest, limit(mount + path));
    if (path.empty() || path == "/") return tightest;
    size_t slash = path.find_last_of('/');
    path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
}

bool names_cpu(const std::string& controllers) {
  std::istringstream names(controllers);
  for (std::string name; std::getline(names, name, ',');) {
    if (name == "cpu") return true;
  }
  return false;
}

}  // namespace

// Each line of /proc/self/cgroup is "id:controllers:path"; v2's has id 0 and no controllers.
// The hierarchies are looked for where systems mount them.
int quota_processors(const std::string& root) {
  std::ifstream groups(root + "/proc/self/cgroup");
  std::string groups_root = root + "/sys/fs/cgroup";
  int tightest = 0;
  for (std::string line; std::getline(groups, line);) {
    size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    std::string id = line.substr(0, first);
    std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    if (id == "0" && controllers.empty()) {
      tightest = tighter(tightest, limit_upwards(groups_root, path, v2_limit));
      tightest = tighter(tightest, limit_upwards(groups_root + "/unified", path, v2_limit));
    } else if (names_cpu(controllers)) {
      tightest = tighter(tightest, limit_upwards(groups_root + "/" + controllers, path, v1_limit));
      if (controllers != "cpu") {
        tightest = tighter(tightest, limit_upwards(groups_root + "/cpu", path, v1_limit));
      }
    }
  }
  return tightest;
}

int threads_setting(const char* value) {
  if (!value) return 0;
  long long threads = 0;
  bool whole = *value != '\0';
  for (const char* c = value; *c && whole; ++c) {
    whole = *c >= '0' && *c <= '9';
    threads = std::min<long long>(threads * 10 + (*c - '0'), most_threads + 1);
  }
  if (!whole || threads < 1 || threads > most_threads) {
    error_exit("VECTOR_TOOLS_THREADS is \"%s\": it takes a whole number from 1 to %i", value,
               most_threads);
  }
  return static_cast<int>(threads);
}

// A binding's argument for the calls of its thread, which belong to the caller's thread as its
// cancel check does.
static thread_local int call_threads_setting = 0;

int exchange_threads_setting(int threads) {
  int before = call_threads_setting;
  call_threads_setting = threads;
  return before;
}

int team_thread_limit() {
  int threads = std::min(affinity_processors(), most_threads);
  threads = tighter(threads, quota_processors(""));
  int setting = call_threads_setting;
  if (setting == 0) setting = threads_setting(getenv("VECTOR_TOOLS_THREADS"));
  return tighter(threads, setting);
}

int idle_processors(int own_running) {
  std::ifstream stat("/proc/stat");
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  for (std::string line; std::getline(stat, line);) {
    if (line.compare(0, 14, "procs_running ") != 0 || online <= 0) continue;
    long others = std::atol(line.c_str() + 14) - own_running;
    return static_cast<int>(std::clamp<long>(online - std::max(others, 0L), 0, most_threads));
  }
  return -1;
}
