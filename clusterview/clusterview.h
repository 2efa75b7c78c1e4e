// The main sequence of clusterview: load, difference matrix, ordering pass, tree on the screen.
//   clusterview_main  the whole program for argc and argv; returns the exit status
#pragma once

int clusterview_main(int argc, char** argv);
