/*
 * Forks, runs one callback on each side and joins the two results.
 */
#include "hilfe/zweite_instanz.h"

#include <sys/wait.h>
#include <unistd.h>

namespace testhilfe {

bool zugleich_in_zwei_prozessen(const std::function<bool()>& dort, const std::function<bool()>& hier) {
    const pid_t kind = ::fork();
    if (kind < 0) return false;
    // _exit skips the exit handlers and buffered output the child inherited, which would otherwise
    // run or appear twice.
    if (kind == 0) ::_exit(dort() ? 0 : 1);
    const bool gut = hier();
    int status = -1;
    while (::waitpid(kind, &status, 0) < 0) {
    }
    return gut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testhilfe
