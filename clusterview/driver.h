// The main program of clusterview: the command line, the file, then the passes and the tree on
// the screen (clusterview.h).
//   clusterview_main  the whole run for argc and argv; returns the exit status
#pragma once

int clusterview_main(int argc, char** argv);
