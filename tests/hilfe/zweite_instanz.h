#pragma once
// A second instance of the program working at the same time: the same work in a forked child.
#include <functional>

namespace testhilfe {

// Runs `dort` in a forked child while `hier` runs in this process, and waits for the child. True
// when both returned true (the child's through its exit status). Failures inside the child are
// not reported by the test framework: let `dort` return false instead.
bool zugleich_in_zwei_prozessen(const std::function<bool()>& dort, const std::function<bool()>& hier);

}  // namespace testhilfe
