/*
 * Runs a shell command line and collects what it prints; a word passed through shell_wort can be
 * put into that line as it is.
 */
#include "hilfe/befehl.h"

#include <sys/wait.h>

#include <cstdio>

namespace testhilfe {

Befehlsergebnis fuehre_aus(const std::string& befehlszeile) {
    Befehlsergebnis e;
    FILE* rohr = popen((befehlszeile + " 2>&1").c_str(), "r");
    if (rohr == nullptr) return e;
    char puffer[4096];
    std::size_t n;
    while ((n = fread(puffer, 1, sizeof puffer, rohr)) > 0) e.ausgabe.append(puffer, n);
    const int s = pclose(rohr);
    e.status = (s != -1 && WIFEXITED(s)) ? WEXITSTATUS(s) : -1;
    return e;
}

std::string shell_wort(const std::string& text) {
    std::string aus = "'";
    for (char c : text) {
        // Inside single quotes only the quote itself is special: it's becomes 'it'\''s'.
        if (c == '\'') aus += "'\\''";
        else aus += c;
    }
    return aus + "'";
}

}  // namespace testhilfe
