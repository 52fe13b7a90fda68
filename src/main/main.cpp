// Start of the program: the window and its frame loop live in the GUI library.
int aktenlotse_hauptprogramm(int argc, char** argv);

int main(int argc, char** argv) { return aktenlotse_hauptprogramm(argc, argv); }
