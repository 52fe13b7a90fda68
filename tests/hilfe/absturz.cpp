/*
 * Forks children that run the given work and ends them with SIGKILL, either at a chosen point or
 * after a delay. For a chosen point, the child's hook writes one byte into a pipe and stops its
 * thread, while the parent waits on the other end. Each child is collected with waitpid before the
 * function returns.
 */
#include "hilfe/absturz.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "dateien/platzhalter.h"
#include "gemein/haltepunkt.h"

namespace testhilfe {

namespace {

// State of the child process only.
std::string GESUCHT;
int MAL = 0;
int MELDER = -1;
std::atomic<int> GEZAEHLT{0};

void halte(std::string_view punkt) {
    // Other points return before the counter moves. With MAL 2 the first arrival gets 0 + 1 and
    // goes on, the second gets 1 + 1 and stops.
    if (punkt != GESUCHT || GEZAEHLT.fetch_add(1) + 1 != MAL) return;
    const char zeichen = 'x';
    (void)!::write(MELDER, &zeichen, 1);
    // pause returns after a handled signal, hence the loop.
    for (;;) ::pause();
}

}  // namespace

Absturz toete_bei(const std::string& punkt, int mal, const std::function<void()>& arbeit) {
    int rohr[2];
    if (::pipe(rohr) != 0) std::abort();
    const pid_t kind = ::fork();
    if (kind < 0) std::abort();
    if (kind == 0) {
        ::close(rohr[0]);
        GESUCHT = punkt;
        MAL = mal;
        MELDER = rohr[1];
        gemein::HALTEFUNKTION.store(&halte);
        arbeit();
        ::_exit(0);
    }
    ::close(rohr[1]);
    pollfd warten{rohr[0], POLLIN, 0};
    const int bereit = ::poll(&warten, 1, 60000);
    char zeichen;
    // A child that ends without writing closes the pipe: poll reports that too, but read gives 0.
    const bool erreicht = bereit > 0 && ::read(rohr[0], &zeichen, 1) == 1;
    ::close(rohr[0]);
    if (erreicht || bereit == 0) ::kill(kind, SIGKILL);
    int status = 0;
    ::waitpid(kind, &status, 0);
    if (erreicht) return Absturz::Getoetet;
    return bereit == 0 ? Absturz::Haengt : Absturz::NichtErreicht;
}

bool getoetet_nach(std::chrono::microseconds verzoegerung, const std::function<void()>& arbeit) {
    const pid_t kind = ::fork();
    if (kind == 0) {
        arbeit();
        ::_exit(0);
    }
    std::this_thread::sleep_for(verzoegerung);
    ::kill(kind, SIGKILL);
    int status = 0;
    ::waitpid(kind, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void lege_platzhalter_an(const std::filesystem::path& pfad, bool laufend) {
    pid_t pid = ::getpid();
    if (!laufend) {
        pid = ::fork();
        // Ended and collected below, so the pid no longer names a running process.
        if (pid == 0) ::_exit(0);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    std::filesystem::create_symlink(dateien::platzhaltertext(pid, dateien::eigene_herkunft()), pfad);
}

}  // namespace testhilfe
