// The main program of mapview: the command line, then the map's screen session (mapview.h).
//   run_mapview  the whole run for argc and argv; returns the exit status of a normal end
#pragma once

int run_mapview(int argc, char** argv);
