#pragma once
// Running a command line in tests: its output (stdout and stderr together) and exit status.
#include <string>

namespace testhilfe {

struct Befehlsergebnis {
    int status = -1;  // exit code; -1 when the command could not be run or was killed
    std::string ausgabe;
};

Befehlsergebnis fuehre_aus(const std::string& befehlszeile);

// A path or word quoted for the shell.
std::string shell_wort(const std::string& text);

}  // namespace testhilfe
