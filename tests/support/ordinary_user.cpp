/*
 * Takes root's rights from a process, and hands folders over to match. Callers without root change
 * nothing and get true at once.
 */
#include "tests/support/ordinary_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

constexpr uid_t ordinary_id = 65534;

}  // namespace

bool become_ordinary_user() {
  if (geteuid() != 0) return true;
  // The groups go first: after setuid the process has no right left to change them.
  return setgroups(0, nullptr) == 0 && setgid(ordinary_id) == 0 && setuid(ordinary_id) == 0 &&
         geteuid() == ordinary_id;
}

bool ordinary_user_works() {
  if (geteuid() != 0) return true;
  static int works = -1;
  if (works < 0) {
    // A child tries the change, which the test process could not undo.
    pid_t child = fork();
    if (child == 0) _exit(become_ordinary_user() ? 0 : 1);
    int status = 1;
    waitpid(child, &status, 0);
    works = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return works == 1;
}

void give_to_ordinary_user(const std::string& folder) {
  if (geteuid() != 0) return;
  (void)lchown(folder.c_str(), ordinary_id, ordinary_id);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    (void)lchown(entry.path().c_str(), ordinary_id, ordinary_id);
  }
}
