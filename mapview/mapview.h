// The map viewer's program: settings, argument check, screen, picture and key wait.
//   run_mapview   main of mapview; returns the exit status of a normal end
#pragma once

int run_mapview(int argc, char** argv);
