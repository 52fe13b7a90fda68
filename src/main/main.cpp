// Start of the program. Until the window exists, the built core is reported.
#include <cstdio>

#include "einstellungen/sprache.h"

int main() {
    std::printf("Aktenlotse %s: the core is built; the window follows in a later step.\n", AKTENLOTSE_VERSION);
    return 0;
}
