// The main program of mapreport: the command line, then the page of a vector file and the map
// that mapgen trained on it.
//   run_mapreport  main of mapreport: -i vectors, -m base (mapgen's -o), -o page, -t title;
//                  the page written complete or absent; returns the exit status
#pragma once

int run_mapreport(int argc, char** argv);
