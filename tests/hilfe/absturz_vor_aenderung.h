#pragma once
// Crash tests without points in the code (compare absturz.h): work run in a traced child process
// that is killed (SIGKILL) right before its n-th change to the file system, so that a test can try
// a crash between every two steps of an operation and look at what each leaves.
#include <cstddef>
#include <functional>

namespace testhilfe {

struct Kindlauf {
    bool getoetet = false;     // killed before the chosen change
    int status = -1;           // exit code when the work ran to its end (0 unless it called _exit)
    std::size_t aenderungen = 0;  // changes counted until the end or the kill
};

struct Absturzplan {
    // Kill the child at the entry of its n-th system call that changes a file or a name (creating,
    // writing, truncating, renaming, linking, removing, changing times or rights); the call does
    // not run. 0: never kill.
    std::size_t toeten_vor = 0;
    // Let every renameat2 with flags fail with EINVAL, as FUSE mounts and some network file
    // systems do; such a refused call is not counted as a change.
    bool flags_verweigern = false;
    // Let every call that sets a file's times return success without setting anything, as some
    // FUSE mounts do; counted as a change all the same.
    bool zeiten_verschlucken = false;
    // Let every write to a file (not to standard output or error) return 0: nothing written and no
    // error, as a broken disk may answer.
    bool schreiben_ohne_fortschritt = false;
    // Let every call that sets or removes an extended attribute fail with EOPNOTSUPP, as a file
    // system may answer for some of them; counted as a change all the same.
    bool attribute_verweigern = false;
    // Let every call that removes a name (unlink, unlinkat, rmdir) fail with EPERM, as a share's
    // server may refuse it whatever the folder's bits allow; counted as a change all the same.
    bool entfernen_verweigern = false;
};

// Runs `arbeit` in a forked child traced by this process (x86-64 Linux), together with every thread
// it starts, and waits for it. The child ends with _exit(0) after the work, so nothing of the test
// process runs in it afterwards. Changes before the first traced stop (none: the child stops itself
// at once) are not counted.
Kindlauf fuehre_im_kind_aus(const std::function<void()>& arbeit, const Absturzplan& plan);

// Runs the work with a kill before the 1st, 2nd … change until a run ends without one, calling
// `pruefe(n)` after each killed run n and `pruefe(0)` after the run that came to its end; `vorher`
// restores the starting state before every run. Returns the number of killed runs.
std::size_t toete_an_jeder_stelle(const std::function<void()>& vorher, const std::function<void()>& arbeit,
                                  const std::function<void(std::size_t)>& pruefe, bool flags_verweigern = false);

}  // namespace testhilfe
