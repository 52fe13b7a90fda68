#pragma once
// A second instance of the program working at the same time: the same work in a forked child.
#include <sys/types.h>

#include <functional>
#include <string>

namespace testhilfe {

// Runs `dort` in a forked child while `hier` runs in this process, and waits for the child. True
// when both returned true (the child's through its exit status). Failures inside the child are
// not reported by the test framework: let `dort` return false instead.
bool zugleich_in_zwei_prozessen(const std::function<bool()>& dort, const std::function<bool()>& hier);

// Why this process cannot start children in a PID namespace of their own; empty when it can.
std::string pid_namensraum_fehlt();

// A second instance as a sandbox or container runs it: in a PID namespace of its own, where its
// process ids mean other processes than here. With `fremde_nummer` its process id is one that no
// process of this namespace has, so that it cannot be taken for one of them by chance. Runs
// `arbeit` there in a forked child and waits for it; true when it returned true.
bool im_eigenen_pid_namensraum(const std::function<bool()>& arbeit, bool fremde_nummer = false);

// A second instance held at a point of its work (gemein::haltepunkt) until the test lets it go on.
// The child runs `arbeit` (in a PID namespace of its own with `eigener_namensraum`, as
// im_eigenen_pid_namensraum with a foreign number) and stops the first time a thread reaches the
// point. Going out of scope lets it go on and waits for it.
struct AngehalteneInstanz {
    AngehalteneInstanz(const std::string& punkt, const std::function<bool()>& arbeit, bool eigener_namensraum);
    ~AngehalteneInstanz();
    AngehalteneInstanz(const AngehalteneInstanz&) = delete;
    AngehalteneInstanz& operator=(const AngehalteneInstanz&) = delete;

    // Waits, at most a minute, until it stopped at the point; false when it ended or hung before.
    bool angehalten();
    // Lets it go on and waits for its end: true when `arbeit` returned true.
    bool lass_weiter();

    pid_t kind = -1;
    int gemeldet = -1;  // a byte comes when it stopped
    int weiter = -1;    // a byte, or closing, lets it go on
};

}  // namespace testhilfe
