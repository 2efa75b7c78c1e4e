// Tests of what a user without root's rights meets, such as a file of mode 0444 that only root
// may write. Where the tests run as root, the files and the program go to the user and group
// 65534 (nobody); where they do not, the test's own user is such a user already.
//   ordinary_user_works    false where the tests run as root and the system refuses the change
//                          of user (a user namespace without that user): those tests are skipped
//   give_to_ordinary_user  as root: the folder and everything in it owned by that user
//   become_ordinary_user   in a child process, as root: the change of user, group and groups;
//                          false when it failed
#pragma once

#include <string>

bool ordinary_user_works();
void give_to_ordinary_user(const std::string& folder);
bool become_ordinary_user();
