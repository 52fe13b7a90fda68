// The program's entry, kept apart from the namespace of the same name.
#include "main/fenster.h"

int aktenlotse_hauptprogramm(int argc, char** argv) { return main::main(argc, argv); }
