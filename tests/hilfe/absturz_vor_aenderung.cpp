#include "hilfe/absturz_vor_aenderung.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>

namespace testhilfe {

namespace {

// Whether the system call whose entry the tracer sees changes a file or a name.
bool ist_aenderung(std::uint64_t nr, const std::uint64_t* args) {
    const auto schreibend = [](std::uint64_t flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; };
    switch (nr) {
        case SYS_open: return schreibend(args[1]);
        case SYS_openat: return schreibend(args[2]);
        case SYS_openat2: return true;  // its flags stand in memory of the child; count it always
        // Writes to standard output and error are the test's own reports, not file changes.
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev:
        case SYS_pwritev:
        case SYS_pwritev2: return args[0] > 2;
        case SYS_creat:
        case SYS_truncate:
        case SYS_ftruncate:
        case SYS_fallocate:
        case SYS_copy_file_range:
        case SYS_sendfile:
        case SYS_rename:
        case SYS_renameat:
        case SYS_renameat2:
        case SYS_link:
        case SYS_linkat:
        case SYS_unlink:
        case SYS_unlinkat:
        case SYS_symlink:
        case SYS_symlinkat:
        case SYS_mkdir:
        case SYS_mkdirat:
        case SYS_rmdir:
        case SYS_mknod:
        case SYS_mknodat:
        case SYS_chmod:
        case SYS_fchmod:
        case SYS_fchmodat:
        case SYS_chown:
        case SYS_fchown:
        case SYS_lchown:
        case SYS_fchownat:
        case SYS_utime:
        case SYS_utimes:
        case SYS_utimensat:
        case SYS_futimesat:
        case SYS_setxattr:
        case SYS_lsetxattr:
        case SYS_fsetxattr:
        case SYS_removexattr:
        case SYS_lremovexattr:
        case SYS_fremovexattr: return true;
        default: return false;
    }
}

int warte(pid_t kind) {
    int status = 0;
    while (::waitpid(kind, &status, __WALL) < 0 && errno == EINTR) {
    }
    return status;
}

// The next stop or end of any thread of the traced child; -1 when none is left.
pid_t warte_auf_faden(int& status) {
    pid_t faden;
    while ((faden = ::waitpid(-1, &status, __WALL)) < 0 && errno == EINTR) {
    }
    return faden;
}

// Kills the child with all its threads and collects them; the leader ends last.
void toete(pid_t kind) {
    ::kill(kind, SIGKILL);
    int status = 0;
    for (pid_t faden; (faden = warte_auf_faden(status)) >= 0;)
        if (faden == kind && (WIFEXITED(status) || WIFSIGNALED(status))) return;
}

}  // namespace

Kindlauf fuehre_im_kind_aus(const std::function<void()>& arbeit, const Absturzplan& plan) {
    Kindlauf lauf;
    const pid_t kind = ::fork();
    if (kind < 0) {
        ADD_FAILURE() << "fork failed";
        return lauf;
    }
    if (kind == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        try {
            arbeit();
        } catch (...) {
            ::_exit(70);
        }
        ::_exit(0);
    }
    int status = warte(kind);
    if (!WIFSTOPPED(status)) {
        ADD_FAILURE() << "child did not stop for the tracer";
        return lauf;
    }
    // The child dies with this process, should a test end early. Threads it starts are traced as
    // well, so that the changes of worker threads are counted and can be stopped too.
    ::ptrace(PTRACE_SETOPTIONS, kind, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE);
    // Threads whose call now returning was skipped, with the result it is to give.
    std::map<pid_t, long long> uebersprungen;
    const auto ueberspringe = [&](pid_t f, long long ergebnis) {
        // No call at all: the kernel skips a call numbered -1, and its result is set on exit.
        user_regs_struct register_{};
        ::ptrace(PTRACE_GETREGS, f, nullptr, &register_);
        register_.orig_rax = static_cast<unsigned long long>(-1);
        ::ptrace(PTRACE_SETREGS, f, nullptr, &register_);
        uebersprungen[f] = ergebnis;
    };
    pid_t faden = kind;
    int weiterzugeben = 0;
    while (true) {
        ::ptrace(PTRACE_SYSCALL, faden, nullptr, weiterzugeben);
        weiterzugeben = 0;
        faden = warte_auf_faden(status);
        if (faden < 0) return lauf;  // nothing left to wait for
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            // A worker thread ended (resuming it below fails harmlessly), or the child as a whole.
            uebersprungen.erase(faden);
            if (faden != kind) continue;
            if (WIFEXITED(status)) lauf.status = WEXITSTATUS(status);
            return lauf;  // crashed by itself: status stays -1
        }
        if (!WIFSTOPPED(status)) continue;
        if (status >> 16 == PTRACE_EVENT_CLONE) continue;  // the new thread is traced from its first stop on
        if (WSTOPSIG(status) == SIGSTOP) continue;          // a new thread's first stop
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            weiterzugeben = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, faden, sizeof info, &info) <= 0) continue;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            const std::uint64_t nr = info.entry.nr;
            if (plan.flags_verweigern && nr == SYS_renameat2 && info.entry.args[4] != 0) {
                ueberspringe(faden, -EINVAL);
                continue;
            }
            if (!ist_aenderung(nr, info.entry.args)) continue;
            ++lauf.aenderungen;
            if (lauf.aenderungen == plan.toeten_vor) {
                toete(kind);
                lauf.getoetet = true;
                return lauf;
            }
            if (plan.zeiten_verschlucken &&
                (nr == SYS_utimensat || nr == SYS_utime || nr == SYS_utimes || nr == SYS_futimesat))
                ueberspringe(faden, 0);
            if (plan.schreiben_ohne_fortschritt && info.entry.args[0] > 2 &&
                (nr == SYS_write || nr == SYS_pwrite64 || nr == SYS_writev || nr == SYS_pwritev || nr == SYS_pwritev2))
                ueberspringe(faden, 0);
            if (plan.attribute_verweigern &&
                (nr == SYS_setxattr || nr == SYS_lsetxattr || nr == SYS_fsetxattr || nr == SYS_removexattr ||
                 nr == SYS_lremovexattr || nr == SYS_fremovexattr))
                ueberspringe(faden, -EOPNOTSUPP);
            if (plan.entfernen_verweigern && (nr == SYS_unlink || nr == SYS_unlinkat || nr == SYS_rmdir))
                ueberspringe(faden, -EPERM);
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
            const auto it = uebersprungen.find(faden);
            if (it == uebersprungen.end()) continue;
            user_regs_struct register_{};
            ::ptrace(PTRACE_GETREGS, faden, nullptr, &register_);
            register_.rax = static_cast<unsigned long long>(it->second);
            ::ptrace(PTRACE_SETREGS, faden, nullptr, &register_);
            uebersprungen.erase(it);
        }
    }
}

std::size_t toete_an_jeder_stelle(const std::function<void()>& vorher, const std::function<void()>& arbeit,
                                  const std::function<void(std::size_t)>& pruefe, bool flags_verweigern) {
    constexpr std::size_t HOECHSTENS = 10000;
    for (std::size_t n = 1; n <= HOECHSTENS; ++n) {
        vorher();
        const Kindlauf lauf = fuehre_im_kind_aus(arbeit, {n, flags_verweigern});
        if (!lauf.getoetet) {
            EXPECT_EQ(lauf.status, 0) << "the work did not come to its end";
            pruefe(0);
            return n - 1;
        }
        pruefe(n);
    }
    ADD_FAILURE() << "more than " << HOECHSTENS << " changes";
    return HOECHSTENS;
}

}  // namespace testhilfe
