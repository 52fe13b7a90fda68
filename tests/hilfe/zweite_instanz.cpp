/*
 * Forks children that run a test's work and hands their verdict back through exit statuses, 0
 * meaning true. For work in a PID namespace, a chain of three processes passes the status
 * outwards. A held instance adds two pipes: the child writes a byte when it reaches the point,
 * then blocks until the parent closes the other pipe.
 */
#include "hilfe/zweite_instanz.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "gemein/haltepunkt.h"

namespace testhilfe {

namespace {

int warte_auf(pid_t kind) {
    int status = -1;
    // A signal only interrupts the wait, so it is repeated. On other errors status stays -1, which
    // does not decode as a normal exit and so counts as failure.
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool gelungen(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// A process id that no process of this namespace has.
pid_t freie_nummer() {
    // Signal 0 delivers nothing and only probes; EPERM would mean that the process exists. The
    // search starts at 2 because 1 is the new namespace's first process.
    for (pid_t n = 2;; ++n)
        if (::kill(n, 0) != 0 && errno == ESRCH) return n;
}

// In a forked child: moves its children into a new PID namespace, whose first process forks until
// a child gets the number (any number when 0) and runs the work there. Ends the child with the
// work's outcome.
[[noreturn]] void laufe_im_namensraum(const std::function<bool()>& arbeit, pid_t nummer) {
    // unshare leaves the caller in its old namespace and affects only children forked afterwards,
    // hence the further fork.
    if (::unshare(CLONE_NEWPID) != 0) ::_exit(3);
    const pid_t erster = ::fork();
    if (erster < 0) ::_exit(4);
    if (erster == 0) {
        for (;;) {
            const pid_t kind = ::fork();
            if (kind < 0) ::_exit(4);
            if (kind == 0) {
                // A child with the wrong number leaves at once and is reaped before the next fork.
                // For number 5, the children 2, 3 and 4 typically exit and 5 does the work.
                if (nummer != 0 && ::getpid() != nummer) ::_exit(0);
                ::_exit(arbeit() ? 0 : 1);
            }
            const int status = warte_auf(kind);
            if (nummer == 0 || kind == nummer) ::_exit(gelungen(status) ? 0 : 1);
            if (kind > nummer) ::_exit(5);  // passed it by
        }
    }
    ::_exit(gelungen(warte_auf(erster)) ? 0 : 1);
}

// State of a held child only.
std::string PUNKT;
int MELDEN = -1;
int WARTEN = -1;
std::atomic<bool> ERREICHT{false};

void halte(std::string_view punkt) {
    // The exchange lets just the first thread stop here; later arrivals pass through.
    if (punkt != PUNKT || ERREICHT.exchange(true)) return;
    const char zeichen = 'x';
    (void)!::write(MELDEN, &zeichen, 1);
    char weiter;
    // Closing the parent's write end makes read return 0, which ends the wait as a byte would.
    while (::read(WARTEN, &weiter, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool zugleich_in_zwei_prozessen(const std::function<bool()>& dort, const std::function<bool()>& hier) {
    const pid_t kind = ::fork();
    if (kind < 0) return false;
    if (kind == 0) ::_exit(dort() ? 0 : 1);
    const bool gut = hier();
    return gut && gelungen(warte_auf(kind));
}

std::string pid_namensraum_fehlt() {
    const pid_t kind = ::fork();
    if (kind < 0) return "fork failed";
    // The child's errno travels as its exit status, so the parent can put it into words.
    if (kind == 0) ::_exit(::unshare(CLONE_NEWPID) == 0 ? 0 : errno);
    const int status = warte_auf(kind);
    if (gelungen(status)) return "";
    return std::string("no PID namespace: ") + std::strerror(WIFEXITED(status) ? WEXITSTATUS(status) : EINVAL);
}

bool im_eigenen_pid_namensraum(const std::function<bool()>& arbeit, bool fremde_nummer) {
    const pid_t nummer = fremde_nummer ? freie_nummer() : 0;
    const pid_t kind = ::fork();
    if (kind < 0) return false;
    if (kind == 0) laufe_im_namensraum(arbeit, nummer);
    return gelungen(warte_auf(kind));
}

AngehalteneInstanz::AngehalteneInstanz(const std::string& punkt, const std::function<bool()>& arbeit,
                                       bool eigener_namensraum) {
    int melden[2], warten[2];
    if (::pipe(melden) != 0 || ::pipe(warten) != 0) std::abort();
    const pid_t nummer = eigener_namensraum ? freie_nummer() : 0;
    kind = ::fork();
    if (kind < 0) std::abort();
    // The child must drop its copy of the write end of warten, or the parent's close would never
    // reach halte as end of file.
    if (kind == 0) {
        ::close(melden[0]);
        ::close(warten[1]);
        PUNKT = punkt;
        MELDEN = melden[1];
        WARTEN = warten[0];
        gemein::HALTEFUNKTION.store(&halte);
        if (eigener_namensraum) laufe_im_namensraum(arbeit, nummer);
        ::_exit(arbeit() ? 0 : 1);
    }
    ::close(melden[1]);
    ::close(warten[0]);
    gemeldet = melden[0];
    weiter = warten[1];
}

bool AngehalteneInstanz::angehalten() {
    // If the child ends before the point, its write end closes: poll wakes, read yields 0 bytes
    // and the result is false.
    pollfd warten{gemeldet, POLLIN, 0};
    char zeichen;
    return ::poll(&warten, 1, 60000) > 0 && ::read(gemeldet, &zeichen, 1) == 1;
}

bool AngehalteneInstanz::lass_weiter() {
    // kind is -1 once the child was reaped, so the destructor may call this again after the test
    // did.
    if (kind < 0) return false;
    ::close(weiter);
    weiter = -1;
    const int status = warte_auf(kind);
    kind = -1;
    return gelungen(status);
}

AngehalteneInstanz::~AngehalteneInstanz() {
    lass_weiter();
    ::close(gemeldet);
}

}  // namespace testhilfe
